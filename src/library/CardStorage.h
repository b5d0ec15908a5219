#pragma once

#include "library/CardFormat.h"
#include "library/InfoLibrary.h"

#include <QDate>

class RecordFile;

// The storage operations that file a card: its number, its card file and index entry, its copy.
class CardStorage final
{
public:
    CardStorage(InfoLibrary library, QByteArray installationNumber);

    const InfoLibrary& library() const { return m_library; }

    // Next card number (8 digits) of a year folder and category key. Creates the index database from
    // the template when its folder exists and the database does not.
    QByteArray nextCardNumber(const QByteArray& yearFolder, const QByteArray& key) const;

    // Makes the card folder, the index folder and the index database when missing.
    bool prepareFolders(const QByteArray& yearFolder, const QByteArray& key) const;

    struct CardPlacement
    {
        bool ok = false;
        QString cardFile; // host path of the card file used
        qint64 recordCountBefore = 0;
        QString error;
    };
    // Appends the card record to the region's current card file (or a new one) and writes its index
    // entry. The index entry is written only after the card record reached the disk.
    CardPlacement appendCard(const InfoCard& card, const QByteArray& key, const QByteArray& yearFolder) const;

    // Filing many cards into one index database (copy import): the caller has prepared the folders,
    // holds `index` open in one transaction and numbers the cards from RecordFile::maxCardNumber. The
    // card record is written before its index entry; with syncCard false the caller must call
    // syncCardFiles before it commits, so that no committed entry names a record not on the disk.
    CardPlacement appendCardTo(RecordFile& index, const InfoCard& card, const QByteArray& key,
                               const QByteArray& yearFolder, bool syncCard) const;
    // Brings every written card file of the library's file system down to the disk.
    bool syncCardFiles() const;

    struct CopyPlacement
    {
        bool ok = false;
        QString copyFile;
        QString error;
    };
    CopyPlacement appendCopy(const InfoCard& card, QDate today) const;

    // Writes bytes at the end of a file (creating it only when createNew), flushed to the disk.
    static bool appendToFile(const QString& path, const QByteArray& bytes, bool createNew, QString* error,
                             bool sync = true);

private:
    bool ensureIndexDatabase(const QByteArray& yearFolder, const QByteArray& key) const;

    InfoLibrary m_library;
    QByteArray m_installationNumber;
};
