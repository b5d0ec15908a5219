/*
 * Builds and reads the GB18030 card and copy records. Formatting joins a card's six fields with a
 * field mark and closes them with a terminator. Reading cuts text into records, then cuts each
 * record into up to six fields at its first five marks. Card files are cut by scanCardRecords,
 * which walks whole characters with gb::charLength so that a mark's byte pair lying across two
 * characters is never taken for a mark; splitCardText and parseCardFile build on it. Copy files
 * are cut with gb::split at their own terminator instead.
 */
#include "library/CardFormat.h"

#include "library/GbText.h"

#include <cstring>

namespace {

// The field order is title, region, category, year, number, content. The number is passed
// separately so that appendCardRecord can write one that the card itself does not hold yet.
void appendJoined(QByteArray& out, const InfoCard& card, QByteArrayView title, QByteArrayView number,
                  const char* mark, const char* end)
{
    gb::appendPieces(out, {title, mark, card.region, mark, card.category, mark, card.year, mark, number, mark,
                           card.content, end});
}

QByteArray join(const InfoCard& card, const QByteArray& title, const char* mark, const char* end)
{
    QByteArray out;
    appendJoined(out, card, title, card.number, mark, end);
    return out;
}

} // namespace

RecordFieldViews splitRecordFieldViews(QByteArrayView record, QByteArrayView mark)
{
    // One walk over the characters of the first five fields; the content after them is not looked at.
    RecordFieldViews fields;
    const char* data = record.data();
    const qsizetype size = record.size();
    qsizetype start = 0;
    // The loop stops after five marks, so any later mark stays inside the sixth field. A mark
    // whose bytes would run past the end is not matched. Stepping by whole characters keeps a byte
    // pair that spans two characters from counting as a mark.
    for (qsizetype pos = 0; fields.count < 5 && pos + mark.size() <= size;) {
        if (std::memcmp(data + pos, mark.data(), size_t(mark.size())) == 0) {
            fields.field[fields.count++] = record.sliced(start, pos - start);
            pos += mark.size();
            start = pos;
        } else {
            pos += gb::charLength(data, size, pos);
        }
    }
    // The text after the last mark found becomes the final field. A record with no mark therefore
    // gives one field holding all of it, and an empty record gives one empty field.
    fields.field[fields.count++] = record.sliced(start);
    return fields;
}

QList<QByteArray> splitRecordFields(const QByteArray& record, const QByteArray& mark)
{
    const RecordFieldViews views = splitRecordFieldViews(record, mark);
    QList<QByteArray> fields;
    fields.reserve(views.count);
    for (int i = 0; i < views.count; ++i)
        fields.append(record.mid(views.field[i].data() - record.constData(), views.field[i].size()));
    return fields;
}

QByteArrayView CardRecordSpan::field(const QByteArray& text, int i) const
{
    // With fewer than five marks, field number marks runs to the record's end and later fields are
    // empty. For example, with marks == 2, field 1 is mark[0]+2..mark[1], field 2 is
    // mark[1]+2..end, and field 3 is empty.
    if (i > marks)
        return {};
    // The +2 skips the two bytes of the mark itself.
    const qsizetype from = i == 0 ? start : mark[i - 1] + 2;
    const qsizetype to = i < marks ? mark[i] : end;
    return QByteArrayView(text.constData() + from, to - from);
}

