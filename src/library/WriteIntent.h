#pragma once

#include "library/InfoLibrary.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A durable note of the appends in progress, kept in the program folder while the library lock is held
// (its paths relative to the program folder, so a moved or copied library keeps its meaning):
// for each file its size before and the index entry that proves the append was committed. It reaches
// the disk before the first byte is appended; settling it keeps every append whose entry the index
// holds, cuts the others back to their size before, and removes the note. A writer killed at any
// instant leaves the note behind, and the next writer settles it first. A removal is noted the same
// way: once its entry has left the index, settling takes its card out of the card file too.
class WriteIntent final
{
public:
    struct Item
    {
        QString file;
        qint64 sizeBefore = -1; // -1: the append made the file
        QString indexDatabase;  // empty: nothing proves the append (a copy file), so it is undone
        QByteArray entry;       // `索引` the index holds once the append is committed
        QByteArray dropRecord;  // for a removal: the card record (without "◇") that goes with the entry
    };

    explicit WriteIntent(InfoLibrary library) : m_library(std::move(library)) {}

    // Writes the note and brings it to the disk; false (with error) leaves no note.
    bool record(const QList<Item>& items, QString* error);
    // Settles the note this writer recorded (see above). Returns false when a file could not be cut back.
    bool settle(QString* error = nullptr);
    // Keeps every append of the note and removes it: the procedure reached its end.
    bool clear();

    // Settles a note that a killed writer left; true when there was none or it was settled.
    static bool settlePending(const InfoLibrary& library, QString* error = nullptr);
    // The pending note; nothing when there is none, or (with problem set) when it cannot be read.
    static std::optional<QList<Item>> readNote(const InfoLibrary& library, QString* problem = nullptr);
    // The size a regular file of the library has (-1 when there is none).
    static qint64 sizeOf(const InfoLibrary& library, const QString& file);
    // Cuts a file back to size (removes it for -1), down to the disk.
    static bool cutBack(const InfoLibrary& library, const QString& file, qint64 size,
                        QString* error = nullptr);
    // Takes one card record (without "◇") out of a card file; a file left without cards is removed.
    static bool dropRecord(const InfoLibrary& library, const QString& file, const QByteArray& record,
                           QString* error = nullptr);

private:
    static bool settleItems(const QList<Item>& items, const InfoLibrary& library, QString* error);

    InfoLibrary m_library;
    QList<Item> m_items;
};
