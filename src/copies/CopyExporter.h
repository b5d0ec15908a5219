#pragma once

#include "library/Outcome.h"

#include <QString>
#include <QStringList>
#include <functional>

// Copy files taken out of the copy store to a folder of the user's (a removable disk, say), and
// deleted from the store.
namespace CopyExporter {

// The destination folder from the path box: spaces trimmed; a root such as "/" keeps its single "/".
QString destinationFolder(const QString& pathBoxText);
// Where a file goes: the folder and the name, with exactly one "/" between them.
QString targetPath(const QString& folder, const QString& name);

// What an export or a deletion did: failed when any file could not be copied or deleted, the message
// naming each with why; done with the message for the user.
struct Report
{
    Outcome outcome;
    QStringList copied;
    QStringList kept;   // names already at the destination that the user chose not to replace
    QStringList failed; // "name：why"
};

// Copies the named files byte for byte. Before replacing a file that exists at the destination it asks
// `replace(name)`; a file that is no plain file of the store (a link, a sub-folder) is not copied.
Report exportFiles(const QString& copyFolder, const QStringList& names, const QString& destination,
                   const std::function<bool(const QString& name)>& replace);

// Deletes the named files of the store.
Report deleteFiles(const QString& copyFolder, const QStringList& names);

} // namespace CopyExporter
