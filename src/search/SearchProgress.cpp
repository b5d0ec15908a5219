#include "search/SearchProgress.h"

#include <algorithm>
#include <cmath>

double SearchProgress::step(int categoryCount, int count)
{
    // A first file without pieces counts as one piece rather than dividing by zero.
    const double raw = 10.0 / std::max(1, categoryCount) / std::max(1, count);
    return std::round(raw * 10000.0) / 10000.0;
}

void SearchProgress::set(int value)
{
    value = std::clamp(value, 0, 100);
    if (value == m_value)
        return;
    m_value = value;
    if (m_sink)
        m_sink(m_value);
}

void SearchProgress::advance()
{
    set(m_value + 1);
}

void SearchProgress::start(int categoryCount)
{
    m_categories = std::max(1, categoryCount);
    m_value = -1;
    set(0);
    set(2);
}

void SearchProgress::fileRead(bool firstOfPattern, int pieces)
{
    if (firstOfPattern) {
        m_fileStep = step(m_categories, pieces);
        m_fileSum = 0;
        m_recordStep = m_fileStep;
        m_recordSum = 0;
        return;
    }
    m_fileSum += m_fileStep;
    if (m_fileSum > 1)
        advance();
}

void SearchProgress::recordsMatched(int count)
{
    for (int i = 0; i < count && m_value < 100; ++i) {
        m_recordSum += m_recordStep;
        if (m_recordSum > 1)
            advance();
    }
}

void SearchProgress::finish()
{
    set(100);
}
