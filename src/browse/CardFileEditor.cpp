/*
 * Carries out the browser's card commands on the index record database and the card files. pick
 * finds the listed entry's index record, first by its listed id and then by scanning, then finds
 * its card by header and fills a BrowserSelection. modify, undo and remove each take the library
 * lock, find the card again through locate in the file as it is now, and splice only that card's
 * byte span through CardLocator. remove deletes the index record before the card, with a
 * WriteIntent noted first and cleared only once the card is out.
 */
#include "browse/CardFileEditor.h"

#include "browse/BrowseIndex.h"
#include "browse/CardLocator.h"
#include "library/CardFormat.h"
#include "library/ConfinedFiles.h"
#include "library/FieldRules.h"
#include "library/GbText.h"
#include "library/IndexEntry.h"
#include "library/LibraryLock.h"
#include "library/RecordStore.h"
#include "library/WriteIntent.h"

#include <QFileInfo>

namespace {

// modify and undo refuse silently unless the library's confined file view reports this path as a
// plain file.
bool isCardFile(const InfoLibrary& library, const QString& path)
{
    return confined::kindOf(library.files(), path) == confined::Kind::File;
}

const QString kStepRead = QStringLiteral("读取卡片文件");
const QString kStepLock = QStringLiteral("取得信息库的写入权");
const QString kStepIndex = QStringLiteral("打开索引");

// For outcomes reached before any card file was opened for a rewrite, so fileOpened is false.
CardEdit edit(Outcome outcome)
{
    return {std::move(outcome), false};
}

// The locator's problem text is appended; nothing has been written when this is returned.
CardEdit unreadable(const CardLocator& file)
{
    return edit(Outcome::failure(kStepRead, QStringLiteral("卡片文件无法读取，未作改动：") + file.problem()));
}

CardHeader headerOf(const BrowserSelection& selection)
{
    return {selection.title, selection.region, selection.category, selection.yearFolder, selection.number};
}

// Joins region, category, number and path with '&' from the listed entry, spaces removed; index
// records are matched by ending with it.
QByteArray tailKey(const BrowserSelection& selection)
{
    const IndexEntry::Parts parts = IndexEntry::parse(gb::removeSpaces(selection.entry));
    return '&' + parts.region + '&' + parts.category + '&' + parts.number + '&' + parts.path;
}

// opened is passed through even when the splice failed, and the browser enables undo from it.
CardEdit written(const CardLocator::Spliced& spliced)
{
    if (!spliced.ok)
        return {Outcome::failure(QStringLiteral("写入卡片文件"),
                                 QStringLiteral("卡片文件未能写入，原文件保持不变：") + spliced.error),
                spliced.opened};
    return {Outcome::done(), spliced.opened};
}

// The selection's card in its file as it is now: Done with its span, or why the command cannot act.
CardEdit locate(const InfoLibrary& library, CardLocator& file, const BrowserSelection& selection,
                CardSpan* span)
{
    if (!file.open(library.files(), selection.cardFile))
        return unreadable(file);
    const std::optional<CardSpan> found = file.find(headerOf(selection));
    // A failed find with a problem text counts as a read failure; one without a problem means the
    // card is absent and is refused with notInFileMessage.
    if (!found && !file.problem().isEmpty())
        return unreadable(file);
    if (!found)
        return edit(Outcome::refused(CardFileEditor::notInFileMessage(selection)));
    *span = *found;
    return edit(Outcome::done());
}

} // namespace

CardFileEditor::CardFileEditor(InfoLibrary library, QByteArray categoryKey)
    : m_library(std::move(library)), m_key(std::move(categoryKey))
{
}

QList<QByteArray> CardFileEditor::splitCards(const QByteArray& text)
{
    return splitCardText(text);
}

// The listed record id is checked first, so a list that is still current costs one row read; if
// that record no longer matches, or the id is 0 or less, the whole database is scanned and the
// first match wins.
std::optional<qint64> CardFileEditor::findIndexRecord(RecordFile& index, const BrowserSelection& selection,
                                                      qint64 recordId) const
{
    const QByteArray tail = tailKey(selection);
    const QByteArray number = IndexEntry::parse(gb::removeSpaces(selection.entry)).number;
    auto matches = [&](const QByteArray& entry) {
        // Every matching record holds the card number; the cheap test spares the others their clean-up.
        return entry.contains(number) && gb::removeSpaces(entry).endsWith(tail);
    };
    if (recordId > 0) {
        const std::optional<RecordFile::Row> listed = index.row(recordId);
        if (listed && matches(listed->value(0)))
            return recordId;
    }
    std::optional<qint64> found;
    index.forEach([&](const RecordFile::Row& row) {
        if (matches(row.value(0))) {
            found = row.id;
            // Returning false stops forEach at the first match.
            return false;
        }
        return true;
    });
    return found;
}

