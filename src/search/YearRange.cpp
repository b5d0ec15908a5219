/*
 * Expands a start year into a run of consecutive years, and builds the history pickers' lists and
 * box text.
 */
#include "search/YearRange.h"

#include "library/GbText.h"

namespace YearRange {

QByteArray expand(const QByteArray& yearBox, const QByteArray& item)
{
    QByteArray box = yearBox;
    if (box.size() > 4)
        box = gb::leftBytes(box, 4);
    // Only a 4-byte box whose value is above 10 counts as a start year; otherwise the cut box
    // comes back unchanged.
    if (box.size() != 4 || gb::numericValue(box) <= 10)
        return box;
    if (item.isEmpty())
        return {};
    // With box "2020" and item "3", the result is 2020, 2021 and 2022 joined by full-width commas.
    // A count of 1 or less gives "2020" alone.
    const int count = int(gb::numericValue(item));
    const QByteArray start = gb::leftBytes(gb::removeSpaces(box), 4);
    const qint64 year = gb::numericValue(start);
    QByteArray out = start;
    for (int k = 1; k < count; ++k)
        out += gb::kFullWidthComma + QByteArray::number(year + k);
    return out;
}

} // namespace YearRange

namespace HistoryPick {

QList<QByteArray> listValues(const QList<QByteArray>& stored)
{
    QList<QByteArray> values;
    for (const QByteArray& value : stored) {
        if (value.isEmpty())
            continue;
        bool listed = false;
        // A value counts as listed when an earlier kept value, spaces removed, equals it.
        for (const QByteArray& item : values)
            listed = listed || gb::removeSpaces(item) == value;
        if (!listed)
            values.append(value);
    }
    return values;
}

QByteArray take(const QByteArray& box, const QByteArray& item, bool multiple)
{
    return multiple ? box + item + gb::kFullWidthComma : item;
}

QByteArray yearCaption()
{
    return gb::u8("    以前输入过的年限和年份列表（点击选中可自动输入）：");
}

QByteArray regionCaption()
{
    return gb::u8("    以前输入过的地区和单位列表（点击选中可自动输入）：");
}

} // namespace HistoryPick
