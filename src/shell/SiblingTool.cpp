/*
 * Resolves the sibling tool's program file in the program folder's parent folder: the plain name,
 * or the .exe name only when that alone is a file; exists checks whichever path was chosen.
 */
#include "shell/SiblingTool.h"

#include <QDir>
#include <QFileInfo>

namespace SiblingTool {

QString programPath(const QString& programFolder)
{
    const QString base =
        QDir::cleanPath(QDir(programFolder).absoluteFilePath(QStringLiteral("../墨池文枢/墨池文枢")));
    const QString windows = base + QStringLiteral(".exe");
    if (!QFileInfo(base).isFile() && QFileInfo(windows).isFile())
        return windows;
    return base;
}

bool exists(const QString& programFolder)
{
    return QFileInfo(programPath(programFolder)).isFile();
}

} // namespace SiblingTool
