#pragma once

#include "library/CategoryCatalog.h"

#include <QByteArray>
#include <optional>

// A copy entry from elsewhere may hold values the entry window would never accept. Filed as they are,
// they make cards no window can reach (a year folder the year box cannot name, a category folder no
// list entry leads to) or land in another category (a custom code of this installation).
namespace CopyEntryRules {

// Title, category and year with their spaces removed, each already passed by fieldrules::problem. The
// reason (GB18030) why such an entry cannot be filed, or nothing.
std::optional<QByteArray> unreachableReason(const QByteArray& title, const QByteArray& category,
                                            const QByteArray& year, const CategoryCatalog& catalog);

} // namespace CopyEntryRules
