#pragma once

#include "library/InfoLibrary.h"

#include <QList>
#include <QString>

// The library's own fsck: reads every card file and index database and reports, per kind, what is
// wrong. With repair it fixes what it can without losing text and reports the rest.
namespace LibraryCheck {

enum class Kind
{
    PendingWrite,    // a write-ahead note a killed writer left
    TornRecord,      // bytes after a card file's last whole record
    UnindexedCard,   // a whole card no index entry names
    MissingCard,     // an index entry whose card is not in its card file
    DuplicateNumber, // a card number held by more than one entry of one index database
    TemporaryFile,   // a leftover of an interrupted rewrite
    DamagedDatabase, // a database failing its integrity check or of the wrong shape
    NotOwnFile,      // a link or special file (FIFO, device, socket) where the library keeps its own
    Unreadable,      // a file that could not be read (no permission, too large, a read error)
};
inline constexpr int kKinds = 9;

struct Problem
{
    Kind kind;
    QString where;  // path relative to the program folder
    QString detail; // what is wrong, and what repair did
    bool repaired = false;
};

struct Report
{
    int cardFiles = 0;
    int cards = 0;
    int databases = 0;
    int entries = 0;
    QList<Problem> problems;
    QString lockMessage;  // not checked: another writer held the library
    QString unlockedNote; // checked without the writer lock (a read-only library), and why
    int count(Kind kind, bool unrepairedOnly = false) const;
    int remaining() const; // problems not repaired
};

QString kindName(Kind kind);
// Holds the library lock while it reads (and repairs), so no writer is caught half-way. Without repair,
// a library whose lock cannot be taken for any reason but another writer (a read-only library) is read
// without it. Every file is opened confined; links and special files are reported and never followed.
Report run(const InfoLibrary& library, bool repair);

} // namespace LibraryCheck
