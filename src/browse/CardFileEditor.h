#pragma once

#include "library/InfoLibrary.h"
#include "library/Outcome.h"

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
    bool indexed = false;    // its index record was found
    bool located = false;    // its card was found in the card file
    int position = 0;        // 1-based position of the card in the file
    QByteArray previousCard; // the card (without "◇") as it was before the last modification, for "撤改"
};

// What a card command did, beside whether its rewrite got as far as opening the card file. Refused with
// no message when there is nothing to act on (no index record or card, or the card file is gone):
// nothing changed, nothing to say. A check that failed, or a card not where its index entry says, is
// refused with its message; a failed write leaves the old file whole.
struct CardEdit
{
    Outcome outcome;
    bool fileOpened = false;
};

// Reads and rewrites the card files of one category key for the browser. Each command works on its own
// card only, found by number and header in the file as it is now (read in pieces, whatever its size),
// under the library lock; the other cards stay as they are now, byte for byte. Every rewrite replaces the
// file through a temporary file, so a failed or interrupted write leaves the old file whole.
class CardFileEditor final
{
public:
    CardFileEditor(InfoLibrary library, QByteArray categoryKey);

    const QByteArray& categoryKey() const { return m_key; }

    // Finds the index record and the card of a listed entry; content gets the card's content. recordId,
    // the record the entry was listed from, is tried before the whole database is searched.
    BrowserSelection pick(const QByteArray& entry, QByteArray* content, qint64 recordId = 0) const;

    // Replaces the picked card's content, keeping every other card byte for byte.
    CardEdit modify(BrowserSelection& selection, const QByteArray& content) const;
    // Puts back the picked card as it was before the last modification; the other cards stay as they are.
    CardEdit undo(BrowserSelection& selection) const;
    // Removes the index record, then the card; a file left without cards is deleted. A card file that
    // exists but does not hold the card is refused before anything changes.
    CardEdit remove(const BrowserSelection& selection) const;

    // The refusal when the card is not where its index entry says.
    static QString notInFileMessage(const BrowserSelection& selection);

    // Card pieces of a file text split at "◇".
    static QList<QByteArray> splitCards(const QByteArray& text);

private:
    std::optional<qint64> findIndexRecord(class RecordFile& index, const BrowserSelection& selection,
                                          qint64 recordId = 0) const;

    InfoLibrary m_library;
    QByteArray m_key;
};
