#pragma once

#include "library/Outcome.h"

#include <QString>
#include <optional>

// Once per installation, at start: points the card paths stored in the index databases of the usual
// year folders at the current program folder, after the library was moved or restored from elsewhere.
namespace StartupPathFixup {

struct Result
{
    // Refused while another writer holds the library; failed naming each database not rewritten.
    Outcome outcome;
    int filesVisited = 0;
    int recordsRewritten = 0;
};

// The year folders visited, in order.
const QStringList& yearFolders();

// Rewrites every stored path that names another program folder, one transaction per database.
Result run(const QString& programFolder);
// Runs the fix-up unless it has been done for this installation, and marks it done when every
// database was rewritten (a mark that cannot be kept fails the outcome). Nothing when it had been done
// already.
std::optional<Result> runOnce(const QString& programFolder);

} // namespace StartupPathFixup
