/*
 * Decides whether a copy entry that passed the field checks still cannot be filed. The reasons are
 * a missing title, a year that is no year folder, or a category that is a custom category code.
 */
#include "copies/CopyEntryRules.h"

#include "library/FieldRules.h"
#include "library/GbText.h"

namespace CopyEntryRules {

namespace {

// Custom categories are filed under codes "vv01" to "vv99"; a copy entry names categories by name.
bool isCustomCode(const QByteArray& category, const CategoryCatalog& catalog)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Any four bytes of "vv" and two digits count, even with no such custom category defined.
    // Otherwise the catalog's custom codes, with their spaces removed, are compared.
    if (category.size() == 4 && category.startsWith("vv") && digit(category[2]) && digit(category[3]))
        return true;
    for (const CategoryCatalog::CustomCategory& custom : catalog.customCategories()) {
        if (gb::removeSpaces(custom.code) == category)
            return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> unreachableReason(const QByteArray& title, const QByteArray& category,
                                            const QByteArray& year, const CategoryCatalog& catalog)
{
    // The checks run in this order, and the first that fails supplies the reason.
    if (title.isEmpty())
        return gb::u8("缺少题目。");
    if (!fieldrules::isYearFolder(year))
        return fieldrules::yearShapeMessage();
    if (isCustomCode(category, catalog))
        return gb::u8("分类目录“") + category + gb::u8("”是自定义分类的代码，不是分类名称。");
    return std::nullopt;
}

} // namespace CopyEntryRules