// Returns as soon as a step fails, keeping the fields set so far: no year folder, index or record
// leaves indexed false, and a card that is not found leaves located false. content is cleared
// first, so any failed pick yields empty text.
BrowserSelection CardFileEditor::pick(const QByteArray& entry, QByteArray* content, qint64 recordId) const
{
    content->clear();
    BrowserSelection selection;
    selection.entry = entry;
    const IndexEntry::Parts listed = IndexEntry::parse(entry);
    selection.yearFolder = gb::removeSpaces(BrowseIndex::yearOfCardPath(listed.path));

    RecordFile index;
    if (selection.yearFolder.isEmpty() ||
        !index.open(m_library.indexDatabasePath(selection.yearFolder, m_key)))
        return selection;
    const std::optional<qint64> id = findIndexRecord(index, selection, recordId);
    if (!id)
        return selection;
    selection.recordId = *id;
    // The header fields come from the index record as it is now, not from the listed entry, and
    // locate matches the card file against them.
    const IndexEntry::Parts record = IndexEntry::parse(index.row(*id)->value(0));
    index.close();
    selection.indexed = true;
    selection.title = gb::removeSpaces(record.title);
    selection.region = record.region;
    selection.category = record.category;
    selection.number = record.number;
    selection.cardFile = InfoLibrary::hostName(record.path);
    // An index entry can come from elsewhere (a restored backup): never rewrite a file outside the library.
    if (!m_library.contains(selection.cardFile))
        return selection;

    CardLocator file;
    CardSpan span;
    if (!locate(m_library, file, selection, &span).outcome.ok())
        return selection;
    // A short read leaves the selection unlocated and the content empty.
    const QByteArray card = file.read(span.start, span.recordLength());
    if (card.size() != span.recordLength())
        return selection;
    selection.located = true;
    selection.position = span.position;
    // The header is kept out of the shown text, and a first repeat of the header followed by CR-LF
    // in the content is cut as well: header size plus 2 bytes. With a 10-byte header repeated at
    // offset 0, bytes 0 to 11 go.
    const QByteArray header = card.left(span.headerLength);
    QByteArray shown = card.mid(span.headerLength);
    const qsizetype repeated = gb::indexOf(shown, header + gb::kCrLf);
    if (repeated >= 0)
        shown.remove(repeated, header.size() + 2);
    *content = shown;
    return selection;
}

QString CardFileEditor::notInFileMessage(const BrowserSelection& selection)
{
    return QStringLiteral("卡片文件中找不到编号为") + gb::decode(selection.number) +
           QStringLiteral("的这张卡片，它已不在索引所指的位置，未作改动。请用“jcxh check”检查信息库。");
}

// Checks in order: located selection, lock, content rules, card file is a plain file; each refusal
// or failure returns before anything is written. The splice replaces span.start up to span.end - 2
// with the card's current header and the new content, so the span's last two bytes stay.
CardEdit CardFileEditor::modify(BrowserSelection& selection, const QByteArray& content) const
{
    if (!selection.located)
        return edit(Outcome::refused());
    // The lock is held until the function returns, covering the find and the splice.
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld())
        return edit(Outcome::failure(kStepLock, gb::decode(lock.message())));
    if (const auto problem = fieldrules::problem(fieldrules::Field::Content, content))
        return edit(Outcome::refused(gb::decode(*problem)));
    if (!isCardFile(m_library, selection.cardFile))
        return edit(Outcome::refused());
    // The card as the file holds it now, so that nothing written since the pick is lost.
    CardLocator file;
    CardSpan span;
    if (CardEdit located = locate(m_library, file, selection, &span); !located.outcome.ok())
        return located;
    const QByteArray before = file.read(span.start, span.recordLength());
    if (before.size() != span.recordLength())
        return unreadable(file);
    const CardLocator::Spliced spliced =
        file.splice(m_library.files(), selection.cardFile, span.start, span.end - 2,
                    before.left(span.headerLength) + content, false);
    CardEdit result = written(spliced);
    if (result.outcome.ok()) {
        // previousCard is the whole card as read just before this write, header included, and is
        // what undo splices back.
        selection.previousCard = before;
        selection.position = span.position;
        result.outcome.message = QStringLiteral("已修改。");
    }
    return result;
}

