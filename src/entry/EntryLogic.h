#pragma once

#include "library/HistoryLists.h"
#include "library/Outcome.h"

class CategoryCatalog;

#include <QByteArray>
#include <QString>

// The entry form's small rules that need no window: picking a category, tidying the histories.
namespace entry {

struct CategoryPick
{
    // Refused with a message (titled "提示"): the number label keeps its value. Refused without one: a
    // custom entry the table no longer holds, and nothing happens.
    Outcome outcome = Outcome::refused();
    QByteArray cardNumber; // 8 digits
    QByteArray shortName;  // the entry's first 4 bytes, spaces removed
};

// A click on a category entry: resolves its key in the catalogue and computes the next card number of
// the year folder, creating the index database from the template when its year folder exists.
CategoryPick pickCategory(const QString& programFolder, const QByteArray& installationNumber,
                          const CategoryCatalog& catalog, const QByteArray& entry, const QByteArray& year);

// Done: a record holding the value was found and deleted. Refused without a message: none was found.
// Failed: nothing could be deleted (the writer lock, or a history that cannot be read or written),
// shown titled "错误".
using HistoryRemoval = Outcome;
// "删除" in the history tidy window: the first record holding value, under the library's writer lock.
HistoryRemoval removeHistoryValue(const QString& programFolder, HistoryLists::Kind kind,
                                  const QByteArray& value);

} // namespace entry
