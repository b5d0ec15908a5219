/*
 * Keeps the nine result pages as byte texts that are filled in page order. clear resets them,
 * place adds each hit, and endsSearch reports when page 9 has grown too large. finish or stop then
 * closes the search, setting the foundNothing flag and writing the closing text.
 */
#include "search/ResultPages.h"

#include "library/GbText.h"

#include <algorithm>

QByteArray ResultPages::tabCaption(int index)
{
    if (index == 0)
        return gb::u8("查到有↑");
    if (index == kCount - 1)
        return gb::u8("到最后");
    // Index 1 gives "续 2".
    return gb::u8("续 ") + QByteArray::number(index + 1);
}

QByteArray ResultPages::notice()
{
    return QByteArray(gb::kCrLf) +
           gb::u8(" ………… 搜索的范围太大，一些信息不能尽显示出来，可缩小查询范围再找。");
}

namespace {

// At most a few items, so that a long remembered-year list does not bury the message.
QByteArray listed(const QList<QByteArray>& items)
{
    // With eight items, the first six are joined and then "等 8 项" is added.
    constexpr qsizetype kShown = 6;
    QByteArray out;
    for (qsizetype i = 0; i < items.size() && i < kShown; ++i)
        out += (i > 0 ? QByteArray(gb::kFullWidthComma) : QByteArray()) + items[i];
    if (items.size() > kShown)
        out += gb::u8("等 ") + QByteArray::number(items.size()) + gb::u8(" 项");
    return out;
}

} // namespace

QByteArray ResultPages::notFoundText(const QList<QByteArray>& years, const QList<QByteArray>& regions)
{
    return gb::u8("未找到相关内容，可调整关键词范围再找（本次只查了年份：") +
           (years.isEmpty() ? gb::u8("无") : listed(years)) + gb::u8("；地区：") +
           (regions.isEmpty() ? gb::u8("不限") : listed(regions)) + gb::u8("。也可调整年份或地区再找）");
}

void ResultPages::clear()
{
    for (QByteArray& page : m_pages)
        page.clear();
    m_foundNothing = false;
}

void ResultPages::place(const QByteArray& hit, bool bothKeywords)
{
    for (QByteArray& page : m_pages) {
        // The strict test leaves the added CR LFs uncounted, so a page can end a few bytes past
        // kPageLimit; the reserve covers that. For example, a page of 31990 bytes still takes a
        // 9-byte hit.
        if (page.size() + hit.size() < kPageLimit) {
            page.reserve(kPageLimit + 16);
            page += gb::kCrLf;
            page += hit;
            page += gb::kCrLf;
            return;
        }
    }
    // A hit of a one-keyword search with no page room is dropped without any notice.
    if (bothKeywords) {
        QByteArray& last = m_pages.back();
        last += gb::kCrLf;
        last += hit;
        last += notice();
    }
}

bool ResultPages::endsSearch()
{
    QByteArray& last = m_pages.back();
    // Each call past the limit appends the notice again, so the caller stops at the first true.
    if (last.size() <= kNinthLimit)
        return false;
    last += gb::kCrLf;
    last += notice();
    return true;
}

void ResultPages::finish(const QList<QByteArray>& years, const QList<QByteArray>& regions)
{
    // First-fit puts the first hit on page 1, so an empty page 1 means every page is empty.
    m_foundNothing = m_pages.front().isEmpty();
    if (m_foundNothing)
        m_pages.front() = notFoundText(years, regions);
}

QByteArray ResultPages::stoppedNotice()
{
    return QByteArray(gb::kCrLf) + gb::u8(" ………… 搜索已停止，以上是停止前查到的信息。");
}

QByteArray ResultPages::stoppedEmptyText()
{
    return gb::u8("搜索已停止，停止前未查到相关内容。");
}

void ResultPages::stop()
{
    m_foundNothing = m_pages.front().isEmpty();
    if (m_foundNothing) {
        m_pages.front() = stoppedEmptyText();
        return;
    }
    // First-fit placement fills the pages in order, so the last page with text holds the latest hits.
    auto last = std::find_if(m_pages.rbegin(), m_pages.rend(),
                             [](const QByteArray& page) { return !page.isEmpty(); });
    *last += stoppedNotice();
}
