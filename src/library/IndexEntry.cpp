#include "library/IndexEntry.h"

#include "library/GbText.h"

namespace IndexEntry {

QByteArray build(const QByteArray& title, const QByteArray& region, const QByteArray& category,
                 const QByteArray& number, const QByteArray& path)
{
    return title + '&' + region + '&' + category + '&' + number + '&' + path;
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

std::optional<qint64> cardNumberOf(const QByteArray& entry)
{
    if (gb::removeSpaces(entry).isEmpty())
        return std::nullopt;
    return gb::numericValue(parse(entry).number);
}

qint64 fileNumberOf(const QByteArray& entry)
{
    if (entry.size() < 11)
        return 0;
    return gb::numericValue(entry.right(11).left(7));
}

} // namespace IndexEntry
