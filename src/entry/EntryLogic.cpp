#include "entry/EntryLogic.h"

#include "library/CardStorage.h"
#include "library/CategoryCatalog.h"
#include "library/FieldRules.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "library/LibraryLock.h"

namespace entry {

CategoryPick pickCategory(const QString& programFolder, const QByteArray& installationNumber,
                          const CategoryCatalog& catalog, const QByteArray& entry, const QByteArray& year)
{
    CategoryPick pick;
    const std::optional<CategoryCatalog::Resolved> category = catalog.resolve(entry);
    if (!category) {
        pick.status = CategoryPick::Status::NoCategory;
        return pick;
    }
    const QByteArray yearFolder = gb::removeSpaces(year);
    if (!fieldrules::isYearFolder(yearFolder)) {
        pick.message = fieldrules::yearShapeMessage();
        return pick;
    }
    // The year folder and the key become folder names: refuse what could leave the library.
    if (const auto message = unsafeNameMessage(yearFolder, "年限或年份")) {
        pick.message = *message;
        return pick;
    }
    if (const auto message = unsafeNameMessage(category->key, "分类目录")) {
        pick.message = *message;
        return pick;
    }
    const CardStorage storage(InfoLibrary(programFolder), installationNumber);
    pick.cardNumber = storage.nextCardNumber(yearFolder, category->key);
    pick.shortName = gb::removeSpaces(gb::leftBytes(entry, 4));
    pick.status = CategoryPick::Status::Picked;
    return pick;
}

HistoryRemoval removeHistoryValue(const QString& programFolder, HistoryLists::Kind kind,
                                  const QByteArray& value)
{
    HistoryRemoval removal;
    const LibraryLock lock(programFolder);
    if (!lock.isHeld()) {
        removal.message = lock.message();
        return removal;
    }
    removal.removed = HistoryLists(InfoLibrary(programFolder).historyPath()).removeFirst(kind, value);
    return removal;
}

} // namespace entry
