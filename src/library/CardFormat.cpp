#include "library/CardFormat.h"

#include "library/GbText.h"

namespace {

QByteArray join(const InfoCard& card, const QByteArray& title, const char* mark, const char* end)
{
    // Appended piece by piece into one buffer: an import formats every record it files.
    const qsizetype markSize = qsizetype(qstrlen(mark));
    QByteArray out;
    out.reserve(title.size() + card.region.size() + card.category.size() + card.year.size() +
                card.number.size() + card.content.size() + 5 * markSize + qsizetype(qstrlen(end)));
    out.append(title).append(mark).append(card.region).append(mark).append(card.category).append(mark);
    out.append(card.year).append(mark).append(card.number).append(mark).append(card.content).append(end);
    return out;
}

} // namespace

QList<QByteArray> splitRecordFields(const QByteArray& record, const QByteArray& mark)
{
    QList<QByteArray> fields;
    qsizetype start = 0;
    for (int i = 0; i < 5; ++i) {
        const qsizetype hit = gb::indexOf(record, mark, start);
        if (hit < 0)
            break;
        fields.append(record.mid(start, hit - start));
        start = hit + mark.size();
    }
    fields.append(record.mid(start));
    return fields;
}

QByteArrayView CardRecordSpan::field(const QByteArray& text, int i) const
{
    if (i > marks)
        return {};
    const qsizetype from = i == 0 ? start : mark[i - 1] + 2;
    const qsizetype to = i < marks ? mark[i] : end;
    return QByteArrayView(text.constData() + from, to - from);
}

qsizetype scanCardRecords(const QByteArray& text, const std::function<void(const CardRecordSpan&)>& visit)
{
    // The same character walk as gb::indexOf, so "◇" and "〃" count only where a character starts.
    const auto* data = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype size = text.size();
    CardRecordSpan span;
    qsizetype pos = 0;
    while (pos < size) {
        const unsigned char lead = data[pos];
        if (lead < 0x81 || lead == 0xFF || pos + 1 >= size) {
            ++pos;
            continue;
        }
        const unsigned char second = data[pos + 1];
        if (second >= 0x30 && second <= 0x39) {
            pos += pos + 3 < size ? 4 : 1;
            continue;
        }
        if (lead == 0xA1 && second == 0xF3) {
            span.end = pos;
            visit(span);
            span = CardRecordSpan();
            span.start = pos + 2;
        } else if (lead == 0xA1 && second == 0xA8 && span.marks < 5) {
            span.mark[span.marks++] = pos;
        }
        pos += 2;
    }
    return span.start;
}

namespace {

QList<ParsedRecord> parseRecords(QList<QByteArray> pieces, const QByteArray& mark)
{
    QList<ParsedRecord> records;
    if (!pieces.isEmpty() && pieces.last().trimmed().isEmpty())
        pieces.removeLast();
    for (const QByteArray& piece : pieces)
        records.append({splitRecordFields(piece, mark), piece});
    return records;
}

} // namespace

InfoCard ParsedRecord::card() const
{
    return {fields.value(0), fields.value(1), fields.value(2),
            fields.value(3), fields.value(4), fields.value(5)};
}

QByteArray formatCardRecord(const InfoCard& card)
{
    return join(card, gb::removeSpaces(card.title), gb::kFieldMark, gb::kCardEnd);
}

QByteArray formatCopyRecord(const InfoCard& card)
{
    return join(card, card.title, gb::kCopyFieldMark, gb::kCopyEnd);
}

QList<QByteArray> splitCardText(const QByteArray& text)
{
    QList<QByteArray> pieces;
    const qsizetype tail = scanCardRecords(text, [&](const CardRecordSpan& span) {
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
