#include "browse/CardFileEditor.h"

#include "browse/BrowseIndex.h"
#include "library/CardFormat.h"
#include "library/ConfinedFiles.h"
#include "library/GbText.h"
#include "library/IndexEntry.h"
#include "library/LibraryLock.h"
#include "library/RecordStore.h"
#include "library/WriteIntent.h"

namespace {

// Card files stay below 32,000 bytes; the limit only keeps a path named by a damaged index from reading
// a device or a huge file.
constexpr qint64 kMaxCardFileBytes = 16 * 1024 * 1024;

QByteArray readWhole(const InfoLibrary& library, const QString& path, bool* ok)
{
    confined::Read file = confined::readWhole(library.files(), path, kMaxCardFileBytes);
    *ok = file.ok;
    return std::move(file.bytes);
}

bool isCardFile(const InfoLibrary& library, const QString& path)
{
    return confined::kindOf(library.files(), path) == confined::Kind::File;
}

EditOutcome outcome(EditOutcome::Status status, const QByteArray& message = {})
{
    EditOutcome result;
    result.status = status;
    result.message = message;
    return result;
}

QByteArray tailKey(const BrowserSelection& selection)
{
    const IndexEntry::Parts parts = IndexEntry::parse(gb::removeSpaces(selection.entry));
    return '&' + parts.region + '&' + parts.category + '&' + parts.number + '&' + parts.path;
}

} // namespace

CardFileEditor::CardFileEditor(InfoLibrary library, QByteArray categoryKey)
    : m_library(std::move(library)), m_key(std::move(categoryKey))
{
}

QList<QByteArray> CardFileEditor::splitCards(const QByteArray& text)
{
    return gb::split(text, gb::kCardEnd);
}

QByteArray CardFileEditor::joinCards(const QList<QByteArray>& cards)
{
    QByteArray text;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const QByteArray& card = cards[i];
        // Line breaks after the last "◇" are not a card; giving them a "◇" would make one.
        if (card.isEmpty() || (i == cards.size() - 1 && card.trimmed().isEmpty()))
            continue;
        text += card + gb::kCardEnd;
    }
    return text;
}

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
            return false;
        }
        return true;
    });
    return found;
}

int CardFileEditor::findCard(const QList<QByteArray>& cards, const BrowserSelection& selection,
                             qsizetype* headerLength) const
{
    const QByteArray mark(gb::kFieldMark);
    for (int i = 0; i < cards.size(); ++i) {
        const QByteArray& card = cards[i];
        qsizetype start = 0;
        while (start < card.size() && (card[start] == '\r' || card[start] == '\n'))
            ++start;
        // Five marked fields and the content after them; fewer marks leave fewer fields.
        const QList<QByteArray> fields = splitRecordFields(card.mid(start), mark);
        if (fields.size() < 6)
            continue;
        // The number is unique in its index database; the other fields guard against a stray match.
        if (gb::removeSpaces(fields[0]) == selection.title && fields[1] == selection.region &&
            fields[2] == selection.category && gb::removeSpaces(fields[3]) == selection.yearFolder &&
            fields[4] == selection.number) {
            *headerLength = card.size() - fields[5].size();
            return i;
        }
    }
    return -1;
}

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

    bool read = false;
    const QByteArray text = readWhole(m_library, selection.cardFile, &read);
    if (!read)
        return selection;
    selection.snapshot = text;
    const QList<QByteArray> cards = splitCards(text);
    qsizetype headerLength = 0;
    const int found = findCard(cards, selection, &headerLength);
    if (found < 0)
        return selection;
    selection.located = true;
    selection.position = found + 1;
    const QByteArray header = cards[found].left(headerLength);
    QByteArray shown = cards[found].mid(headerLength);
    const qsizetype repeated = gb::indexOf(shown, header + gb::kCrLf);
    if (repeated >= 0)
        shown.remove(repeated, header.size() + 2);
    *content = shown;
    return selection;
}

EditOutcome CardFileEditor::rewrite(const QString& path, const QByteArray& text) const
{
    const QByteArray failed = gb::u8("卡片文件未能写入，原文件保持不变：");
    EditOutcome result;
    QString problem;
    if (!confined::writeWhole(m_library.files(), path, text, &problem)) {
        result.status = EditOutcome::Status::Failed;
        result.message = failed + gb::encode(problem);
        return result;
    }
    result.fileOpened = true;
    result.status = EditOutcome::Status::Done;
    return result;
}

