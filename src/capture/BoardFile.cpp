#include "capture/BoardFile.h"

#include "library/GbText.h"
#include "library/OutsideFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

namespace boardfile {

namespace {

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QString toBoardLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    if (bytes.startsWith(utf8Bom))
        return toBoardLineBreaks(QString::fromUtf8(bytes.mid(utf8Bom.size())));
    if (!isAscii(bytes)) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return toBoardLineBreaks(text);
    }
    bool valid = false;
    return toBoardLineBreaks(gb::decodeChecked(bytes, &valid));
}

QByteArray encode(const QString& boardText)
{
    return gb::toCrLf(gb::encode(boardText));
}

bool isPlainText(const QByteArray& bytes)
{
    return !bytes.startsWith("{\\rtf") && !bytes.contains('\0');
}

ReadResult read(const QString& path)
{
    const outsidefile::Read file = outsidefile::read(path, kMaxReadBytes);
    if (file.status == outsidefile::Read::Status::TooLarge)
        return {std::nullopt, true};
    if (!file.ok())
        return {};
    if (!isPlainText(file.bytes))
        return {std::nullopt, false, true};
    return {decode(file.bytes)};
}

QString write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace boardfile
