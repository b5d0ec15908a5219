/*
 * Keeps the remembered years and regions in a record file at m_path: a year row sets field 0, a
 * region row leaves field 0 empty and sets field 1. Each method opens its own RecordFile.
 * rememberAll reads every stored value first, then appends the missing ones inside one
 * transaction. removeFirst marks one row deleted and then packs the file.
 */
#include "library/HistoryLists.h"

#include "library/GbText.h"
#include "library/RecordStore.h"

#include <QSet>

HistoryLists::HistoryLists(QString databasePath) : m_path(std::move(databasePath)) {}

bool HistoryLists::remember(const QByteArray& year, const QByteArray& region)
{
    return rememberAll({{year, region}});
}

bool HistoryLists::rememberAll(const QList<std::pair<QByteArray, QByteArray>>& pairs)
{
    // An empty list succeeds without opening the file.
    if (pairs.isEmpty())
        return true;
    RecordFile file;
    if (!file.open(m_path))
        return false;
    QSet<QByteArray> years;
    QSet<QByteArray> regions;
    // Stored values are collected with spaces removed, so "20 24" on file counts as "2024" already
    // remembered.
    file.forEach([&](const RecordFile::Row& row) {
        years.insert(gb::removeSpaces(row.value(0)));
        regions.insert(gb::removeSpaces(row.value(1)));
        return true;
    });
    // The transaction starts after the read, so only the appended rows are committed together.
    RecordTransaction transaction(file);
    bool ok = true;
    // An import hands the same few values thousands of times: each is cleaned and looked up once.
    QSet<QByteArray> seenYears;
    QSet<QByteArray> seenRegions;
    for (const auto& [year, region] : pairs) {
        // seenYears keys on the raw value, so spellings differing only in spaces are each cleaned
        // once and then caught by the years set.
        if (!seenYears.contains(year)) {
            seenYears.insert(year);
            const QByteArray yearValue = gb::removeSpaces(year);
            if (!years.contains(yearValue)) {
                // append is called before ok is read, so later rows are still written after one
                // fails, and ok stays false from then on.
                ok = file.append({yearValue}) != 0 && ok;
                years.insert(yearValue);
            }
        }
        if (!seenRegions.contains(region)) {
            seenRegions.insert(region);
            const QByteArray regionValue = gb::removeSpaces(region);
            if (!regions.contains(regionValue)) {
                ok = file.append({QByteArray(), regionValue}) != 0 && ok;
                regions.insert(regionValue);
            }
        }
    }
    // commit runs first, so it happens even when an append failed.
    return transaction.commit() && ok;
}

QList<QByteArray> HistoryLists::distinct(Kind kind) const
{
    QList<QByteArray> values;
    for (const QByteArray& stored : stored(kind)) {
        // Regions come back stripped; years keep their stored spaces but are still compared
        // stripped, so "2024" followed by "20 24" keeps only "2024".
        const QByteArray value = kind == Kind::Region ? gb::removeSpaces(stored) : stored;
        bool seen = false;
        for (const QByteArray& listed : values)
            seen = seen || gb::removeSpaces(listed) == gb::removeSpaces(value);
        // A region made only of spaces strips to empty and is dropped.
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
        // int(kind) selects field 0 for Year and field 1 for Region.
        const QByteArray value = row.value(int(kind));
        if (!value.isEmpty())
            values.append(value);
        return true;
    });
    return values;
}

Outcome HistoryLists::removeFirst(Kind kind, const QByteArray& value)
{
    const auto failed = [](const QString& step, const QString& cause) {
        return Outcome::failure(step, QStringLiteral("历史记录未能删除：") + cause);
    };
    RecordFile file;
    if (!file.open(m_path))
        return failed(QStringLiteral("打开历史记录"), file.lastError());
    const QByteArray wanted = gb::removeSpaces(value);
    std::optional<qint64> found;
    file.forEach([&](const RecordFile::Row& row) {
        if (gb::removeSpaces(row.value(int(kind))) == wanted)
            found = row.id;
        // Returning false once a match is recorded ends the walk at the first match.
        return !found;
    });
    // No match is a failure only when the read itself failed; otherwise it is a plain refusal.
    if (!found)
        return file.readFailed() ? failed(QStringLiteral("读取历史记录"), file.lastError())
                                 : Outcome::refused();
    // pack is skipped when marking the row fails.
    if (!file.markDeleted(*found) || !file.pack())
        return failed(QStringLiteral("写入历史记录"), file.lastError());
    return Outcome::done();
}