// Splices previousCard over the card's current span, found again by header, so a card that moved
// within the file is still found. previousCard is cleared on success, so a second undo is refused
// silently.
CardEdit CardFileEditor::undo(BrowserSelection& selection) const
{
    if (selection.cardFile.isEmpty() || selection.previousCard.isEmpty())
        return edit(Outcome::refused());
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld())
        return edit(Outcome::failure(kStepLock, gb::decode(lock.message())));
    if (!isCardFile(m_library, selection.cardFile))
        return edit(Outcome::refused());
    // Only this card goes back; cards filed, changed or deleted since stay as they are now.
    CardLocator file;
    CardSpan span;
    if (CardEdit located = locate(m_library, file, selection, &span); !located.outcome.ok())
        return located;
    CardEdit result = written(file.splice(m_library.files(), selection.cardFile, span.start, span.end - 2,
                                          selection.previousCard, false));
    if (result.outcome.ok()) {
        selection.previousCard.clear();
        result.outcome.message = QStringLiteral("如没有改变过标题选择，已把最近一次修改撤消。");
    }
    return result;
}

// Runs in three phases: check the card file and read the card, delete the index record with the
// removal noted, then splice the card out.
CardEdit CardFileEditor::remove(const BrowserSelection& selection) const
{
    if (selection.yearFolder.isEmpty())
        return edit(Outcome::refused());
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld())
        return edit(Outcome::failure(kStepLock, gb::decode(lock.message())));
    // The card as the file holds it now, so the removal can be noted before anything changes. A file that
    // is there but does not hold the card is refused: removing the entry alone would leave its card to
    // come back with the next repair.
    CardLocator file;
    CardSpan span;
    QByteArray card;
    // A card file outside the library is never opened: if it exists the removal is refused, and if
    // it does not, only the index record is deleted.
    const bool inLibrary = m_library.files().relative(selection.cardFile).has_value();
    const QFileInfo named(selection.cardFile);
    const bool fileThere =
        !selection.cardFile.isEmpty() &&
        (inLibrary ? confined::kindOf(m_library.files(), selection.cardFile) != confined::Kind::Missing
                   : named.exists() || named.isSymLink());
    if (fileThere) {
        if (!inLibrary)
            return edit(Outcome::refused(notInFileMessage(selection)));
        if (CardEdit located = locate(m_library, file, selection, &span); !located.outcome.ok())
            return located;
        card = file.read(span.start, span.recordLength());
        if (card.size() != span.recordLength())
            return unreadable(file);
    }
    const QString indexPath = m_library.indexDatabasePath(selection.yearFolder, m_key);
    WriteIntent intent(m_library);
    {
        RecordFile index;
        if (!index.open(indexPath)) {
            // No index at all: nothing lists the card. One that will not open must not pass in silence.
            if (confined::kindOf(m_library.files(), indexPath) == confined::Kind::Missing)
                return edit(Outcome::refused());
            return edit(Outcome::failure(
                kStepIndex, QStringLiteral("索引无法打开，未作改动：") +
                                m_library.files().relative(indexPath).value_or(indexPath) +
                                QStringLiteral("（") + index.lastError() + QStringLiteral("）")));
        }
        const std::optional<qint64> id = findIndexRecord(index, selection, selection.recordId);
        if (!id)
            return edit(Outcome::refused());
        // Noted first, so that a kill after the index record went still takes the card out: no card is
        // left without its entry, and none comes back.
        QString error;
        const std::optional<RecordFile::Row> row = index.row(*id);
        // The removal is noted only when there is a card to splice out; without a card file just
        // the index record goes.
        if (fileThere && row &&
            !intent.record({{selection.cardFile, -1, indexPath, row->value(0), card}}, &error))
            return edit(
                Outcome::failure(QStringLiteral("记下要删除的卡片"), QStringLiteral("未能删除：") + error));
        // On failure the note is cleared before the error returns, and the card file is left
        // untouched.
        if (!index.markDeleted(*id) || !index.pack()) {
            intent.clear();
            return edit(Outcome::failure(QStringLiteral("删除索引记录"),
                                         QStringLiteral("索引记录未能删除：") + index.lastError()));
        }
    }
    if (!fileThere)
        return edit(Outcome::done());
    // Unlike modify and undo, the splice runs to span.end and writes nothing in place of the card.
    const CardEdit spliced =
        written(file.splice(m_library.files(), selection.cardFile, span.start, span.end, {}, true));
    // A failed rewrite leaves the note, so the next writer takes the card out.
    if (spliced.outcome.ok())
        intent.clear();
    return spliced;
}
