#pragma once

#include <QtGlobal>
#include <functional>

// The progress bar during a search (0 to 100): 2 at the start, then in proportion to the files of the
// scope scanned, counted by the listing before the scan; 100 only when the search has ended.
class SearchProgress final
{
public:
    using Sink = std::function<void(int)>;

    explicit SearchProgress(Sink sink = {}) : m_sink(std::move(sink)) {}

    void start(); // the bar goes to 0, then 2
    void setScope(qsizetype files);
    void fileScanned();
    void finish(); // 100

    int value() const { return m_value; }
    qsizetype scanned() const { return m_scanned; }

    static constexpr int kStart = 2;
    // The scan itself never shows 100, so a full bar always means the search is over.
    static constexpr int kScanEnd = 99;

private:
    void set(int value);

    Sink m_sink;
    int m_value = 0;
    qsizetype m_scope = 0;
    qsizetype m_scanned = 0;
};