EditOutcome CardFileEditor::modify(BrowserSelection& selection, const QByteArray& content) const
{
    if (!selection.located)
        return outcome(EditOutcome::Status::NotLocated);
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld())
        return outcome(EditOutcome::Status::Failed, lock.message());
    if (gb::contains(content, gb::kCardEnd))
        return outcome(EditOutcome::Status::Refused,
                       gb::u8("信息内容中不可含有“") + gb::kCardEnd + gb::u8("”字符，请删去后再确认修改。"));
    if (!isCardFile(m_library, selection.cardFile))
        return outcome(EditOutcome::Status::NoFile);
    bool read = false;
    const QByteArray before = readWhole(m_library, selection.cardFile, &read);
    if (!read)
        return outcome(EditOutcome::Status::Failed, gb::u8("卡片文件无法读取，未作修改。"));
    // Work on the file as it is now, so that nothing written since the pick is lost.
    QList<QByteArray> cards = splitCards(before);
    qsizetype headerLength = 0;
    const int found = findCard(cards, selection, &headerLength);
    if (found < 0)
        return outcome(EditOutcome::Status::NotLocated);
    cards[found] = cards[found].left(headerLength) + content;
    EditOutcome result = rewrite(selection.cardFile, joinCards(cards));
    if (result.ok()) {
        selection.snapshot = before;
        selection.position = found + 1;
        result.message = gb::u8("已修改。");
    }
    return result;
}

EditOutcome CardFileEditor::undo(BrowserSelection& selection) const
{
    if (selection.cardFile.isEmpty() || selection.snapshot.isEmpty())
        return outcome(EditOutcome::Status::NotLocated);
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld())
        return outcome(EditOutcome::Status::Failed, lock.message());
    if (!isCardFile(m_library, selection.cardFile))
        return outcome(EditOutcome::Status::NoFile);
    EditOutcome result = rewrite(selection.cardFile, selection.snapshot);
    if (result.ok())
        result.message = gb::u8("如没有改变过标题选择，已把最近一次修改撤消。");
    return result;
}

EditOutcome CardFileEditor::remove(const BrowserSelection& selection) const
{
    if (selection.yearFolder.isEmpty())
        return outcome(EditOutcome::Status::NotLocated);
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld())
        return outcome(EditOutcome::Status::Failed, lock.message());
    // The card as the file holds it now, so the removal can be noted before anything changes.
    QList<QByteArray> cards;
    int found = -1;
    if (selection.located && isCardFile(m_library, selection.cardFile)) {
        bool read = false;
        const QByteArray before = readWhole(m_library, selection.cardFile, &read);
        if (read) {
            cards = splitCards(before);
            qsizetype headerLength = 0;
            found = findCard(cards, selection, &headerLength);
        }
    }
    const QString indexPath = m_library.indexDatabasePath(selection.yearFolder, m_key);
    WriteIntent intent(m_library);
    {
        RecordFile index;
        if (!index.open(indexPath))
            return outcome(EditOutcome::Status::NotLocated);
        const std::optional<qint64> id = findIndexRecord(index, selection, selection.recordId);
        if (!id)
            return outcome(EditOutcome::Status::NotLocated);
        // Noted first, so that a kill after the index record went still takes the card out: no card is
        // left without its entry, and none comes back.
        QString error;
        const std::optional<RecordFile::Row> row = index.row(*id);
        if (found >= 0 && row &&
            !intent.record({{selection.cardFile, -1, indexPath, row->value(0), cards[found]}}, &error))
            return outcome(EditOutcome::Status::Failed, gb::u8("未能删除：") + gb::encode(error));
        if (!index.markDeleted(*id) || !index.pack()) {
            intent.clear();
            return outcome(EditOutcome::Status::Failed,
                           gb::u8("索引记录未能删除：") + gb::encode(index.lastError()));
        }
    }
    EditOutcome done = outcome(EditOutcome::Status::Done);
    if (found < 0)
        return done;
    cards.removeAt(found);
    const QByteArray after = joinCards(cards);
    if (after.isEmpty()) {
        QString problem;
        if (!confined::removeFile(m_library.files(), selection.cardFile, &problem))
            return outcome(EditOutcome::Status::Failed, gb::u8("卡片文件未能删除：") + gb::encode(problem));
        intent.clear();
        return done;
    }
    EditOutcome written = rewrite(selection.cardFile, after);
    // A failed rewrite leaves the note, so the next writer takes the card out.
    if (written.ok())
        intent.clear();
    return written.ok() ? done : written;
}
