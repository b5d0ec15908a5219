#pragma once

#include <QList>
#include <QString>

// Where the keywords of a search occur in a result page's text, so the page can mark them. Matched as
// the scan matches: ASCII letters without regard to case, every other character exactly, whole
// characters only.
namespace KeywordHighlights {

struct Range
{
    qsizetype start = 0; // UTF-16 positions in the page's text
    qsizetype length = 0;
    int keyword = 0; // 0 for keyword 1, 1 for keyword 2

    friend bool operator==(const Range&, const Range&) = default;
};

// Every occurrence of each non-empty keyword, keyword 1's first; occurrences of one keyword do not overlap.
QList<Range> find(const QString& text, const QString& keyword1, const QString& keyword2);

} // namespace KeywordHighlights
