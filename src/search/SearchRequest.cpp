/*
 * Turns a typed SearchForm into a SearchRequest, or refuses it with a message. It splits box text
 * into items, turns category names into keys, and checks categories, keywords, keyword length and
 * folder-safe keys and years, in that order. When the year box is empty, the years come from the
 * history database.
 */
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
    // Empty text gives no items without calling split.
    if (boxText.isEmpty())
        return items;
    for (const QByteArray& item : gb::split(boxText, gb::kFullWidthComma)) {
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

namespace searchForm {
QList<QByteArray> items(const QByteArray& text)
{
    return splitItems(gb::removeSpaces(text));
}

QList<QByteArray> boxNames(const QByteArray& boxText)
{
    const QByteArray names = gb::removeSpaces(boxText);
    // The shortest category name is two Chinese characters.
    if (names.size() < 4)
        return {};
    return splitItems(names);
}
} // namespace searchForm

QList<QByteArray> rememberedYears(const QString& programFolder)
{
    // Opens the history database at the library's history path and reads its year records in
    // stored order.
    return HistoryLists(InfoLibrary(programFolder).historyPath()).stored(HistoryLists::Kind::Year);
}

namespace {

SearchCheck refused(const QByteArray& message)
{
    SearchCheck check;
    check.outcome = Outcome::refused(gb::decode(message));
    return check;
}

// A multi-mode name: a custom category's display name gives its code, any other name is its own key.
QByteArray keyForName(const QByteArray& name, const CategoryCatalog& catalog)
{
    for (const CategoryCatalog::CustomCategory& custom : catalog.customCategories()) {
        // Only the first 4 bytes of the name field, spaces removed, are compared. The first
        // matching custom category wins, and its code, spaces removed, becomes the key.
        if (gb::removeSpaces(gb::leftBytes(custom.nameField, 4)) == name)
            return gb::removeSpaces(custom.code);
    }
    return name;
}

// Items with their spaces removed; an item left empty names nothing.
QList<QByteArray> bareItems(const QList<QByteArray>& items)
{
    QList<QByteArray> bare;
    for (const QByteArray& item : items) {
        if (QByteArray text = gb::removeSpaces(item); !text.isEmpty())
            bare.append(std::move(text));
    }
    return bare;
}

} // namespace

SearchCheck checkSearchRequest(const SearchForm& form, const CategoryCatalog& catalog,
                               const std::function<QList<QByteArray>()>& rememberedYears)
{
    const bool noKeyword = form.keyword1.isEmpty() && form.keyword2.isEmpty();
    SearchRequest request;
    request.multi = form.multi;
    if (!form.multi) {
        // Single mode looks only at the first entry. A missing category is reported before a
        // missing keyword.
        if (form.categories.isEmpty() || form.categories.first().isEmpty())
            return refused(searchText::noCategoryMessage());
        if (noKeyword)
            return refused(searchText::noKeywordMessage());
        // A custom entry whose record is gone yields no key and so no cards.
        if (const auto resolved = catalog.resolve(form.categories.first()))
            request.categoryKeys.append(resolved->key);
    } else {
        for (const QByteArray& name : form.categories) {
            // Names that are only spaces are skipped, and the order of the rest is kept for the
            // scan.
            if (const QByteArray bare = gb::removeSpaces(name); !bare.isEmpty())
                request.categoryKeys.append(keyForName(bare, catalog));
        }
        // Multi mode refuses only after every name is resolved, so any one real name is enough.
        if (request.categoryKeys.isEmpty())
            return refused(searchText::noCategoryMessage());
        if (noKeyword)
            return refused(searchText::noKeywordMessage());
    }

    // Runs after the category and keyword checks, so a missing field is reported before a keyword
    // that is too long.
    if (form.keyword1.size() > searchText::kKeywordBytes || form.keyword2.size() > searchText::kKeywordBytes)
        return refused(searchText::keywordTooLongMessage());

    // Keys and years become folder names: a value that could leave its folder is refused.
    for (const QByteArray& key : request.categoryKeys) {
        if (const auto message = unsafeNameMessage(key, "分类目录"))
            return refused(*message);
    }
    const QList<QByteArray> years = bareItems(form.years);
    if (!years.isEmpty()) {
        // One unsafe typed year refuses the whole search. Remembered years below are filtered one
        // by one instead.
        for (const QByteArray& year : years) {
            if (const auto message = unsafeNameMessage(year, "年限或年份"))
                return refused(*message);
        }
        request.yearItems = years;
    } else if (rememberedYears) {
        // A damaged history entry is passed over rather than blocking every search.
        for (const QByteArray& year : rememberedYears()) {
            if (!year.isEmpty() && !unsafeNameMessage(year, "年限或年份"))
                request.yearItems.append(year);
        }
    }
    // Regions only lose their spaces; they are not checked as folder names.
    request.regionItems = bareItems(form.regions);
    request.keyword1 = gb::removeSpaces(form.keyword1);
    request.keyword2 = gb::removeSpaces(form.keyword2);

    SearchCheck check;
    // The request is set only on success; every refusal returns an empty request.
    check.outcome = Outcome::done();
    check.request = std::move(request);
    return check;
}
