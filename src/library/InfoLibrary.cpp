#include "library/InfoLibrary.h"

#include "library/GbText.h"

#include <QDir>
#include <QFileInfo>

InfoLibrary::InfoLibrary(QString programFolder) : m_root(QDir::cleanPath(QDir(programFolder).absolutePath()))
{
}

QString InfoLibrary::programDrive() const
{
    QString parent = QFileInfo(m_root).path();
    if (!parent.endsWith('/'))
        parent += '/';
    return parent;
}

QString InfoLibrary::file(const char* utf8Name) const
{
    return m_root + '/' + QString::fromUtf8(utf8Name);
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
    return indexFolder(yearFolder) + QStringLiteral("/kp") + hostName(yearFolder) + hostName(key) +
           QStringLiteral(".edb");
}

QString InfoLibrary::copyFolder() const
{
    return file("副本备存");
}

QString InfoLibrary::resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    // A dangling link still names a place a write would create: it counts as present, and fails below.
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const QFileInfo info(existing);
        if (info.path() == existing)
            return {};
        missing.prepend(info.fileName());
        existing = info.path();
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        return {};
    return missing.isEmpty() ? real : QDir::cleanPath(real + '/' + missing.join('/'));
}

bool InfoLibrary::contains(const QString& path) const
{
    // Compared after following every link, so a folder or file in the library that is a link to
    // elsewhere cannot carry a write out of the program folder.
    const QString root = QFileInfo(m_root).canonicalFilePath();
    const QString resolved = resolvedPath(QDir(m_root).absoluteFilePath(path));
    return !root.isEmpty() && !resolved.isEmpty() && resolved.startsWith(root + '/');
}

std::optional<QByteArray> unsafeNameMessage(const QByteArray& value, const char* whatUtf8)
{
    const QString what = QString::fromUtf8(whatUtf8);
    const QString text = gb::decode(value);
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return gb::encode(what + QStringLiteral("不可为“") + text + QStringLiteral("”，请修改后再试。"));
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return gb::encode(what + QStringLiteral("中不可含有控制字符，请删去后再试。"));
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            return gb::encode(what + QStringLiteral("中不可含有“") + c +
                              QStringLiteral("”字符，请删去后再试。"));
    }
    return std::nullopt;
}
