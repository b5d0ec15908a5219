#include "backup/FolderCopy.h"

#include "library/ConfinedFiles.h"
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

bool copyFile(const confined::Root& from, const QString& source, const confined::Root& into,
              const QString& target, QString* error)
{
    return copyFileConfined(from, source, into, target, error);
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
    // Both sides are opened beneath their folders: a link standing anywhere at the destination (or
    // appearing in the source) is refused, never followed.
    const confined::Root into(parent.canonicalPath());
    const confined::Root fromRoot(from);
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
    auto makeFolder = [&outcome, &into](const QString& target) {
        const confined::Opened made = confined::openFolder(into, target, true);
        if (!made.ok())
            outcome.error = made.problem;
        return made.ok();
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
        if (!copyFile(fromRoot, file, into, target, &outcome.error))
            return outcome;
        ++outcome.files;
        if (progress)
            progress(outcome.files, total);
    }
    outcome.ok = true;
    return outcome;
}

} // namespace FolderCopy
