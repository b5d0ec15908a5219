#pragma once

#include "library/CardFormat.h"
#include "library/InfoLibrary.h"

#include <QDate>
#include <QStringList>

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

    // The rules appendCard files by, for callers that file many cards at once (copy import), which
    // write the card files before they commit the index entries naming them.
    static constexpr qint64 kCardFileLimit = 32000;
    static QString cardFilePath(const QString& folder, const QByteArray& region, qint64 number);
    // Whether a card folder's file names hold one of the region: "n" + region + 7 characters + ".txt".
    static bool regionHasFiles(const QStringList& names, const QByteArray& region);
    // The region's current file number by the look-back over the last index records; 1 when none.
    static qint64 lookBackFileNumber(const RecordFile& index, const QByteArray& region);
    // Brings everything written to the library's file system down to the disk.
    bool syncCardFiles() const;

    struct CopyPlacement
    {
        bool ok = false;
        QString copyFile;
        QString error;
    };
    CopyPlacement appendCopy(const InfoCard& card, QDate today) const;

    // Writes bytes at the end of a file (creating it only when createNew), flushed to the disk.
    // Without sync the caller brings the file down to the disk itself (syncCardFiles).
    static bool appendToFile(const QString& path, const QByteArray& bytes, bool createNew, QString* error,
                             bool sync = true);

private:
    bool ensureIndexDatabase(const QByteArray& yearFolder, const QByteArray& key) const;

    InfoLibrary m_library;
    QByteArray m_installationNumber;
};
