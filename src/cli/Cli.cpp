#include "cli/Cli.h"

#include "library/GbText.h"
#include "library/LibrarySetup.h"

#include <QDir>

namespace cli {

bool Arguments::parse(const QStringList& words, const QStringList& valueOptions, const QStringList& switches,
                      QString* error)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (valueOptions.contains(word)) {
            if (i + 1 >= words.size()) {
                *error = word + QStringLiteral(" needs a value");
                return false;
            }
            m_values[word].append(words[++i]);
        } else if (switches.contains(word)) {
            m_switches.append(word);
        } else if (word.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("unknown option ") + word;
            return false;
        } else {
            m_positional.append(word);
        }
    }
    return true;
}

// Card text can hold anything a copy from elsewhere brought in; an escape sequence printed raw would
// drive the user's terminal. Control characters other than tab and line breaks are shown as their
// pictures (U+2400 and on), a lone CR as well, so it cannot hide the text before it.
static QString terminalSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool lineBreak = c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == u'\n');
        if ((c < 0x20 && c != '\t' && !lineBreak))
            out += QChar(char16_t(0x2400 + c));
        else if (c == 0x7F)
            out += QChar(char16_t(0x2421));
        else if (c >= 0x80 && c <= 0x9F)
            out += QChar(char16_t(0xFFFD));
        else
            out += text[i];
    }
    return out;
}

// The same for raw GB18030 output, byte by byte: no byte below 0x30 or 0x7F is part of a longer character.
static QByteArray terminalSafeBytes(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lineBreak = c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && !lineBreak) || c == 0x7F)
            out += gb::encode(terminalSafe(QString(QChar(char16_t(c)))));
        else
            out += c;
    }
    return out;
}

void Context::print(const QByteArray& gbText) const
{
    const QByteArray out = m_gbk ? terminalSafeBytes(gbText) : terminalSafe(gb::decode(gbText)).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
}

void Context::error(const QByteArray& gbText) const
{
    error(gb::decode(gbText));
}

void Context::error(const QString& text) const
{
    const QByteArray out = terminalSafe(text).toUtf8() + '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
}

QByteArray Context::libraryText(const QString& text)
{
    return gb::toCrLf(gb::encode(text));
}

static void printUsage()
{
    std::fprintf(stderr, "usage: jcxh [--library DIR] [--gbk] [COMMAND ...]\ncommands:\n");
    for (const Command& command : commands())
        std::fprintf(stderr, "  %s\n", command.usage);
}

int run(const QStringList& args)
{
    QString folder;
    bool gbk = false;
    qsizetype i = 0;
    for (; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--library") && i + 1 < args.size()) {
            folder = args[++i];
        } else if (args[i] == QLatin1String("--gbk")) {
            gbk = true;
        } else if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) {
            printUsage();
            return Success;
        } else {
            break;
        }
    }
    if (i >= args.size())
        return -1;
    if (folder.isEmpty())
        folder = LibrarySetup::defaultProgramFolder();
    folder = QDir(folder).absolutePath();
    const QString name = args[i];
    for (const Command& command : commands()) {
        if (name == QLatin1String(command.name)) {
            Context context(folder, gbk);
            return command.run(context, args.mid(i + 1));
        }
    }
    std::fprintf(stderr, "jcxh: unknown command %s\n", qPrintable(name));
    printUsage();
    return Usage;
}

} // namespace cli
