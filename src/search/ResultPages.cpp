#include "search/ResultPages.h"

#include "library/GbText.h"

QByteArray ResultPages::tabCaption(int index)
{
    if (index == 0)
        return gb::u8("查到有↑");
    if (index == kCount - 1)
        return gb::u8("到最后");
    return gb::u8("续 ") + QByteArray::number(index + 1);
}

QByteArray ResultPages::notice()
{
    return QByteArray(gb::kCrLf) +
           gb::u8(" ………… 搜索的范围太大，一些信息不能尽显示出来，可缩小查询范围再找。");
}

QByteArray ResultPages::notFoundText()
{
    return gb::u8("未找到相关内容，可调整关键词范围再找");
}

void ResultPages::clear()
{
    for (QByteArray& page : m_pages)
        page.clear();
}

void ResultPages::place(const QByteArray& hit, bool bothKeywords)
{
    for (QByteArray& page : m_pages) {
        if (page.size() + hit.size() < kPageLimit) {
            page.reserve(kPageLimit + 16);
            page += gb::kCrLf;
            page += hit;
            page += gb::kCrLf;
            return;
        }
    }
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
    if (last.size() <= kNinthLimit)
        return false;
    last += gb::kCrLf;
    last += notice();
    return true;
}

void ResultPages::finish()
{
    if (m_pages.front().isEmpty())
        m_pages.front() = notFoundText();
}
