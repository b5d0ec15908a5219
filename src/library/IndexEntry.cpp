#include "library/IndexEntry.h"

#include "library/GbText.h"

namespace IndexEntry {

QByteArray build(const QByteArray& title, const QByteArray& region, const QByteArray& category,
                 const QByteArray& number, const QByteArray& path)
{
    // One allocation: an import builds an entry per card.
    QByteArray entry;
    gb::appendPieces(entry, {title, "&", region, "&", category, "&", number, "&", path});
    return entry;
}

Parts parse(const QByteArray& entry)
{
    Parts parts;
    const QList<QByteArray> pieces = entry.split('&'); // '&' is never part of a multi-byte character
    parts.partCount = int(pieces.size());
    QByteArray* slots[] = {&parts.title, &parts.region, &parts.category, &parts.number};
    for (int i = 0; i < 4 && i < pieces.size(); ++i)
        *slots[i] = pieces[i];
    if (pieces.size() > 4)
        parts.path = pieces.mid(4).join('&');
    return parts;
}

namespace {

// The part after the index-th "&", up to the next, looked at in place; none when the entry has fewer.
std::optional<QByteArrayView> partAt(const QByteArray& entry, int index)
{
    qsizetype start = 0;
    for (int mark = 0; mark < index; ++mark) {
        start = entry.indexOf('&', start);
        if (start < 0)
            return std::nullopt;
        ++start;
    }
    qsizetype end = entry.indexOf('&', start);
    if (end < 0)
        end = entry.size();
    return QByteArrayView(entry).sliced(start, end - start);
}

} // namespace

std::optional<QByteArrayView> regionOf(const QByteArray& entry)
{
    return partAt(entry, 1);
}

std::optional<qint64> cardNumberOf(const QByteArray& entry)
{
    // Read in place: every record an import appends passes through here.
    if (gb::isBlank(entry))
        return std::nullopt;
    const std::optional<QByteArrayView> number = partAt(entry, 3);
    return number ? gb::numericValue(QByteArray::fromRawData(number->data(), number->size())) : 0;
}

qint64 fileNumberOf(const QByteArray& entry)
{
    if (entry.size() < 11)
        return 0;
    return gb::numericValue(entry.right(11).left(7));
}

} // namespace IndexEntry
