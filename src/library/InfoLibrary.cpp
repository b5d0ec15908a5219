/*
 * Maps library names, held as GB18030 bytes, to host paths under the program folder. Card files
 * lie in 信息库/category/year, index databases in 索引数据/year/kp<year><key>.edb, and copies in 副本备存.
 * contains accepts a path only when m_files gives it a non-empty relative path that is neither a
 * link nor a special file. unsafeNameMessage returns a GB18030 message for a name holding a
 * control character or a path mark, or equal to "." or "..".
 */
#include "library/InfoLibrary.h"

#include "library/GbText.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

InfoLibrary::InfoLibrary(QString programFolder) : m_files(programFolder)
{
    m_files.registerAsLibrary();
}

QString InfoLibrary::programDrive() const
{
    // The folder's parent, with a slash added when missing: "/opt/app" gives "/opt/", and "/"
    // stays "/".
    QString parent = QFileInfo(programFolder()).path();
    if (!parent.endsWith('/'))
        parent += '/';
    return parent;
}

QString InfoLibrary::file(const char* utf8Name) const
{
    return programFolder() + '/' + QString::fromUtf8(utf8Name);
}

QString InfoLibrary::hostName(const QByteArray& gbName)
{
    return gb::decode(gbName);
}

QByteArray InfoLibrary::storedPath(const QString& hostPath)
{
    return gb::encode(hostPath);
}

QString InfoLibrary::cardRoot() const
{
    return file("信息库");
}

QString InfoLibrary::categoryFolder(const QByteArray& key) const
{
    return cardRoot() + '/' + hostName(key);
}

QString InfoLibrary::cardFolder(const QByteArray& key, const QByteArray& yearFolder) const
{
    return categoryFolder(key) + '/' + hostName(yearFolder);
}

QString InfoLibrary::indexRoot() const
{
    return file("索引数据");
}

QString InfoLibrary::indexFolder(const QByteArray& yearFolder) const
{
    return indexRoot() + '/' + hostName(yearFolder);
}

QString InfoLibrary::indexDatabasePath(const QByteArray& yearFolder, const QByteArray& key) const
{
    // Year "2024" with key "A" gives indexRoot/2024/kp2024A.edb.
    return indexFolder(yearFolder) + QStringLiteral("/kp") + hostName(yearFolder) + hostName(key) +
           QStringLiteral(".edb");
}

QString InfoLibrary::copyFolder() const
{
    return file("副本备存");
}

bool InfoLibrary::contains(const QString& path) const
{
    const std::optional<QString> relative = m_files.relative(path);
    // An empty relative path is the library folder itself, which does not count.
    if (!relative || relative->isEmpty())
        return false;
    const confined::Kind kind = confined::kindOf(m_files, *relative);
    return kind != confined::Kind::Link && kind != confined::Kind::Special;
}

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7F;
}

// The characters a file system or a path gives a meaning; all are ASCII.
bool isPathMark(char16_t c)
{
    // The zero check is needed because strchr would otherwise match the string's terminating NUL.
    return c != 0 && c < 0x80 && std::strchr("/\\:*?\"<>|", char(c));
}

} // namespace

std::optional<QByteArray> unsafeNameMessage(const QByteArray& value, const char* whatUtf8)
{
    // Every character the check refuses is ASCII, and in valid text an ASCII byte on a character boundary is
    // that character: the usual name needs no conversion.
    if (gb::isValidText(value) && value != "." && value != "..") {
        bool plain = true;
        // Stepping by charLength looks only at character starts, so a trail byte such as 0x5C
        // inside a two-byte character is never taken for a backslash.
        for (qsizetype pos = 0; plain && pos < value.size(); pos += gb::charLength(value, pos)) {
            const auto byte = static_cast<unsigned char>(value[pos]);
            plain = byte >= 0x80 || !(isControl(byte) || isPathMark(byte));
        }
        if (plain)
            return std::nullopt;
    }
    const QString what = QString::fromUtf8(whatUtf8);
    const QString text = gb::decode(value);
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return gb::encode(what + QStringLiteral("不可为“") + text + QStringLiteral("”，请修改后再试。"));
    // The first refused character found decides which message is returned.
    for (const QChar c : text) {
        if (isControl(c.unicode()))
            return gb::encode(what + QStringLiteral("中不可含有控制字符，请删去后再试。"));
        if (isPathMark(c.unicode()))
            return gb::encode(what + QStringLiteral("中不可含有“") + c +
                              QStringLiteral("”字符，请删去后再试。"));
    }
    return std::nullopt;
}
