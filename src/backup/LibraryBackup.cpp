/*
 * Backs up the library's card root and index root into a folder the user chooses, and restores a
 * backed-up 信息库 and its sibling 索引数据 into the program folder. Both backup and restore check the
 * chosen folder, stage the card folder and then the index folder on one FolderCopy::Copy, and
 * commit only after both stages succeed, so a cancel or a staging failure leaves the destination
 * untouched. restore also holds the library lock for the whole copy, and commits the cards alone
 * when the backup has no index folder. The helpers turn copy reports into the outcome the user
 * reads: failed wraps a copy's outcome as a failure, and done appends the names of whatever was
 * left out.
 */
#include "backup/LibraryBackup.h"

#include "library/GbText.h"
#include "library/LibraryLock.h"
#include "library/LibrarySetup.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A copy refused by its own checks fails the backup too: the user's choice passed the backup's checks.
Outcome failed(const QString& what, const Outcome& copy)
{
    // When the copy's outcome names no step, a generic copy step is used; every status, refused
    // included, becomes a failure whose message is the caller's prefix followed by the copy's own
    // message.
    return Outcome::failure(copy.failedStep.isEmpty() ? QStringLiteral("复制文件") : copy.failedStep,
                            what + copy.message);
}

Outcome doneWith(const QString& message)
{
    Outcome done = Outcome::done();
    done.message = message;
    return done;
}

// A finished copy names what it left out, so that "all copied" is never said of a partial copy.
Outcome done(const QString& message, const FolderCopy::Report& cards, const FolderCopy::Report& index)
{
    // Left-out entries from both reports are listed, card entries first.
    const QStringList leftOut = cards.leftOut + index.leftOut;
    if (leftOut.isEmpty())
        return doneWith(message);
    // At most 20 names are listed, but the count is the full total: with 25 left out, the note
    // says 25, lists the first 20 and ends with a line of "……".
    constexpr int kNamed = 20;
    QString note = QStringLiteral("\n\n以下%1项是链接或特殊文件，没有复制：\n").arg(leftOut.size()) +
                   leftOut.mid(0, kNamed).join('\n');
    if (leftOut.size() > kNamed)
        note += QStringLiteral("\n……");
    return doneWith(message + note);
}

} // namespace

bool LibraryBackup::insideProgramFolder(const QString& folder) const
{
    // Canonical paths make links and ".." resolve before comparing; a folder with no canonical
    // path falls back to its cleaned absolute path.
    const QString root = QFileInfo(m_library.programFolder()).canonicalFilePath();
    const QString chosen = QFileInfo(folder).canonicalFilePath();
    const QString path = chosen.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : chosen;
    // The root + '/' test keeps a sibling such as "/opt/app2" from matching the root "/opt/app",
    // and m_library.contains adds whatever the library itself counts as its own.
    return path == root || path.startsWith(root + '/') || m_library.contains(folder);
}

bool LibraryBackup::withinAnyLibrary(const QString& folder) const
{
    if (insideProgramFolder(folder))
        return true;
    // Any installation's folder, this program's name anywhere in the path, or a folder that is or lies
    // inside another library: a backup there would replace that library's cards and index.
    const QString chosen = QFileInfo(folder).canonicalFilePath();
    const QString path = chosen.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : chosen;
    if (path.contains(QStringLiteral("集萃星舟")) || folder.contains(QStringLiteral("集萃星舟")))
        return true;
    // Walks from the folder up to the file system root, asking at each level whether that folder
    // is a library: for /a/b it checks /a/b, /a and /, and cdUp failing at the top ends the walk
    // with false.
    for (QDir dir(path);;) {
        if (LibrarySetup::isLibrary(dir.path()))
            return true;
        if (!dir.cdUp())
            return false;
    }
}

