/*
 * Converts between the board's text and file bytes, and reads and saves board files. decode tries
 * a UTF-8 BOM first, then a strict UTF-8 pass when any byte is non-ASCII, and otherwise uses the
 * GB decoder; every result ends up with LF breaks. read caps the size through outsidefile::read,
 * refuses RTF and binary bytes, then decodes. write goes through QSaveFile, so the target is only
 * replaced when commit succeeds.
 */
#include "capture/BoardFile.h"

#include "library/GbText.h"
#include "library/OutsideFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace boardfile {

namespace {

QString toBoardLineBreaks(QString text)
{
    // CR LF is replaced before lone CR, so each CR LF pair becomes one LF and the second pass only
    // catches bare CRs: "a\r\nb\rc" gives "a\nb\nc", where the reverse order would give
    // "a\n\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The system's reason, on its own line after the message the user knows.
QString causeLine(const QString& cause)
{
    return cause.isEmpty() ? QString() : QStringLiteral("\n原因：") + cause;
}

} // namespace

QString notPlainTextMessage()
{
    return QStringLiteral("该文件不是纯文本文件（如rtf、word文档），快摘板只能读入纯文本，文件没有读入。");
}

QString saveErrorMessage()
{
    return QStringLiteral("保存文本出现错误或已被取消。");
}

QString decode(const QByteArray& bytes)
{
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    if (bytes.startsWith(utf8Bom))
        return toBoardLineBreaks(QString::fromUtf8(bytes.mid(utf8Bom.size())));
    // ASCII-only bytes skip the UTF-8 try, since GB18030 is ASCII-compatible and decodes them the
    // same way.
    if (!gb::isAscii(bytes)) {
        // The stateless decoder flags any invalid or truncated sequence through hasError(), so
        // only text that is wholly valid UTF-8 is taken this way.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return toBoardLineBreaks(text);
    }
    // The validity flag is not consulted: whatever decodeChecked yields becomes the board text.
    bool valid = false;
    return toBoardLineBreaks(gb::decodeChecked(bytes, &valid));
}

QByteArray encode(const QString& boardText)
{
    return gb::toCrLf(gb::encode(boardText));
}

bool isPlainText(const QByteArray& bytes)
{
    // Only a leading "{\rtf" counts as RTF, while a NUL byte anywhere counts as binary; a UTF-16
    // file is refused too, because its ASCII characters carry zero bytes.
    return !bytes.startsWith("{\\rtf") && !bytes.contains('\0');
}

Read read(const QString& path)
{
    const outsidefile::Read file = outsidefile::read(path, kMaxReadBytes);
    if (file.status == outsidefile::Read::Status::TooLarge)
        return {Outcome::refused(QStringLiteral("文件太大，快摘板不能读入。")), {}};
    if (!file.ok())
        return {
            Outcome::failure(QStringLiteral("读入文件"),
                             QStringLiteral("读入文件出现错误，文件没有读入。") + causeLine(file.problem)),
            {}};
    // A word-processor file would show its markup or binary bytes as if they were the passage.
    if (!isPlainText(file.bytes))
        return {Outcome::refused(notPlainTextMessage()), {}};
    return {Outcome::done(), decode(file.bytes)};
}

Outcome write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    // The reason is taken before cancelWriting so that it describes the failed open or write;
    // after a failed commit the error string is read again instead.
    const QString reason = file.errorString();
    if (!written)
        file.cancelWriting();
    else if (file.commit())
        return Outcome::done();
    return Outcome::failure(QStringLiteral("保存快摘板文本"),
                            saveErrorMessage() + causeLine(written ? file.errorString() : reason));
}

} // namespace boardfile
