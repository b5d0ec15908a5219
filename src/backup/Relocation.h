#pragma once

#include "library/InfoLibrary.h"
#include "library/Outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Stored card paths of one year folder of 索引数据 pointed at the current program folder.
namespace Relocation {

// The year folder a chosen folder names: a folder directly under 索引数据; nothing otherwise.
std::optional<QByteArray> yearFolderOf(const InfoLibrary& library, const QString& chosenFolder);

struct Report
{
    // Failed when any database could not be rewritten (or the writer lock was not to be had), its
    // message naming each one.
    Outcome outcome;
    int databases = 0;
    int rewritten = 0;  // index entries whose path changed
    QStringList failed; // databases that could not be rewritten, with the reason
};

// Rewrites every index entry of every index database of the year folder, one transaction per database.
Report relocateYearFolder(const InfoLibrary& library, const QByteArray& yearFolder);

} // namespace Relocation
