/*
 * Serves index rows by position through a small cache of 256-row pages. row turns a position into
 * a page number and an offset. page returns a held page, or evicts the least recently used one
 * once kPagesHeld are held and reads the new one. read fetches rows through RecordFile, starting
 * from the closest known record. The count is taken once, and every read opens its own RecordFile.
 */
#include "browse/IndexPages.h"

#include <algorithm>
#include <limits>

IndexPages::IndexPages(QString path) : m_path(std::move(path))
{
    RecordFile index;
    // If the database cannot be opened, the count stays 0 and the list is empty.
    if (index.open(m_path))
        m_count = index.entryCount();
}

RecordFile::Row IndexPages::row(qint64 position)
{
    if (position < 0 || position >= m_count)
        return {};
    // Example: position 600 is page 2, row 88 (2 × 256 + 88); value() yields an empty row when the
    // page is short.
    const Page& held = page(position / kPageRows);
    return held.rows.value(position % kPageRows);
}

const IndexPages::Page& IndexPages::page(qint64 number)
{
    const auto found = m_pages.find(number);
    if (found != m_pages.end()) {
        // The clock stamp marks the page as recently used; eviction picks the smallest stamp.
        found->second.used = ++m_clock;
        return found->second;
    }
    if (m_pages.size() >= size_t(kPagesHeld)) {
        const auto oldest =
            std::min_element(m_pages.begin(), m_pages.end(),
                             [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        m_pages.erase(oldest);
    }
    const qint64 first = number * kPageRows;
    Page& made = m_pages[number];
    // The last page may be short: with a count of 600, page 2 holds 88 rows.
    made.rows = read(first, int(std::min<qint64>(kPageRows, m_count - first)));
    made.used = ++m_clock;
    return made;
}

QList<RecordFile::Row> IndexPages::read(qint64 first, int size) const
{
    // The nearest known record to start from: the list's ends or a page held, read on from it by key
    // and skipping only the rows between, so that a page next to one held costs just its own rows.
    struct Start
    {
        qint64 id;
        bool forward;
        qint64 skip;
    };
    // By default the read goes forward from the list's start, skipping the rows before first.
    Start start{0, true, first};
    const qint64 fromEnd = m_count - (first + size);
    // Reading backward from the end wins when fewer rows lie after the page than before it.
    // Example: count 1000, first 768, size 232 gives fromEnd 0, so nothing is skipped.
    if (fromEnd < start.skip)
        start = {std::numeric_limits<qint64>::max(), false, fromEnd};
    for (const auto& [number, held] : m_pages) {
        if (held.rows.isEmpty())
            continue;
        const qint64 heldFirst = number * kPageRows;
        const qint64 heldEnd = heldFirst + held.rows.size();
        // A held page ending before first lets the read continue forward after its last id, and
        // one starting after the wanted range lets it go backward before its first id. An id of 0
        // marks a padding row and cannot serve as a start. A candidate replaces the current start
        // only if it skips fewer rows.
        if (heldEnd <= first && first - heldEnd < start.skip && held.rows.last().id > 0)
            start = {held.rows.last().id, true, first - heldEnd};
        else if (heldFirst >= first + size && heldFirst - (first + size) < start.skip &&
                 held.rows.first().id > 0)
            start = {held.rows.first().id, false, heldFirst - (first + size)};
    }
    QList<RecordFile::Row> rows;
    RecordFile index;
    if (index.open(m_path))
        rows = index.entryPage(start.id, start.forward, start.skip, size);
    // A backward read yields rows nearest the start point first, so they are reversed into list
    // order.
    if (!start.forward)
        std::reverse(rows.begin(), rows.end());
    // Records removed since the count was taken leave empty rows, so that positions stay where they are.
    while (rows.size() < size) {
        // Missing rows belong to the far side of the start: at the end when reading forward, at
        // the front when reading backward.
        if (start.forward)
            rows.append(RecordFile::Row{});
        else
            rows.prepend(RecordFile::Row{});
    }
    return rows;
}

// Walks by key 4096 rows at a time, continuing after the last id seen; a short batch means the
// end. Stopping early through visit still returns true.
bool IndexPages::forEach(const std::function<bool(const RecordFile::Row&)>& visit) const
{
    RecordFile index;
    if (!index.open(m_path))
        return false;
    constexpr int kChunk = 4096;
    qint64 after = 0;
    for (;;) {
        const QList<RecordFile::Row> rows = index.entryPage(after, true, 0, kChunk);
        for (const RecordFile::Row& row : rows) {
            if (!visit(row))
                return true;
        }
        if (rows.size() < kChunk)
            return true;
        after = rows.last().id;
    }
}
