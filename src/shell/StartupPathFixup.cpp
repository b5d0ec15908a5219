/*
 * Points the card paths stored in the index databases of a fixed list of year folders at the
 * current program folder, holding the library lock throughout. run visits each folder's .edb files
 * in name order and hands each one to fixFile. fixFile gathers the changed rows in one pass and
 * writes them in a single transaction. runOnce checks the installation's done mark first and sets
 * it only when the run's outcome is ok, so a run that failed is repeated at the next start.
 */
#include "shell/StartupPathFixup.h"

#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "library/LibraryLock.h"
#include "library/LibrarySetup.h"
#include "library/PathRelocation.h"
#include "library/RecordStore.h"

#include <QDir>
#include <QList>
#include <QPair>

namespace StartupPathFixup {

const QStringList& yearFolders()
{
    static const QStringList folders{QStringLiteral("2005"), QStringLiteral("2006"), QStringLiteral("2000"),
                                     QStringLiteral("5060"), QStringLiteral("7090"), QStringLiteral("不限"),
                                     QStringLiteral("近代"), QStringLiteral("现代")};
    return folders;
}

namespace {

// Why the database could not be rewritten; nothing when it was.
std::optional<QString> fixFile(const QString& path, const QByteArray& programFolder, int* rewritten)
{
    RecordFile file;
    if (!file.open(path))
        return file.lastError();
    // Rows are gathered before any write, so a database that needs no change is never opened for a
    // transaction.
    QList<QPair<qint64, QByteArray>> changes;
    file.forEach([&](const RecordFile::Row& row) {
        const QByteArray entry = row.value(0);
        const std::optional<QByteArray> moved =
            PathRelocation::relocateEntry(entry, programFolder, PathRelocation::Style::Posix);
        // An entry that relocateEntry gives nothing back for, or one that already points here, is
        // left alone.
        if (moved && *moved != entry)
            changes.append({row.id, *moved});
        return true;
    });
    if (changes.isEmpty())
        return std::nullopt;
    RecordTransaction transaction(file);
    for (const auto& [id, entry] : changes) {
        if (!file.update(id, 0, entry))
            return file.lastError();
    }
    if (!transaction.commit())
        return file.lastError();
    *rewritten += int(changes.size());
    return std::nullopt;
}

} // namespace

Result run(const QString& programFolder)
{
    Result result;
    const InfoLibrary library(programFolder);
    // Another writer at work: the fix-up waits for the next start rather than write beside it.
    const LibraryLock lock(library.programFolder());
    if (!lock.isHeld()) {
        result.outcome = Outcome::refused(gb::decode(lock.message()));
        return result;
    }
    QStringList failed;
    // The program folder in its stored form, computed once for every database.
    const QByteArray folder = InfoLibrary::storedPath(library.programFolder());
    for (const QString& year : yearFolders()) {
        const QDir dir(library.indexFolder(gb::encode(year)));
        const QStringList names = dir.entryList({QStringLiteral("*.edb")}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            // Counts every database found, including those that then fail.
            ++result.filesVisited;
            if (const auto problem = fixFile(dir.filePath(name), folder, &result.recordsRewritten))
                failed.append(year + '/' + name + QStringLiteral("：") + *problem);
        }
    }
    if (!failed.isEmpty())
        result.outcome =
            Outcome::failure(QStringLiteral("改正索引中的卡片路径"),
                             QStringLiteral("以下索引中的卡片路径未能改正：\n") + failed.join('\n'));
    return result;
}

std::optional<Result> runOnce(const QString& programFolder)
{
    if (LibrarySetup::pathFixupDone(programFolder))
        return std::nullopt;
    Result result = run(programFolder);
    // A database that could not be rewritten is tried again at the next start.
    if (result.outcome.ok())
        result.outcome = LibrarySetup::setPathFixupDone(programFolder);
    return result;
}

} // namespace StartupPathFixup
