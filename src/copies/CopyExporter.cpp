/*
 * Copies or deletes named files of a copy store, recording each name as copied, kept or failed in
 * a Report. finished turns that record into a success outcome, or into one failure message that
 * lists every failed name. A name is acted on only when it is a plain, non-link file directly in
 * the store folder. Deletion takes a library lock on the store's parent folder, and only when the
 * store folder is named 副本备存.
 */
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
    // A name holding a slash, or naming the folder itself or its parent, is refused before the
    // disk is consulted.
    if (name.isEmpty() || name.contains('/') || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QFileInfo info(QDir(copyFolder).filePath(name));
    // isFile follows links, so isSymLink is tested as well to refuse a link to a file.
    return info.isFile() && !info.isSymLink();
}

Report finished(Report report, const QString& step, const QString& failedHeading, const QString& done)
{
    // Success carries the done text as its message. Failure joins each "name：why" under the
    // heading, one per line.
    if (report.failed.isEmpty()) {
        report.outcome = Outcome::done();
        report.outcome.message = done;
    } else {
        report.outcome = Outcome::failure(step, failedHeading + report.failed.join('\n'));
    }
    return report;
}

} // namespace

QString destinationFolder(const QString& pathBoxText)
{
    return pathBoxText.trimmed();
}

QString targetPath(const QString& folder, const QString& name)
{
    // For example, the folder "/mnt" and the name "a.txt" give "/mnt/a.txt", and the folder "/"
    // gives "/a.txt" rather than "//a.txt".
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

Report exportFiles(const QString& copyFolder, const QStringList& names, const QString& destination,
                   const std::function<bool(const QString&)>& replace)
{
    Report report;
    for (const QString& name : names) {
        if (!isStoreFile(copyFolder, name)) {
            report.failed.append(name + QStringLiteral("：不是副本备存目录中的文件"));
            continue;
        }
        const QString target = targetPath(destination, name);
        const QFileInfo existing(target);
        // A dangling link reports exists() as false, so isSymLink is tested too. Any link or
        // directory at the target is refused, never replaced.
        if (existing.exists() || existing.isSymLink()) {
            if (existing.isDir() || existing.isSymLink()) {
                report.failed.append(name + QStringLiteral("：目标处已有同名的目录或链接"));
                continue;
            }
            // Only an existing plain file at the target reaches the question. Declining lists the
            // name under kept, which does not count as a failure.
            if (!replace(name)) {
                report.kept.append(name);
                continue;
            }
        }
        QString error;
        // A failed copy records the error text and the loop goes on to the next name.
        if (copyFileAtomically(QDir(copyFolder).filePath(name), target, &error))
            report.copied.append(name);
        else
            report.failed.append(name + QStringLiteral("：") + error);
    }
    return finished(report, QStringLiteral("导出副本备存文件"),
                    QStringLiteral("以下副本备存文件未能导出：\n"),
                    QStringLiteral("选定的副本备存文件已导入到指定目录。"));
}

Report deleteFiles(const QString& copyFolder, const QStringList& names)
{
    const auto deleted = [](QStringList failed) {
        Report report;
        report.failed = std::move(failed);
        return finished(report, QStringLiteral("删除副本备存文件"),
                        QStringLiteral("以下副本备存文件未能删除：\n"), QString());
    };
    QStringList failed;
    // The library's copy folder has one writer at a time, as its other files have.
    const QDir folder(QFileInfo(copyFolder).absoluteFilePath());
    std::optional<LibraryLock> lock;
    // Any other folder name means files are removed without a lock. The lock is placed on the
    // parent of the store folder.
    if (folder.dirName() == QStringLiteral("副本备存")) {
        lock.emplace(QFileInfo(folder.absolutePath()).path());
        // Without the lock no file is removed, and every name fails with the lock's message.
        if (!lock->isHeld()) {
            for (const QString& name : names)
                failed.append(name + QStringLiteral("：") + gb::decode(lock->message()));
            return deleted(failed);
        }
    }
    for (const QString& name : names) {
        QFile file(QDir(copyFolder).filePath(name));
        // A name that is not a plain store file is never passed to remove and counts as failed.
        if (!isStoreFile(copyFolder, name) || !file.remove())
            failed.append(name + QStringLiteral("：") +
                          (file.errorString().isEmpty() ? QStringLiteral("无法删除") : file.errorString()));
    }
    // A lock, when taken, is held until this return, after every removal.
    return deleted(failed);
}

} // namespace CopyExporter
