#include "library/HistoryLists.h"

#include "library/GbText.h"
#include "library/RecordStore.h"

HistoryLists::HistoryLists(QString databasePath) : m_path(std::move(databasePath)) {}

bool HistoryLists::remember(const QByteArray& year, const QByteArray& region)
{
    RecordFile file;
    if (!file.open(m_path))
        return false;
    const QByteArray yearValue = gb::removeSpaces(year);
    const QByteArray regionValue = gb::removeSpaces(region);
    bool hasYear = false;
    bool hasRegion = false;
    file.forEach([&](const RecordFile::Row& row) {
        hasYear = hasYear || gb::removeSpaces(row.value(0)) == yearValue;
        hasRegion = hasRegion || gb::removeSpaces(row.value(1)) == regionValue;
        return !(hasYear && hasRegion);
    });
    RecordTransaction transaction(file);
    bool ok = true;
    if (!hasYear)
        ok = file.append({yearValue}) != 0;
    if (!hasRegion)
        ok = file.append({QByteArray(), regionValue}) != 0 && ok;
    return transaction.commit() && ok;
}

QList<QByteArray> HistoryLists::distinct(Kind kind) const
{
    QList<QByteArray> values;
    for (const QByteArray& stored : stored(kind)) {
        const QByteArray value = kind == Kind::Region ? gb::removeSpaces(stored) : stored;
        bool seen = false;
        for (const QByteArray& listed : values)
            seen = seen || gb::removeSpaces(listed) == gb::removeSpaces(value);
        if (!value.isEmpty() && !seen)
            values.append(value);
    }
    return values;
}

QList<QByteArray> HistoryLists::stored(Kind kind) const
{
    QList<QByteArray> values;
    RecordFile file;
    if (!file.open(m_path))
        return values;
    file.forEach([&](const RecordFile::Row& row) {
        const QByteArray value = row.value(int(kind));
        if (!value.isEmpty())
            values.append(value);
        return true;
    });
    return values;
}

bool HistoryLists::removeFirst(Kind kind, const QByteArray& value)
{
    RecordFile file;
    if (!file.open(m_path))
        return false;
    const QByteArray wanted = gb::removeSpaces(value);
    std::optional<qint64> found;
    file.forEach([&](const RecordFile::Row& row) {
        if (gb::removeSpaces(row.value(int(kind))) == wanted)
            found = row.id;
        return !found;
    });
    if (!found)
        return false;
    return file.markDeleted(*found) && file.pack();
}
