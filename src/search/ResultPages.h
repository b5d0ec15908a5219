#pragma once

#include <QByteArray>
#include <QList>
#include <array>

// The nine result pages as byte texts: first-fit placement under the page limit, the ninth-page
// limit that ends an overfull search, and the not-found text.
class ResultPages final
{
public:
    static constexpr int kCount = 9;
    static constexpr qsizetype kPageLimit = 32000;
    static constexpr qsizetype kNinthLimit = 25000;

    static QByteArray tabCaption(int index); // 0-based: "查到有↑", "续 2" ... "到最后"
    static QByteArray notice();
    // The not-found text, naming the years and regions the search was limited to, since a year box
    // that still holds this year is the likelier cause than the keywords.
    static QByteArray notFoundText(const QList<QByteArray>& years, const QList<QByteArray>& regions);

    void clear();
    // Appends CR LF, hit and CR LF to the first page with room. With no room a hit of a one-keyword
    // search is dropped; one of a two-keyword search goes to page 9 with the notice.
    void place(const QByteArray& hit, bool bothKeywords);
    // Whether page 9 has passed its limit; if so the notice is appended and the search must end.
    bool endsSearch();
    // After the scan: the not-found text on an empty page 1.
    void finish(const QList<QByteArray>& years, const QList<QByteArray>& regions);
    // After a stopped scan: the hits placed so far stay, each whole, and a line after the last of them
    // (or page 1 alone) says the search was stopped, so a short list is not read as all there is.
    void stop();
    static QByteArray stoppedNotice();
    static QByteArray stoppedEmptyText();
    bool foundNothing() const { return m_foundNothing; }

    const QByteArray& page(int index) const { return m_pages[size_t(index)]; }
    qsizetype length(int index) const { return m_pages[size_t(index)].size(); }
    void setPage(int index, const QByteArray& text) { m_pages[size_t(index)] = text; }

private:
    std::array<QByteArray, kCount> m_pages;
    bool m_foundNothing = false;
};
