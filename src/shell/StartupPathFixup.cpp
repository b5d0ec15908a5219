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

// Returns false when the database could not be rewritten.
bool fixFile(const QString& path, const QByteArray& programFolder, int* rewritten)
{
    RecordFile file;
    if (!file.open(path))
        return false;
    QList<QPair<qint64, QByteArray>> changes;
    file.forEach([&](const RecordFile::Row& row) {
        const QByteArray entry = row.value(0);
        const std::optional<QByteArray> moved =
            PathRelocation::relocateEntry(entry, programFolder, PathRelocation::Style::Posix);
        if (moved && *moved != entry)
            changes.append({row.id, *moved});
        return true;
    });
    if (changes.isEmpty())
        return true;
    RecordTransaction transaction(file);
    for (const auto& [id, entry] : changes) {
        if (!file.update(id, 0, entry))
            return false;
    }
    if (!transaction.commit())
        return false;
    *rewritten += int(changes.size());
    return true;
}

} // namespace

Result run(const QString& programFolder)
{
    Result result;
    const InfoLibrary library(programFolder);
    // Another writer at work: the fix-up waits for the next start rather than write beside it.
    const LibraryLock lock(library.programFolder());
    if (!lock.isHeld()) {
        result.complete = false;
        return result;
    }
    const QByteArray folder = InfoLibrary::storedPath(library.programFolder());
    for (const QString& year : yearFolders()) {
        const QDir dir(library.indexFolder(gb::encode(year)));
        const QStringList names = dir.entryList({QStringLiteral("*.edb")}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            ++result.filesVisited;
            if (!fixFile(dir.filePath(name), folder, &result.recordsRewritten))
                result.complete = false;
        }
    }
    return result;
}

std::optional<Result> runOnce(const QString& programFolder)
{
    if (LibrarySetup::pathFixupDone(programFolder))
        return std::nullopt;
    const Result result = run(programFolder);
    // A database that could not be rewritten is tried again at the next start.
    if (result.complete)
        LibrarySetup::setPathFixupDone(programFolder);
    return result;
}

} // namespace StartupPathFixup
