/*
 * Points the card paths stored in one year folder's index databases at the current program folder.
 * yearFolderOf accepts a chosen folder only when it is a real directory directly under the index
 * root, and returns its name in stored form. relocateYearFolder holds the library lock and
 * rewrites each .edb database in its own transaction, recording one line per database that could
 * not be read or rewritten. withOutcome turns those lines into the report's failure.
 */
#include "backup/Relocation.h"

#include "library/GbText.h"
#include "library/LibraryLock.h"
#include "library/PathRelocation.h"
#include "library/RecordStore.h"

#include <QDir>
#include <QFileInfo>

namespace Relocation {

std::optional<QByteArray> yearFolderOf(const InfoLibrary& library, const QString& chosenFolder)
{
    const QFileInfo chosen(QDir::cleanPath(chosenFolder));
    // A symbolic link is refused so that the chosen name cannot lead outside the index root.
    if (chosenFolder.isEmpty() || !chosen.isDir() || chosen.isSymLink())
        return std::nullopt;
    // absolutePath is the chosen folder's parent, so only a direct child of the index root passes.
    if (QDir::cleanPath(chosen.absolutePath()) != library.indexRoot())
        return std::nullopt;
    const QString name = chosen.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    return InfoLibrary::storedPath(name);
}

namespace {

Report withOutcome(Report report, const QString& step)
{
    // An empty failed list leaves the outcome as it is; otherwise each failure, one per line,
    // forms the message under the given step.
    if (!report.failed.isEmpty())
        report.outcome =
            Outcome::failure(step, QStringLiteral("以下索引未能调整：\n") + report.failed.join('\n'));
    return report;
}

} // namespace

Report relocateYearFolder(const InfoLibrary& library, const QByteArray& yearFolder)
{
    Report report;
    const LibraryLock lock(library.programFolder());
    if (!lock.isHeld()) {
        report.failed.append(gb::decode(lock.message()));
        return withOutcome(report, QStringLiteral("取得信息库的写入权"));
    }
    const QDir folder(library.indexFolder(yearFolder));
    const QByteArray programFolder = InfoLibrary::storedPath(library.programFolder());
    for (const QString& name : folder.entryList({QStringLiteral("*.edb")}, QDir::Files, QDir::Name)) {
        // Each database is checked against the library's own files before it is opened; one
        // outside is listed as failed and skipped.
        if (!library.contains(folder.filePath(name))) {
            report.failed.append(name + QStringLiteral("：") + InfoLibrary::outsideReason());
            continue;
        }
        RecordFile index;
        if (!index.open(folder.filePath(name))) {
            report.failed.append(name + QStringLiteral("：") + index.lastError());
            continue;
        }
        ++report.databases;
        RecordTransaction transaction(index);
        int rewritten = 0;
        bool ok = true;
        for (const RecordFile::Row& row : index.rows()) {
            const std::optional<QByteArray> moved =
                PathRelocation::relocateEntry(row.value(0), programFolder, PathRelocation::Style::Posix);
            // An entry that relocateEntry cannot place, or whose relocation leaves it unchanged,
            // is skipped and not counted.
            if (!moved || *moved == row.value(0))
                continue;
            // The first failed update stops this database's loop, and its transaction is not
            // committed.
            if (!index.update(row.id, 0, *moved)) {
                ok = false;
                break;
            }
            ++rewritten;
        }
        // A database's count is added only when every update and the commit succeed: with 3
        // entries changed and a failed commit, rewritten stays the same and one failed line is
        // added, while databases still counts every database that opened.
        if (ok && transaction.commit())
            report.rewritten += rewritten;
        else
            report.failed.append(name + QStringLiteral("：") + index.lastError());
    }
    return withOutcome(report, QStringLiteral("调整索引中的卡片路径"));
}

} // namespace Relocation
