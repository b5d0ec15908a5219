#pragma once

#include "library/CardFormat.h"
#include "library/ConfinedFiles.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>

class CardStorage;
class RecordFile;

// Card records of one import, placed by the rules of CardStorage::appendCard and written with one
// append per card file. Opening a file per card costs far more than the record itself, so the records
// wait here until the caller writes them, before it commits the index entries that name them.
class CardBatch final
{
public:
    explicit CardBatch(const CardStorage& storage) : m_storage(storage) {}

    // The card file the card goes into (host path); its record is queued. `index` is the open index
    // database of the card's folder, read for the region's current file.
    QString place(const RecordFile& index, const InfoCard& card, const QString& folder);
    struct Written
    {
        QHash<QString, QString> failures; // card file -> why it could not be written
        bool synced = false;
        QString syncError;
    };
    // Writes the queued records and brings them to the disk; the batch is empty afterwards.
    Written write();
    // Takes back the last record queued for path (its index entry could not be written).
    void withdraw(const QString& path, const InfoCard& card);
    // Writes nothing; the batch is empty afterwards and every record counts as failed with error.
    Written discard(const QString& error);
    bool isEmpty() const { return m_order.isEmpty(); }
    // The files the queued records go into, each with its size before (-1 for a new file).
    QList<std::pair<QString, qint64>> plannedFiles() const;

private:
    struct Pending
    {
        QByteArray bytes;
        qint64 diskSize = 0;
        bool createNew = false;
    };

    // What stands at a card file's name, looked up in its folder, held open for the batch.
    confined::Kind kindOf(const QString& folder, const QString& path, qint64* size);

    const CardStorage& m_storage;
    std::map<QString, confined::Opened> m_folders;
    QHash<QString, Pending> m_files;
    QStringList m_order;
    QHash<QString, qint64> m_currentNumbers; // card folder + region -> current file number
};
