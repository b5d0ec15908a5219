#pragma once

#include "library/InfoLibrary.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// What the browser remembers of the picked title; the editing commands work on it, even after the list
// was reloaded.
struct BrowserSelection
{
    QByteArray entry; // `索引` of the row as listed
    QByteArray title;
    QByteArray region;
    QByteArray category;
    QByteArray number;
    QByteArray yearFolder;
    QString cardFile;
    qint64 recordId = 0;
    bool indexed = false; // its index record was found
    bool located = false; // its card was found in the card file
    int position = 0;     // 1-based position of the card in the file
    QByteArray snapshot;  // the file as it was before the last rewrite, for "撤改"
};

struct EditOutcome
{
    enum class Status
    {
        Done,
        NotLocated, // no index record or card to act on: nothing changed, nothing to say
        NoFile,     // the card file is gone: nothing changed, nothing to say
        Refused,    // a check failed: `message`, titled "提示"
        Failed,     // a write failed and the old file is whole: `message`, titled "错误"
    };
    Status status = Status::NotLocated;
    QByteArray message;      // GB18030
    bool fileOpened = false; // the rewrite got as far as opening its file
    bool ok() const { return status == Status::Done; }
};

// Reads and rewrites the card files of one category key for the browser. Every rewrite replaces the
// file as a whole through a temporary file, so a failed or interrupted write leaves the old file whole.
class CardFileEditor final
{
public:
    CardFileEditor(InfoLibrary library, QByteArray categoryKey);

    const QByteArray& categoryKey() const { return m_key; }

    // Finds the index record and the card of a listed entry; content gets the card's content. recordId,
    // the record the entry was listed from, is tried before the whole database is searched.
    BrowserSelection pick(const QByteArray& entry, QByteArray* content, qint64 recordId = 0) const;

    // Replaces the picked card's content, keeping every other card byte for byte.
    EditOutcome modify(BrowserSelection& selection, const QByteArray& content) const;
    // Puts back the file as it was before the last modification.
    EditOutcome undo(BrowserSelection& selection) const;
    // Removes the index record, then the card; a file left without cards is deleted.
    EditOutcome remove(const BrowserSelection& selection) const;

    // Writes bytes over a card file of the library through a temporary file beside it, opened confined;
    // on any error the old file stays whole.
    EditOutcome rewrite(const QString& path, const QByteArray& text) const;

    // Card pieces of a file text split at "◇"; joined back, every non-empty card gets its "◇".
    static QList<QByteArray> splitCards(const QByteArray& text);
    static QByteArray joinCards(const QList<QByteArray>& cards);

private:
    // Index of the selection's card in cards, and the length of its header (up to its fifth "〃").
    int findCard(const QList<QByteArray>& cards, const BrowserSelection& selection,
                 qsizetype* headerLength) const;
    std::optional<qint64> findIndexRecord(class RecordFile& index, const BrowserSelection& selection,
                                          qint64 recordId = 0) const;

    InfoLibrary m_library;
    QByteArray m_key;
};
