#pragma once

#include "library/Outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The program's shortcuts: a desktop entry "集萃星盒.desktop" in the program folder and on the desktop,
// starting the program on its library with the program folder as working folder.
namespace Shortcut {

QString fileName();
QByteArray desktopEntry(const QString& executable, const QString& programFolder);

// What one "创建快捷方式" did, shortcut by shortcut.
struct Report
{
    // Failed when any shortcut could not be written; either way its message is the whole report.
    Outcome outcome;
    QStringList made;
    QStringList replaced;
    QStringList unchanged; // already there with the same content
    QStringList kept;      // there with other content, and the user chose to keep it
    QStringList failed;    // "path：cause"
    bool noDesktop = false;
};

// Asked with the shortcuts that exist with other content; true replaces them.
using AskReplace = std::function<bool(const QStringList& paths)>;

// Makes each missing shortcut, leaves an identical one alone, and replaces one with other content only
// when askReplace agrees. Each write is atomic, so a failure leaves the old shortcut as it was.
Report make(const QString& programFolder, const QString& desktopFolder, const QString& executable,
            const AskReplace& askReplace);

} // namespace Shortcut
