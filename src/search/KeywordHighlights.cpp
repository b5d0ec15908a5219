#include "search/KeywordHighlights.h"

namespace KeywordHighlights {

namespace {

// Lower-cases ASCII letters only: a full-width or accented letter must match exactly, as in the scan.
QString foldAscii(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return folded;
}

} // namespace

// Keywords are well-formed text, so a match never starts or ends inside a surrogate pair.
QList<Range> find(const QString& text, const QString& keyword1, const QString& keyword2)
{
    QList<Range> ranges;
    const QString folded = foldAscii(text);
    const QString keywords[] = {foldAscii(keyword1), foldAscii(keyword2)};
    for (int k = 0; k < 2; ++k) {
        const QString& keyword = keywords[k];
        if (keyword.isEmpty())
            continue;
        for (qsizetype at = folded.indexOf(keyword); at >= 0;
             at = folded.indexOf(keyword, at + keyword.size()))
            ranges.append({at, keyword.size(), k});
    }
    return ranges;
}

} // namespace KeywordHighlights
