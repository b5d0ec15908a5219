/*
 * Holds the two entry rules that need no window. pickCategory resolves the clicked entry, checks
 * the year's shape, checks that the year and the key are usable folder names, and only then asks
 * the card storage for the next number. removeHistoryValue touches the history file only while it
 * holds the library's writer lock.
 */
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
    // An entry the catalogue cannot resolve returns the default refused outcome with no message,
    // which the window passes over silently.
    if (!category)
        return pick;
    // Spaces are removed first, so " 2024" and "2024" name the same folder.
    const QByteArray yearFolder = gb::removeSpaces(year);
    if (!fieldrules::isYearFolder(yearFolder)) {
        pick.outcome = Outcome::refused(gb::decode(fieldrules::yearShapeMessage()));
        return pick;
    }
    // The year folder and the key become folder names: refuse what could leave the library.
    for (const auto& [name, caption] : {std::pair{yearFolder, "年限或年份"}, {category->key, "分类目录"}}) {
        if (const auto message = unsafeNameMessage(name, caption)) {
            pick.outcome = Outcome::refused(gb::decode(*message));
            return pick;
        }
    }
    // The storage is built only after every check passes, so a number is computed only for an
    // accepted folder.
    const CardStorage storage(InfoLibrary(programFolder), installationNumber);
    pick.cardNumber = storage.nextCardNumber(yearFolder, category->key);
    // For "政治.z" the first four bytes are the two GB characters "政治".
    pick.shortName = gb::removeSpaces(gb::leftBytes(entry, 4));
    pick.outcome = Outcome::done();
    return pick;
}

HistoryRemoval removeHistoryValue(const QString& programFolder, HistoryLists::Kind kind,
                                  const QByteArray& value)
{
    const LibraryLock lock(programFolder);
    // Without the lock nothing is read or deleted, and the failure carries the lock's own message.
    if (!lock.isHeld())
        return Outcome::failure(QStringLiteral("取得写入权"), gb::decode(lock.message()));
    return HistoryLists(InfoLibrary(programFolder).historyPath()).removeFirst(kind, value);
}

} // namespace entry
