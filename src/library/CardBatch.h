#pragma once

#include "library/CardFormat.h"
#include "library/ConfinedFiles.h"
#include "library/Outcome.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>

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
    };
    // Numbers the card (its own number is ignored) after the largest its index database holds or this
    // batch gave, and queues its record for the region's current card file: the one the last index
    // records name, walking on past full files, files with a torn tail and anything that is no regular
    // file, and never creating a file over an existing one. `index` is the open index database of the
    // card's folder.
    Placed place(const RecordFile& index, const InfoCard& card, const QString& folder);
    // Whether place() would place a card of region into folder without reading the index database: it is
    // not the first card of either in this batch.
    bool placesWithoutReading(const RecordFile& index, const QString& folder, const QByteArray& region) const;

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
    bool isEmpty() const { return m_order.isEmpty(); }
    // The files the queued records go into, each with its size before (-1 for a new file).
    QList<std::pair<QString, qint64>> plannedFiles() const;

    static QString cardFilePath(const QString& folder, const QByteArray& region, qint64 number);
    // Whether a card folder's file names hold one of the region: "n" + region + 7 characters + ".txt".
    static bool regionHasFiles(const QStringList& names, const QByteArray& region);
    // The region's current file number by the look-back over the last index records; 1 when none.
    static qint64 lookBackFileNumber(const RecordFile& index, const QByteArray& region);

private:
    struct Pending
    {
        QByteArray bytes;
        qint64 diskSize = 0;
        bool createNew = false;
    };

    // The file number a region's next card starts from: 1 when the folder holds no file of the region,
    // else the look-back's. Costs the same however many files the folder holds.
    qint64 currentFileNumber(const RecordFile& index, const QString& folder, const QByteArray& region);
    // What stands at a card file's name, looked up in its folder, held open for the batch.
    confined::Kind kindOf(const QString& folder, const QString& path, qint64* size);
    void reset();

    const CardStorage& m_storage;
    std::map<QString, confined::Opened> m_folders;
    QHash<QString, Pending> m_files;
    QStringList m_order;
    struct CurrentFile
    {
        qint64 number = 1;
        QString path;
    };
    QHash<std::pair<QString, QByteArray>, CurrentFile> m_currentFiles; // (card folder, region) -> its file
    QHash<QString, qint64> m_nextNumbers;                              // index database -> next card number
};
