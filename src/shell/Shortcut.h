#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's shortcuts: a desktop entry "集萃星盒.desktop" in the program folder and on the desktop,
// starting the program on its library with the program folder as working folder.
namespace Shortcut {

QString fileName();
QByteArray desktopEntry(const QString& executable, const QString& programFolder);
// Makes each shortcut that does not exist yet; an existing one is left untouched and a failure is
// silent. Returns the files made.
QStringList make(const QString& programFolder, const QString& desktopFolder, const QString& executable);

} // namespace Shortcut
