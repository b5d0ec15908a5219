#pragma once

#include <QByteArray>
#include <QList>

// "查几年": turns the start year in the year box into a run of consecutive years.
namespace YearRange {

inline const QList<QByteArray>& items()
{
    static const QList<QByteArray> list = {"2", "3", "4", "6", "8", "10"};
    return list;
}
// The year box after item is selected (unchanged when it holds no usable start year).
QByteArray expand(const QByteArray& yearBox, const QByteArray& item);

} // namespace YearRange

// The "浏览" pickers over the remembered years and regions.
namespace HistoryPick {

// The picker's list from the stored values in record order: no empty value, each value once.
QList<QByteArray> listValues(const QList<QByteArray>& stored);
// The box after a click on item: single picks replace it, multiple picks add the item and "，".
QByteArray take(const QByteArray& box, const QByteArray& item, bool multiple);
QByteArray yearCaption();
QByteArray regionCaption();

} // namespace HistoryPick
