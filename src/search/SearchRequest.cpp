#include "search/SearchRequest.h"

#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/InfoLibrary.h"

namespace searchText {
QByteArray noCategoryMessage()
{
    return gb::u8("分类项目未被选中，点击想选择的项目，使选择项文本颜色变深。");
}
QByteArray noKeywordMessage()
{
    return gb::u8("请在上方填妥查询关键词，2格中至少填1格。");
}
QByteArray keywordBoundHint()
{
    return gb::u8("至多100字");
}
QByteArray keywordTooLongMessage()
{
    return gb::u8("查询关键词每格至多100个中文字（200个字节），请改短后再查询。");
}
QByteArray tooManyCategoriesMessage()
{
    return gb::u8("最多只能选择5项分类，最近一次选择无效。");
}
} // namespace searchText

QList<QByteArray> splitItems(const QByteArray& boxText)
{
    QList<QByteArray> items;
    if (boxText.isEmpty())
        return items;
    for (const QByteArray& item : gb::split(boxText, gb::kFullWidthComma)) {
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

QList<QByteArray> rememberedYears(const QString& programFolder)
{
    return HistoryLists(InfoLibrary(programFolder).historyPath()).stored(HistoryLists::Kind::Year);
}

namespace {

SearchCheck refused(const QByteArray& message)
{
    SearchCheck check;
    check.message = message;
    return check;
}

// A multi-mode name: a custom category's display name gives its code, any other name is its own key.
QByteArray keyForName(const QByteArray& name, const CategoryCatalog& catalog)
{
    for (const CategoryCatalog::CustomCategory& custom : catalog.customCategories()) {
        if (gb::removeSpaces(gb::leftBytes(custom.nameField, 4)) == name)
            return gb::removeSpaces(custom.code);
    }
    return name;
}

} // namespace

SearchCheck checkSearchRequest(const SearchForm& form, const CategoryCatalog& catalog,
                               const std::function<QList<QByteArray>()>& rememberedYears)
{
    const bool noKeyword = form.keyword1.isEmpty() && form.keyword2.isEmpty();
    SearchRequest request;
    request.multi = form.multi;
    if (!form.multi) {
        if (form.highlightedEntry.isEmpty())
            return refused(searchText::noCategoryMessage());
        if (noKeyword)
            return refused(searchText::noKeywordMessage());
        // A custom entry whose record is gone yields no key and so no cards.
        if (const auto resolved = catalog.resolve(form.highlightedEntry))
            request.categoryKeys.append(resolved->key);
    } else {
        const QByteArray names = gb::removeSpaces(form.selectedCategories);
        if (names.size() < 4)
            return refused(searchText::noCategoryMessage());
        for (const QByteArray& name : splitItems(names))
            request.categoryKeys.append(keyForName(name, catalog));
        if (noKeyword)
            return refused(searchText::noKeywordMessage());
    }

    if (form.keyword1.size() > searchText::kKeywordBytes || form.keyword2.size() > searchText::kKeywordBytes)
        return refused(searchText::keywordTooLongMessage());

    // Keys and years become folder names: a value that could leave its folder is refused.
    for (const QByteArray& key : request.categoryKeys) {
        if (const auto message = unsafeNameMessage(key, "分类目录"))
            return refused(*message);
    }
    const QByteArray years = gb::removeSpaces(form.years);
    if (!years.isEmpty()) {
        request.yearItems = splitItems(years);
        for (const QByteArray& year : request.yearItems) {
            if (const auto message = unsafeNameMessage(year, "年限或年份"))
                return refused(*message);
        }
    } else if (rememberedYears) {
        // A damaged history entry is passed over rather than blocking every search.
        for (const QByteArray& year : rememberedYears()) {
            if (!year.isEmpty() && !unsafeNameMessage(year, "年限或年份"))
                request.yearItems.append(year);
        }
    }
    request.regionItems = splitItems(gb::removeSpaces(form.regions));
    request.keyword1 = gb::removeSpaces(form.keyword1);
    request.keyword2 = gb::removeSpaces(form.keyword2);

    SearchCheck check;
    check.ok = true;
    check.request = std::move(request);
    return check;
}
