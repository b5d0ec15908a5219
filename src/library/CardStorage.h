#pragma once

#include "library/CardFormat.h"
#include "library/InfoLibrary.h"
#include "library/Outcome.h"

#include <QDate>
#include <QStringList>
#include <optional>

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

    // Makes the card folder, the index folder and the index database when missing. On failure, message
    // (GB18030) says what could not be made.
    bool prepareFolders(const QByteArray& yearFolder, const QByteArray& key,
                        QByteArray* message = nullptr) const;

    // A year folder, key or region whose file or folder name the file system cannot take: the message.
    static std::optional<QByteArray> tooLongMessage(const QByteArray& yearFolder, const QByteArray& key,
                                                    const QByteArray& region);
    // The number after the largest one an open index database holds; none when that would not fit in
    // 8 digits (a damaged or tampered database).
    static std::optional<qint64> nextNumber(const RecordFile& index);
    static QByteArray damagedIndexMessage(const QString& path);
    static QByteArray numbersUsedUpMessage(const QString& path);

    struct CardPlacement
    {
        Outcome outcome;  // when not Done the library is as it was before
        QString cardFile; // host path of the card file used
        QByteArray cardNumber;
        qint64 recordCountBefore = 0;
    };
    // Numbers the card (its number is ignored), appends its record to the region's current card file
    // (or a new one) as a batch of one and writes its index entry. The caller holds the library lock. A
    // write-ahead note makes the two land together: a failure or a kill at any point leaves the card file
    // as it was.
    CardPlacement appendCard(const InfoCard& card, const QByteArray& key, const QByteArray& yearFolder) const;

    // Whether a card file ends with a whole record (or is empty): a torn tail takes no more cards.
    bool endsWhole(const QString& path) const;
    // The names of a card folder's regular files (none when it cannot be listed).
    QStringList cardFileNames(const QString& folder) const;

    // Card files are read whole by search, check and the write-ahead note; a file beyond this is not
    // read but reported (it is no card file this program wrote).
    static constexpr qint64 kCardFileReadLimit = 64 * 1024 * 1024;
    // Brings everything written to the library's file system down to the disk.
    bool syncCardFiles() const;

    struct CopyPlacement
    {
        Outcome outcome;
        QString copyFile;
    };
    // The caller holds the library lock; a failure or a kill leaves the copy file as it was.
    CopyPlacement appendCopy(const InfoCard& card, QDate today) const;

    // Writes bytes at the end of a file of the library (creating it only when createNew), flushed to the
    // disk. Without sync the caller brings the file down to the disk itself (syncCardFiles).
    bool appendToFile(const QString& path, const QByteArray& bytes, bool createNew, QString* error,
                      bool sync = true) const;

private:
    bool ensureIndexDatabase(const QByteArray& yearFolder, const QByteArray& key, QString* problem) const;

    InfoLibrary m_library;
    QByteArray m_installationNumber;
};
