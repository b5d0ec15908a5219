#pragma once

#include <functional>

// The progress bar during a search (0 to 100). Files of one listing pattern advance it by a step
// taken from the first file's piece count; matched records advance it by a step taken from the
// number of records. Every step is divided again by the number of categories in multi mode.
class SearchProgress final
{
public:
    using Sink = std::function<void(int)>;

    explicit SearchProgress(Sink sink = {}) : m_sink(std::move(sink)) {}

    void start(int categoryCount); // the bar goes to 0, then 2
    // A file of a listing pattern has been read; pieces counts only for the pattern's first file.
    void fileRead(bool firstOfPattern, int pieces);
    // Records are matched as they are read, so the record step comes from the expected record count
    // of the pattern (its first file's pieces) rather than from a collected list.
    void recordsMatched(int count);
    void finish(); // 100

    int value() const { return m_value; }

    static double step(int categoryCount, int count);

private:
    void advance();
    void set(int value);

    Sink m_sink;
    int m_value = 0;
    int m_categories = 1;
    double m_fileStep = 0;
    double m_fileSum = 0;
    double m_recordStep = 0;
    double m_recordSum = 0;
};
