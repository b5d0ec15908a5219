#pragma once

#include "library/CategoryCatalog.h"
#include "library/Outcome.h"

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

// What a search asks for, as typed fields (GB18030). The panel fills it from its boxes, the terminal
// from its arguments.
struct SearchForm
{
    bool multi = false;
    // Single mode: the chosen list entry ("政治.z"), or none; multi mode: the category names, in order.
    QList<QByteArray> categories;
    // As typed: the byte limit counts the spaces, which the check then removes.
    QByteArray keyword1;
    QByteArray keyword2;
    QList<QByteArray> years;   // none: the remembered years
    QList<QByteArray> regions; // none: any region
};

struct SearchCheck
{
    Outcome outcome = Outcome::refused(); // a refusal is shown titled "提示", information icon
    SearchRequest request;
    bool ok() const { return outcome.ok(); }
};

// Items of a box separated by "，"; empty items (a trailing "，" from the pickers) are skipped, so an
// empty year never names the category folder itself and an empty region never widens the scan.
QList<QByteArray> splitItems(const QByteArray& boxText);

namespace searchForm {
// The items of a year or region box, or of the terminal's argument: spaces removed, then split.
QList<QByteArray> items(const QByteArray& text);
// The names the multi-mode category box lists; a box of fewer than 4 bytes names none.
QList<QByteArray> boxNames(const QByteArray& boxText);
} // namespace searchForm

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
