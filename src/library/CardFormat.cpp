#include "library/CardFormat.h"

#include "library/GbText.h"

namespace {

QByteArray join(const InfoCard& card, const QByteArray& title, const char* mark, const char* end)
{
    QByteArray out;
    out.reserve(card.content.size() + 128);
    out += title + mark + card.region + mark + card.category + mark + card.year + mark + card.number + mark +
           card.content + end;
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

namespace {

QList<ParsedRecord> parseRecords(const QByteArray& text, const QByteArray& end, const QByteArray& mark)
{
    QList<ParsedRecord> records;
    QList<QByteArray> pieces = gb::split(text, end);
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

QList<ParsedRecord> parseCardFile(const QByteArray& text)
{
    return parseRecords(text, gb::kCardEnd, gb::kFieldMark);
}

QList<ParsedRecord> parseCopyFile(const QByteArray& text)
{
    return parseRecords(text, gb::kCopyEnd, gb::kCopyFieldMark);
}

QByteArray displayCardRecord(const QByteArray& raw)
{
    return gb::replaceFirst(raw, gb::kFieldMark, "/", 5);
}
