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
                *error = QStringLiteral("选项 %1 后面缺少取值。").arg(word);
                return false;
            }
            m_values[word].append(words[++i]);
        } else if (switches.contains(word)) {
            m_switches.append(word);
        } else if (word.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("没有选项 %1。").arg(word);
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
// What a character shows as on a terminal: itself, or a visible stand-in for a control character.
static char16_t standIn(char16_t c, bool lineBreak)
{
    if (c < 0x20 && c != '\t' && !lineBreak)
        return char16_t(0x2400 + c);
    if (c == 0x7F)
        return char16_t(0x2421);
    if (c >= 0x80 && c <= 0x9F)
        return char16_t(0xFFFD);
    return c;
}

static QString terminalSafe(const QString& text)
{
    // Each stand-in takes its character's place; the usual text is not copied at all.
    QString out = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool lineBreak = c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == u'\n');
        if (const char16_t shown = standIn(c, lineBreak); shown != c)
            out[i] = QChar(shown);
    }
    return out;
}

// The same for encoded output, a byte at a time: in GB18030 and UTF-8 no byte below 0x20 or 0x7F is part
// of a longer character, and in UTF-8 the controls from U+0080 are C2 80 to C2 9F. The usual text is
// returned as it is.
static QByteArray terminalSafeEncoded(const QByteArray& text, bool utf8)
{
    const auto* data = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype size = text.size();
    QByteArray out;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i) {
        char16_t code = data[i];
        int length = 1;
        if (utf8 && code == 0xC2 && i + 1 < size && data[i + 1] >= 0x80 && data[i + 1] <= 0x9F) {
            code = data[i + 1];
            length = 2;
        } else if (code >= 0x20 && code != 0x7F) {
            continue;
        }
        const bool lineBreak = code == '\n' || (code == '\r' && i + 1 < size && data[i + 1] == '\n');
        const char16_t shown = standIn(code, lineBreak);
        if (shown == code)
            continue;
        const QString one(QChar{shown});
        out.append(text.constData() + kept, i - kept).append(utf8 ? one.toUtf8() : gb::encode(one));
        kept = i + length;
        i += length - 1;
    }
    if (kept == 0)
        return text;
    return out.append(text.constData() + kept, size - kept);
}

void Context::print(const QByteArray& gbText) const
{
    const QByteArray out =
        m_gbk ? terminalSafeEncoded(gbText, false) : terminalSafeEncoded(gb::toUtf8(gbText), true);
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

namespace {

void write(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

QString usageText()
{
    QString text = QStringLiteral("用法：jcxh [--library 文件夹] [--gbk] [命令 ...]\n"
                                  "      jcxh --help | --version\n"
                                  "不带命令时打开程序窗口。信息库文件夹取自 --library，其次是环境变量 "
                                  "JCXH_LIBRARY，最后是 ~/集萃星舟。\n"
                                  "--gbk 输出原样的 GB18030 文字（默认输出 UTF-8）。\n\n命令：\n");
    for (const Command& command : commands()) {
        text += QStringLiteral("  jcxh %1\n      %2\n")
                    .arg(QString::fromUtf8(command.usage), QString::fromUtf8(command.summary));
    }
    text += QStringLiteral("\n退出码：0 成功；1 信息库拒绝了请求（原因见标准错误输出）；2 用法有误。\n"
                           "详见 man jcxh。\n");
    return text;
}

} // namespace

int usageError(const Context& context, const char* commandName, const QString& complaint)
{
    if (!complaint.isEmpty())
        context.error(complaint);
    for (const Command& command : commands()) {
        if (qstrcmp(command.name, commandName) == 0)
            context.error(QStringLiteral("用法：jcxh [--library 文件夹] ") +
                          QString::fromUtf8(command.usage));
    }
    return Usage;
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
            write(stdout, usageText());
            return Success;
        } else if (args[i] == QLatin1String("--version")) {
            write(stdout, QStringLiteral("集萃星盒（jcxh）正式版 %1\n").arg(QStringLiteral(JCXH_VERSION)));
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
    write(stderr, QStringLiteral("jcxh：没有命令“%1”。\n\n").arg(name) + usageText());
    return Usage;
}

} // namespace cli
