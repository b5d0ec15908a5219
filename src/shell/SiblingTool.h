#pragma once

#include <QString>

// The sibling writing tool "墨池文枢/墨池文枢" (or ".exe") in the program folder's parent folder.
namespace SiblingTool {

// The tool's program file: the one that exists, else the name without ".exe".
QString programPath(const QString& programFolder);
bool exists(const QString& programFolder);

} // namespace SiblingTool