Outcome LibraryBackup::backup(const QString& chosenFolder, const FolderCopy::Progress& progress,
                              const std::atomic<bool>* cancel) const
{
    // Only surrounding whitespace is dropped; the chosen folder must already exist as a directory.
    const QString folder = chosenFolder.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return Outcome::refused(QStringLiteral("请双击选择要存放备份文件的目录。"));
    if (withinAnyLibrary(folder))
        return Outcome::refused(QStringLiteral("不能把备份文件存放在集萃星舟的安装目录中，请另选目录。"));
    const QString stopped = QStringLiteral("备份已取消，所选目录保持原样。");
    // One Copy holds both stages, so commit puts cards and index in place together, and any early
    // return before commit discards what was staged.
    FolderCopy::Copy copy(cancel);
    const FolderCopy::Report cards = copy.stage(m_library.cardRoot(), folder, progress);
    // Cancelled is checked first so that a stop gets the unchanged-folder message instead of being
    // passed to failed as an error.
    if (cards.outcome.status == Outcome::Status::Cancelled)
        return Outcome::cancelled(stopped);
    if (!cards.outcome.ok())
        return failed(QStringLiteral("“信息库”未能备份：\n"), cards.outcome);
    const FolderCopy::Report index = copy.stage(m_library.indexRoot(), folder, progress);
    if (index.outcome.status == Outcome::Status::Cancelled)
        return Outcome::cancelled(stopped);
    if (!index.outcome.ok())
        return failed(QStringLiteral("“信息库”和“索引数据”未能备份：\n"), index.outcome);
    // Once commit has started, a failure may already have renamed some items into place, so from
    // here a failure no longer means the destination is unchanged.
    if (const Outcome committed = copy.commit(); !committed.ok())
        return failed(QStringLiteral("“信息库”和“索引数据”未能备份：\n"), committed);
    return done(QStringLiteral("已将信息库数据备份到") + folder +
                    QStringLiteral("目录中，以后如要导入备份数据，只要在菜单中选择信息库备份导入，再选择存放"
                                   "备份数据目录下的“信息库”，按导入即可。"),
                cards, index);
}

Outcome LibraryBackup::restore(const QString& chosenFolder, const FolderCopy::Progress& progress,
                               const std::atomic<bool>* cancel) const
{
    // cleanPath drops a trailing separator so that fileName() below sees the folder's own name;
    // emptiness is tested on the trimmed text before cleaning.
    const QString folder = QDir::cleanPath(chosenFolder.trimmed());
    if (chosenFolder.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("要导入的备份数据未选中，请双击选择。"));
    // Only a folder named 信息库 passes: ".../备份/信息库/" cleans to ".../备份/信息库" and is accepted, while
    // ".../备份" is refused.
    if (QFileInfo(folder).fileName() != QStringLiteral("信息库") || !QFileInfo(folder).isDir())
        return Outcome::refused(
            QStringLiteral("必须选择备份数据“信息库”，至下方编辑框中出现“信息库”的目录路径。"));
    if (insideProgramFolder(folder))
        return Outcome::refused(
            QStringLiteral("所选的“信息库”在本程序的安装目录中，不必导入，请选择备份数据中的“信息库”。"));
    // The writer lock is taken before anything is staged and is held until restore returns,
    // covering both stages and the commit.
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld())
        return Outcome::failure(QStringLiteral("取得信息库的写入权"), gb::decode(lock.message()));
    const QString stopped = QStringLiteral("导入已取消，信息库保持原样。");
    FolderCopy::Copy copy(cancel);
    const FolderCopy::Report cards = copy.stage(folder, m_library.programFolder(), progress);
    if (cards.outcome.status == Outcome::Status::Cancelled)
        return Outcome::cancelled(stopped);
    if (!cards.outcome.ok())
        return failed(QStringLiteral("“信息库”未能导入：\n"), cards.outcome);
    // The index is looked for beside the chosen folder: ".../备份/信息库" gives ".../备份/索引数据".
    const QString index = QFileInfo(folder).path() + QStringLiteral("/索引数据");
    if (!QFileInfo(index).isDir()) {
        // The card files alone are still a restore the user can finish by hand.
        if (const Outcome committed = copy.commit(); !committed.ok())
            return failed(QStringLiteral("“信息库”未能导入：\n"), committed);
        return Outcome::failure(QStringLiteral("导入“索引数据”"),
                                QStringLiteral("已导入“信息库”，但备份数据中没有“索引数据”目录：") + index);
    }
    const FolderCopy::Report indexCopy = copy.stage(index, m_library.programFolder(), progress);
    if (indexCopy.outcome.status == Outcome::Status::Cancelled)
        return Outcome::cancelled(stopped);
    // Nothing has been committed at this point, so the cards staged above are discarded with the
    // copy and the library stays as it was.
    if (!indexCopy.outcome.ok())
        return failed(QStringLiteral("“信息库”和“索引数据”未能导入，信息库保持原样：\n"), indexCopy.outcome);
    if (const Outcome committed = copy.commit(); !committed.ok())
        return failed(QStringLiteral("“信息库”和“索引数据”未能全部导入：\n"), committed);
    return done(QStringLiteral("已将“信息库”、“索引数据”导入到本程序的安装目录中。"), cards, indexCopy);
}
