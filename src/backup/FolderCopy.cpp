#include "backup/FolderCopy.h"

#include "library/FileCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace FolderCopy {

namespace {

bool inside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

bool copyFile(const QString& source, const QString& target, QString* error)
{
    QString reason;
    if (copyFileAtomically(source, target, &reason))
        return true;
    *error = target + QStringLiteral("：") + reason;
    return false;
}

} // namespace

Outcome copyInto(const QString& source, const QString& destinationParent, const Progress& progress)
{
    Outcome outcome;
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir() || sourceInfo.isSymLink()) {
        outcome.error = source + QStringLiteral("：目录不存在");
        return outcome;
    }
    const QString from = sourceInfo.canonicalFilePath();
    QDir parent(destinationParent);
    if (!parent.exists()) {
        outcome.error = destinationParent + QStringLiteral("：目录不存在");
        return outcome;
    }
    const QString to = parent.canonicalPath() + '/' + sourceInfo.fileName();
    if (inside(to, from) || inside(from, to)) {
        outcome.error = QStringLiteral("不能把目录复制到它自身之中：") + source;
        return outcome;
    }

    // Count first, so that a large library shows how far the copy has come.
    QStringList files;
    QStringList folders;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories); // does not descend through links
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !(info.isDir() || info.isFile()))
            outcome.leftOut.append(sourceInfo.fileName() + '/' + QDir(from).relativeFilePath(path));
        else if (info.isDir())
            folders.append(path);
        else
            files.append(path);
    }
    const QDir base(from);
    // A link already standing at the destination would carry the copy elsewhere: every folder written
    // into must really lie where its name says.
    auto makeFolder = [&outcome, &to](const QString& target) {
        if (!QDir().mkpath(target)) {
            outcome.error = target + QStringLiteral("：无法建立目录");
            return false;
        }
        if (QFileInfo(target).canonicalFilePath() != QDir::cleanPath(target) || !inside(target, to)) {
            outcome.error = target + QStringLiteral("：目标处是链接");
            return false;
        }
        return true;
    };
    if (!makeFolder(to))
        return outcome;
    for (const QString& folder : std::as_const(folders)) {
        if (!makeFolder(to + '/' + base.relativeFilePath(folder)))
            return outcome;
    }
    const qint64 total = files.size();
    for (const QString& file : std::as_const(files)) {
        const QString target = to + '/' + base.relativeFilePath(file);
        if (QFileInfo(target).isSymLink() || QFileInfo(target).isDir()) {
            outcome.error = target + QStringLiteral("：目标处已有同名的目录或链接");
            return outcome;
        }
        if (!copyFile(file, target, &outcome.error))
            return outcome;
        ++outcome.files;
        if (progress)
            progress(outcome.files, total);
    }
    outcome.ok = true;
    return outcome;
}

} // namespace FolderCopy
