/*
 * Passes shell requests to Qt: documents open through the desktop services, programs start
 * detached, and the desktop folder comes from the standard paths.
 */
#include "platform/QtShell.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

bool QtShell::openDocument(const QString& pathOrUrl)
{
    // A bare path is read as a local file relative to the current folder.
    const QUrl url = QUrl::fromUserInput(pathOrUrl, QDir::currentPath(), QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtShell::startDetached(const QString& program, const QStringList& arguments,
                            const QString& workingFolder)
{
    return QProcess::startDetached(program, arguments, workingFolder);
}

QString QtShell::desktopFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}
