#pragma once

#include "library/CardFormat.h"
#include "library/ConfinedFiles.h"
#include "library/Outcome.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class CardStorage;
class RecordFile;

// Where new cards go: their numbers and card files, and the records queued for those files until the
// caller writes them, before it commits the index entries that name them. A card saved from the entry
// window is a batch of one; an import files thousands, and opening a file per card would cost far more
// than the record itself.
class CardBatch final
{
public:
    // A card file takes no record that would bring it to this many bytes.
    static constexpr qint64 kCardFileLimit = 32000;

    explicit CardBatch(const CardStorage& storage) : m_storage(storage) {}

    struct Placed
    {
        Outcome outcome;  // Failed when the index database has no 8-digit number left
        QString cardFile; // host path
        QByteArray cardNumber;
        int file = -1; // the card file's place in plannedFiles()
    };
    // Numbers the card (its own number is ignored) after the largest its index database holds or this
    // batch gave, and queues its record for the region's current card file: the one the last index
    // records name, walking on past full files, files with a torn tail and anything that is no regular
    // file, and never creating a file over an existing one. `index` is the open index database of the
    // card's folder, which holds each card placed before as its entry once the batch is written: free
    // records first, then appended, as a save writes them.
    //
    // The database is read only for its first card in the batch; the records the batch gives it are
    // counted rather than read back. So while the caller writes the entries of earlier cards into it, on
    // another thread, place() needs no wait.
    Placed place(const RecordFile& index, const InfoCard& card, const QString& folder);

    struct Written
    {
        // Done when every queued record reached the disk.
        Outcome outcome;
        // Card file -> why it could not be written. When the batch could not be brought to the disk,
        // every file counts as unwritten and the outcome says why.
        QHash<QString, QString> failures;
        bool lostAll = false;
        // Why the records queued for a file did not reach the disk (empty when they did).
        QString failureOf(const QString& file) const
        {
            return lostAll ? outcome.message : failures.value(file);
        }
    };
    // Writes the queued records and brings them to the disk; the batch is empty afterwards.
    Written write();
    // Writes nothing; the batch is empty afterwards and every record counts as failed with error.
    Written discard(const QString& step, const QString& error);
    bool isEmpty() const { return m_files.empty(); }
    // The files the queued records go into, in the order first planned, each with its size before (-1 for a
    // new file).
    QList<std::pair<QString, qint64>> plannedFiles() const;

    static QString cardFilePath(const QString& folder, const QByteArray& region, qint64 number);
    // Whether a card folder's file names hold one of the region: "n" + region + 7 characters + ".txt".
    static bool regionHasFiles(const QStringList& names, const QByteArray& region);
    // The region's current file number by the look-back over the last index records (their first field
    // in UTF-8, newest first); 1 when none names it.
    static qint64 lookBackFileNumber(const QList<QByteArray>& lastEntries, const QByteArray& region);

private:
    struct Pending
    {
        QString path;
        QByteArray bytes;
        qint64 diskSize = 0;
        bool createNew = false;
        // Whether a record of this much content still goes in.
        bool takes(qsizetype contentSize) const
        {
            return (createNew && bytes.isEmpty()) || diskSize + bytes.size() + contentSize < kCardFileLimit;
        }
    };

    // An index database as this batch found it, and what the batch has given it since.
    struct Database
    {
        qint64 nextNumber = 0;
        QList<QByteArray> lastEntries; // the look-back's records, newest first
        qint64 freeRecords = 0;
        qint64 placed = 0;
        // The records a look-back reads now: the ones the batch appended (never of a region new to the
        // batch), then those before it. Free records it filled keep their place and name another region.
        QList<QByteArray> lookBack() const;
    };
    // The file number a region's next card starts from: 1 when the folder holds no file of the region,
    // else the look-back's. Costs the same however many files the folder holds.
    qint64 currentFileNumber(const Database& database, const QString& folder, const QByteArray& region);
    // The planned file at the region's file number that takes a record of this much content, planned now
    // when it is not yet; -1 when the file there is full, torn or no regular file.
    int fileFor(const QString& folder, const QByteArray& region, qint64 number, qsizetype contentSize);
    // What stands at a card file's name, looked up in its folder, held open for the batch.
    confined::Kind kindOf(const QString& folder, const QString& path, qint64* size);
    void reset();

    const CardStorage& m_storage;
    std::map<QString, confined::Opened> m_folders;
    std::vector<Pending> m_files;
    QHash<QString, int> m_fileAt; // path -> its place in m_files
    // By the index database's path; a map, so that the regions can hold on to theirs.
    std::map<QString, Database> m_databases;
    struct Region
    {
        Database* database;
        qint64 fileNumber = 1;
        int file = -1; // the current file's place in m_files, once one is planned
    };
    QHash<std::pair<QString, QByteArray>, Region> m_regions; // (card folder, region)
};