qsizetype scanCardRecords(const QByteArray& text, const std::function<void(const CardRecordSpan&)>& visit)
{
    const auto* data = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype size = text.size();
    CardRecordSpan span;
    qsizetype pos = 0;
    while (pos < size) {
        // Until the fifth mark, every character is decoded in turn. The A1 A8 pair is recorded as
        // a field mark, and the terminator closes the record early.
        if (span.marks < 5) {
            const qsizetype length = gb::charLength(reinterpret_cast<const char*>(data), size, pos);
            if (length == 2 && data[pos] == 0xA1) {
                if (data[pos + 1] == 0xF3) {
                    span.end = pos;
                    visit(span);
                    span = CardRecordSpan();
                    span.start = pos + 2;
                } else if (data[pos + 1] == 0xA8) {
                    span.mark[span.marks++] = pos;
                }
            }
            pos += length;
            continue;
        }
        // Past the fifth mark only "◇" counts: find its bytes, then make sure a character starts there.
        qsizetype end = -1;
        for (qsizetype from = pos + 1; from < size;) {
            const void* hit = memchr(data + from, 0xF3, size_t(size - from));
            if (!hit)
                break;
            const qsizetype at = static_cast<const unsigned char*>(hit) - data;
            if (data[at - 1] == 0xA1) {
                end = at - 1;
                break;
            }
            from = at + 1;
        }
        // With no terminator after the fifth mark, the unfinished record from span.start onward is
        // the tail.
        if (end < 0)
            break;
        // Two bytes below 0x30 in a row (a line break) end a character whatever came before them, so the
        // walk to the hit starts after the last line break found with memrchr (any such pair would do).
        qsizetype from = pos;
        for (qsizetype limit = end; limit > pos + 1;) {
            const void* hit = memrchr(data + pos + 1, '\n', size_t(limit - pos - 1));
            if (!hit)
                break;
            const qsizetype q = static_cast<const unsigned char*>(hit) - data;
            if (data[q - 1] < 0x30) {
                from = q + 1;
                break;
            }
            limit = q;
        }
        // The walk from that safe start shows whether the hit begins a character. If the walk
        // steps over it, the hit's A1 was a trail byte, and the search resumes from where the walk
        // stopped.
        while (from < end)
            from += gb::charLength(reinterpret_cast<const char*>(data), size, from);
        if (from == end) {
            span.end = end;
            visit(span);
            span = CardRecordSpan();
            span.start = end + 2;
            pos = end + 2;
        } else {
            pos = from;
        }
    }
    // This equals text.size() when the text ends exactly with a terminator.
    return span.start;
}

namespace {

QList<ParsedRecord> parseRecords(QList<QByteArray> pieces, const QByteArray& mark)
{
    QList<ParsedRecord> records;
    // A last piece that is empty or only white space is dropped, so a file ending in its
    // terminator gives no empty record.
    if (!pieces.isEmpty() && pieces.last().trimmed().isEmpty())
        pieces.removeLast();
    for (const QByteArray& piece : pieces)
        records.append({splitRecordFields(piece, mark), piece});
    return records;
}

} // namespace

InfoCard ParsedRecord::card() const
{
    // Fields that are missing come out empty through value().
    return {fields.value(0), fields.value(1), fields.value(2),
            fields.value(3), fields.value(4), fields.value(5)};
}

QByteArray formatCardRecord(const InfoCard& card)
{
    // The card record stores the title with its spaces removed, while the copy record below keeps
    // the title as typed.
    return join(card, gb::removeSpaces(card.title), gb::kFieldMark, gb::kCardEnd);
}

void appendCardRecord(QByteArray& out, const InfoCard& card, QByteArrayView number)
{
    appendJoined(out, card, gb::removeSpaces(card.title), number, gb::kFieldMark, gb::kCardEnd);
}

QByteArray formatCopyRecord(const InfoCard& card)
{
    return join(card, card.title, gb::kCopyFieldMark, gb::kCopyEnd);
}

QList<QByteArray> splitCardText(const QByteArray& text)
{
    QList<QByteArray> pieces;
    const qsizetype tail = scanCardRecords(text, [&](const CardRecordSpan& span) {
        // Each piece is copied from a record's start up to its terminator, so joining the pieces
        // with the terminator gives the text back.
        pieces.append(text.mid(span.start, span.end - span.start));
    });
    pieces.append(text.mid(tail));
    return pieces;
}

QList<ParsedRecord> parseCardFile(const QByteArray& text)
{
    return parseRecords(splitCardText(text), gb::kFieldMark);
}

QList<ParsedRecord> parseCopyFile(const QByteArray& text)
{
    return parseRecords(gb::split(text, gb::kCopyEnd), gb::kCopyFieldMark);
}

QByteArray displayCardRecord(const QByteArray& raw)
{
    return gb::replaceFirst(raw, gb::kFieldMark, "/", 5);
}
