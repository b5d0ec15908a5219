/*
 * Holds the search bar's value from 0 to 100 and passes each change to the sink. start() resets
 * it, setScope() sets the file count and fileScanned() moves it toward kScanEnd.
 */
#include "search/SearchProgress.h"

#include <algorithm>

void SearchProgress::set(int value)
{
    value = std::clamp(value, 0, 100);
    if (value == m_value)
        return;
    m_value = value;
    if (m_sink)
        m_sink(m_value);
}

void SearchProgress::start()
{
    m_scope = 0;
    m_scanned = 0;
    // -1 makes set(0) differ, so the sink always sees the 0.
    m_value = -1;
    set(0);
    set(kStart);
}

void SearchProgress::setScope(qsizetype files)
{
    m_scope = files;
    m_scanned = 0;
}

void SearchProgress::fileScanned()
{
    ++m_scanned;
    if (m_scope <= 0)
        return;
    const qsizetype done = std::min(m_scanned, m_scope);
    set(kStart + int(qint64(kScanEnd - kStart) * done / m_scope));
}

void SearchProgress::finish()
{
    set(100);
}
