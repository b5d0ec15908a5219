#include "copies/CopyExporter.h"

#include "library/FileCopy.h"
#include "library/GbText.h"
#include "library/LibraryLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace CopyExporter {

namespace {

// Only a plain name of a file directly in the store: never a path, a link or a folder.
bool isStoreFile(const QString& copyFolder, const QString& name)
{
    if (name.isEmpty() || name.contains('/') || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QFileInfo info(QDir(copyFolder).filePath(name));
    return info.isFile() && !info.isSymLink();
}

} // namespace

QString destinationFolder(const QString& pathBoxText)
{
    return pathBoxText.trimmed();
}

QString targetPath(const QString& folder, const QString& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

Outcome exportFiles(const QString& copyFolder, const QStringList& names, const QString& destination,
                    const std::function<bool(const QString&)>& replace)
{
    Outcome outcome;
    for (const QString& name : names) {
        if (!isStoreFile(copyFolder, name)) {
            outcome.failed.append(name + QStringLiteral("：不是副本备存目录中的文件"));
            continue;
        }
        const QString target = targetPath(destination, name);
        const QFileInfo existing(target);
        if (existing.exists() || existing.isSymLink()) {
            if (existing.isDir() || existing.isSymLink()) {
                outcome.failed.append(name + QStringLiteral("：目标处已有同名的目录或链接"));
                continue;
            }
            if (!replace(name)) {
                outcome.kept.append(name);
                continue;
            }
        }
        QString error;
        if (copyFileAtomically(QDir(copyFolder).filePath(name), target, &error))
            outcome.copied.append(name);
        else
            outcome.failed.append(name + QStringLiteral("：") + error);
    }
    return outcome;
}

QStringList deleteFiles(const QString& copyFolder, const QStringList& names)
{
    QStringList failed;
    // The library's copy folder has one writer at a time, as its other files have.
    const QDir folder(QFileInfo(copyFolder).absoluteFilePath());
    std::optional<LibraryLock> lock;
    if (folder.dirName() == QStringLiteral("副本备存")) {
        lock.emplace(QFileInfo(folder.absolutePath()).path());
        if (!lock->isHeld()) {
            for (const QString& name : names)
                failed.append(name + QStringLiteral("：") + gb::decode(lock->message()));
            return failed;
        }
    }
    for (const QString& name : names) {
        QFile file(QDir(copyFolder).filePath(name));
        if (!isStoreFile(copyFolder, name) || !file.remove())
            failed.append(name + QStringLiteral("：") +
                          (file.errorString().isEmpty() ? QStringLiteral("无法删除") : file.errorString()));
    }
    return failed;
}

} // namespace CopyExporter
