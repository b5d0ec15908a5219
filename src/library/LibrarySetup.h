#pragma once

#include "library/Outcome.h"

#include <QByteArray>
#include <QString>

// Creating a library from the installation template, and the per-installation values kept in it.
namespace LibrarySetup {

// The folder holding the installation template: $JCXH_TEMPLATE_DIR, else share/jcxh/template beside
// the executable's folder, else the build tree's template.
QString templateFolder();
// A folder holds a library when it has the index template and the card root.
bool isLibrary(const QString& programFolder);

// Copies the template into folder (which may exist if empty) and draws the installation number. The
// library is built in a temporary folder beside it and moved into place whole; a folder that holds
// anything is refused.
Outcome create(const QString& programFolder);
// Creates the library unless the folder already holds one; refuses a damaged one with what is wrong.
Outcome ensure(const QString& programFolder);

// The 5-digit installation number, drawn once when the library was created ("00000" when none can be
// kept; ensure refuses such a library first).
QByteArray installationNumber(const QString& programFolder);
// The number, drawn and stored when missing; failed, with no number, when it cannot be read or stored.
struct StoredNumber
{
    Outcome outcome;
    QByteArray number;
};
StoredNumber storedInstallationNumber(const QString& programFolder);
bool pathFixupDone(const QString& programFolder);
Outcome setPathFixupDone(const QString& programFolder);

// The default program folder: $JCXH_LIBRARY, else ~/集萃星舟.
QString defaultProgramFolder();

} // namespace LibrarySetup
