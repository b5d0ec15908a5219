#pragma once

#include "library/CategoryCatalog.h"

#include <QByteArray>
#include <QList>
#include <functional>

// What the scan is asked to do: the category keys in order, the year folders, the region prefixes
// (none: any region) and the two keywords with their spaces removed.
struct SearchRequest
{
    bool multi = false; // multi mode ends an overfull search between categories, single mode between records
    QList<QByteArray> categoryKeys;
    QList<QByteArray> yearItems;
    QList<QByteArray> regionItems;
    QByteArray keyword1;
    QByteArray keyword2;

    bool bothKeywords() const { return !keyword1.isEmpty() && !keyword2.isEmpty(); }
};

// The search panel's contents when "搜索查询" is pressed (GB18030, as typed).
struct SearchForm
{
    bool multi = false;
    QByteArray highlightedEntry;   // single mode: the highlighted list entry, empty when none
    QByteArray selectedCategories; // multi mode: the selected-category box
    QByteArray keyword1;
    QByteArray keyword2;
    QByteArray years;
    QByteArray regions;
};

struct SearchCheck
{
    bool ok = false;
    QByteArray message; // titled "提示", information icon
    SearchRequest request;
};

// Items of a box separated by "，"; empty items (a trailing "，" from the pickers) are skipped, so an
// empty year never names the category folder itself and an empty region never widens the scan.
QList<QByteArray> splitItems(const QByteArray& boxText);

// Runs the request checks in their fixed order. rememberedYears is asked only when the year box is
// empty; it returns the history's years in record order, repeats included.
SearchCheck checkSearchRequest(const SearchForm& form, const CategoryCatalog& catalog,
                               const std::function<QList<QByteArray>()>& rememberedYears);

// The remembered years of a library's history database.
QList<QByteArray> rememberedYears(const QString& programFolder);

namespace searchText {
// Bytes a keyword box takes, as typed: 100 Chinese characters.
inline constexpr int kKeywordBytes = 200;
QByteArray keywordBoundHint(); // shown in the empty keyword boxes
QByteArray noCategoryMessage();
QByteArray noKeywordMessage();
QByteArray keywordTooLongMessage();
QByteArray tooManyCategoriesMessage();
} // namespace searchText
