#pragma once

#include "library/Outcome.h"

#include <QByteArray>
#include <QString>

// Corrections of a copy file kept beside the library: an entry's content replaced, or the entry left
// out. Only files named as the program names copy files are ever rewritten.
namespace CopyFileEditor {

// "n" + 12 characters + ".txt" (17 bytes), or "n" + more digits + ".txt" for a month beyond 999 files.
bool isEditable(const QString& path);

// Refused with why the new content cannot be stored (nothing was written), or with nothing to say for a
// file not named as copy files are or no longer there; failed with why the file could not be rewritten.
struct Edit
{
    Outcome outcome;
    bool changed = false; // an entry with the key was found
};

// Every entry whose title¨region¨category¨year¨number equals key gets `content` as its content.
Edit modify(const QString& path, const QByteArray& key, const QByteArray& content);
// Every entry whose key equals key is left out; a file whose last entry goes stays, empty.
Edit remove(const QString& path, const QByteArray& key);
// An entry with fewer than six fields has no key and is never imported: it goes by its whole text.
Edit removeShortEntry(const QString& path, const QByteArray& entry);

} // namespace CopyFileEditor
