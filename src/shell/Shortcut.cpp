#include "shell/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Shortcut {

namespace {

// One argument of an Exec line: quoted, with the characters the desktop entry format reserves escaped,
// then escaped once more as a string value.
QString execArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted.replace('\\', QStringLiteral("\\\\"));
    return '"' + quoted + '"';
}

// A plain string value: backslashes and line breaks escaped.
QString stringValue(const QString& value)
{
    QString out = value;
    out.replace('\\', QStringLiteral("\\\\"));
    out.replace('\n', QStringLiteral("\\n"));
    out.replace('\r', QStringLiteral("\\r"));
    return out;
}

bool write(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // Desktops start only entries that are marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return true;
}

} // namespace

QString fileName()
{
    return QStringLiteral("集萃星盒.desktop");
}

QByteArray desktopEntry(const QString& executable, const QString& programFolder)
{
    const QString text =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.0\n"
                       "Name=集萃星盒\n"
                       "Comment=集萃星盒正式版 2.41\n"
                       "Exec=%1 --library %2\n"
                       "Path=%3\n"
                       "Terminal=false\n")
            .arg(execArgument(executable), execArgument(programFolder), stringValue(programFolder));
    return text.toUtf8();
}

QStringList make(const QString& programFolder, const QString& desktopFolder, const QString& executable)
{
    QStringList made;
    const QByteArray content = desktopEntry(executable, programFolder);
    QStringList targets{QDir(programFolder).filePath(fileName())};
    if (!desktopFolder.isEmpty() && QFileInfo(desktopFolder).isDir())
        targets.append(QDir(desktopFolder).filePath(fileName()));
    for (const QString& target : targets) {
        if (!QFileInfo::exists(target) && write(target, content))
            made.append(target);
    }
    return made;
}

} // namespace Shortcut
