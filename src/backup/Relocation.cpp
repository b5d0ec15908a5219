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
    if (chosenFolder.isEmpty() || !chosen.isDir() || chosen.isSymLink())
        return std::nullopt;
    if (QDir::cleanPath(chosen.absolutePath()) != library.indexRoot())
        return std::nullopt;
    const QString name = chosen.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    return InfoLibrary::storedPath(name);
}

Outcome relocateYearFolder(const InfoLibrary& library, const QByteArray& yearFolder)
{
    Outcome outcome;
    const LibraryLock lock(library.programFolder());
    if (!lock.isHeld()) {
        outcome.failed.append(gb::decode(lock.message()));
        return outcome;
    }
    const QDir folder(library.indexFolder(yearFolder));
    const QByteArray programFolder = InfoLibrary::storedPath(library.programFolder());
    for (const QString& name : folder.entryList({QStringLiteral("*.edb")}, QDir::Files, QDir::Name)) {
        if (!library.contains(folder.filePath(name))) {
            outcome.failed.append(name + QStringLiteral("：") + InfoLibrary::outsideReason());
            continue;
        }
        RecordFile index;
        if (!index.open(folder.filePath(name))) {
            outcome.failed.append(name + QStringLiteral("：") + index.lastError());
            continue;
        }
        ++outcome.databases;
        RecordTransaction transaction(index);
        int rewritten = 0;
        bool ok = true;
        for (const RecordFile::Row& row : index.rows()) {
            const std::optional<QByteArray> moved =
                PathRelocation::relocateEntry(row.value(0), programFolder, PathRelocation::Style::Posix);
            if (!moved || *moved == row.value(0))
                continue;
            if (!index.update(row.id, 0, *moved)) {
                ok = false;
                break;
            }
            ++rewritten;
        }
        if (ok && transaction.commit())
            outcome.rewritten += rewritten;
        else
            outcome.failed.append(name + QStringLiteral("：") + index.lastError());
    }
    return outcome;
}

} // namespace Relocation
