/*
 * Tests the whole-library backup and restore, and the relocation of stored card paths, against
 * temporary libraries. tree snapshots every file under a folder as relative path to content, so
 * most tests check that a side changed, or stayed the same, by comparing snapshots. fileCards
 * files two cards through the copy importer. The tests cover refused targets, a full round trip,
 * cancellation, a second backup over a first, a race at the final name, a restore without its
 * index, skipped links and FIFOs, and the rewriting of an index database's paths.
 */
#include "backup/LibraryBackup.h"
#include "backup/Relocation.h"
#include "copies/CopyEntries.h"
#include "copies/CopyImporter.h"
#include "library/GbText.h"
#include "library/LibrarySetup.h"
#include "library/RecordStore.h"
#include "support/LibraryProbe.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Relative path -> content of every file under a folder.
QMap<QString, QByteArray> tree(const QString& folder)
{
    QMap<QString, QByteArray> out;
    // Files only, hidden ones included, recursing into subfolders; empty folders leave no entry,
    // so a tree of size 0 means no file at all.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(folder).relativeFilePath(path), TempLibrary::readFile(path));
    }
    return out;
}

void fileCards(const TempLibrary& lib)
{
    const QByteArray mark(gb::kCopyFieldMark);
    QByteArray text;
    // Two cards that differ only in their year field, one filed under 2006 and one under 近代; each
    // card is its fields joined by the copy field mark and closed by kCopyEnd.
    for (const char* year : {"2006", "近代"})
        text += gb::u8("题") + mark + gb::u8("北京") + mark + gb::u8("政治") + mark + gb::u8(year) + mark +
                "1" + mark + "c" + gb::kCopyEnd;
    CopyImporter(lib.folder(), lib.installationNumber()).import(CopyEntries(text), {1, 2});
}

} // namespace

// Backup of the whole library, its import, and the relocation of stored paths afterwards.
class TestBackup final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesBadChoices()
    {
        TempLibrary lib;
        const LibraryBackup backup(lib.library());
        QVERIFY(QDir().mkpath(lib.path("副本备存/备份")));
        // The installation itself, a folder inside it, and a path through .. that lands inside it;
        // the last shows that the check works on the resolved path.
        for (const QString& inside :
             {lib.folder(), lib.path("副本备存/备份"), lib.path("信息库/../副本备存")}) {
            const Outcome outcome = backup.backup(inside);
            QCOMPARE(outcome.status, Outcome::Status::Refused);
            QCOMPARE(outcome.message,
                     QStringLiteral("不能把备份文件存放在集萃星舟的安装目录中，请另选目录。"));
        }
        QCOMPARE(backup.backup(QString()).message, QStringLiteral("请双击选择要存放备份文件的目录。"));
        QCOMPARE(backup.restore(QString()).message, QStringLiteral("要导入的备份数据未选中，请双击选择。"));
        QTemporaryDir other;
        QCOMPARE(backup.restore(other.path()).message,
                 QStringLiteral("必须选择备份数据“信息库”，至下方编辑框中出现“信息库”的目录路径。"));
        // Restoring from the library's own 信息库 is refused as well.
        QCOMPARE(backup.restore(lib.path("信息库")).status, Outcome::Status::Refused);
        // The folder made beforehand still holds no file, so no refused call wrote anything.
        QCOMPARE(tree(lib.path("副本备存")).size(), 0);
    }

    // Another installation, under its usual name or another, and any folder inside one: a backup
    // there would replace that library's cards and index, so it is refused and nothing changes.
    void refusesAnyOtherLibrary()
    {
        TempLibrary lib;
        fileCards(lib);
        TempLibrary other;
        fileCards(other);
        QTemporaryDir renamedHome;
        const QString renamed = renamedHome.filePath(QStringLiteral("资料"));
        // A library under a name other than the usual one, so the refusal cannot rest on the
        // folder's name.
        QVERIFY(LibrarySetup::create(renamed).ok());
        const QMap<QString, QByteArray> before = tree(other.folder());
        const LibraryBackup backup(lib.library());
        for (const QString& target :
             {other.folder(), other.path("信息库"), other.path("索引数据/2006"), renamed,
              renamed + QStringLiteral("/信息库"), renamed + QStringLiteral("/副本备存")}) {
            const Outcome outcome = backup.backup(target);
            QVERIFY2(outcome.status == Outcome::Status::Refused, qPrintable(target));
            QCOMPARE(outcome.message,
                     QStringLiteral("不能把备份文件存放在集萃星舟的安装目录中，请另选目录。"));
        }
        QCOMPARE(tree(other.folder()), before);
        QCOMPARE(tree(renamed + QStringLiteral("/信息库")).size(), 0);
        // The folder that holds a library is no library: the backup goes beside it.
        QVERIFY(backup.backup(renamedHome.path()).ok());
        QVERIFY(QFileInfo(renamedHome.filePath(QStringLiteral("信息库"))).isDir());
    }

    void backupThenRestoreGivesTheSameFiles()
    {
        TempLibrary source;
        fileCards(source);
        QTemporaryDir target;
        // A link in the library is neither followed nor copied.
        QTemporaryDir outside;
        QVERIFY(TempLibrary::writeFile(outside.filePath(QStringLiteral("secret.txt")), "secret"));
        // A link inside the library that points at an outside folder holding one file.
        QVERIFY(QFile::link(outside.path(), source.path("信息库/政治/链接")));

        qint64 lastDone = 0;
        qint64 lastTotal = 0;
        const Outcome saved =
            LibraryBackup(source.library()).backup(target.path(), [&](qint64 done, qint64 total) {
                lastDone = done;
                lastTotal = total;
            });
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        QVERIFY(saved.message.startsWith(QStringLiteral("已将信息库数据备份到") + target.path()));
        // The last progress call reports the whole total as done.
        QVERIFY(lastTotal > 0 && lastDone == lastTotal);
        QVERIFY(!QFileInfo::exists(target.filePath(QStringLiteral("信息库/政治/链接"))));

        TempLibrary fresh;
        const Outcome restored =
            LibraryBackup(fresh.library()).restore(target.filePath(QStringLiteral("信息库")));
        QVERIFY2(restored.ok(), qPrintable(restored.message));
        QCOMPARE(restored.message, QStringLiteral("已将“信息库”、“索引数据”导入到本程序的安装目录中。"));
        QCOMPARE(tree(fresh.path("信息库")), tree(source.path("信息库")));
        QCOMPARE(tree(fresh.path("索引数据")), tree(source.path("索引数据")));
        // Guards the comparisons above, since two empty trees would also compare equal.
        QVERIFY(!tree(fresh.path("信息库")).isEmpty());
    }

    // Stopped after its first file, a copy has put nothing in place: the backup folder stays empty and
    // the library keeps every file it had.
    void aCancelledCopyLeavesBothSidesAsTheyWere()
    {
        TempLibrary lib;
        fileCards(lib);
        QTemporaryDir target;
        std::atomic<bool> cancel{false};
        // Sets cancel on the first progress report, so the copy stops after its first file.
        const auto stopAfterOne = [&cancel](qint64, qint64) { cancel = true; };
        const Outcome stopped = LibraryBackup(lib.library()).backup(target.path(), stopAfterOne, &cancel);
        QCOMPARE(stopped.status, Outcome::Status::Cancelled);
        QCOMPARE(stopped.message, QStringLiteral("备份已取消，所选目录保持原样。"));
        // Hidden entries are included, so no staging folder is left behind either.
        QVERIFY(
            QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

        QVERIFY(LibraryBackup(lib.library()).backup(target.path()).ok());
        fileCards(lib); // the library moves on after its backup
        const QMap<QString, QByteArray> cards = tree(lib.path("信息库"));
        const QMap<QString, QByteArray> index = tree(lib.path("索引数据"));
        // Still true from the cancelled backup; the backup in between was run without the flag.
        cancel = false;
        const Outcome restore =
            LibraryBackup(lib.library())
                .restore(target.filePath(QStringLiteral("信息库")), stopAfterOne, &cancel);
        QCOMPARE(restore.status, Outcome::Status::Cancelled);
        QCOMPARE(restore.message, QStringLiteral("导入已取消，信息库保持原样。"));
        // The library has changed since the backup, so any file the cancelled restore had put in
        // place would show up here.
        QCOMPARE(tree(lib.path("信息库")), cards);
        QCOMPARE(tree(lib.path("索引数据")), index);
    }

    // A first backup is built aside and renamed into place whole; a later one over it replaces file by
    // file. Neither leaves a file written aside, and a folder that appears at the name before the copy
    // lands is never replaced.
    void backupOverAnOlderOneAndARaceAtTheName()
    {
        TempLibrary lib;
        fileCards(lib);
        QTemporaryDir target;
        QVERIFY(LibraryBackup(lib.library()).backup(target.path()).ok());
        fileCards(lib);
        const Outcome again = LibraryBackup(lib.library()).backup(target.path());
        QVERIFY2(again.ok(), qPrintable(again.message));
        QCOMPARE(tree(target.filePath(QStringLiteral("信息库"))), tree(lib.path("信息库")));
        QCOMPARE(tree(target.filePath(QStringLiteral("索引数据"))), tree(lib.path("索引数据")));
        // Exactly the two folders, with nothing written aside left next to them.
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral("信息库"), QStringLiteral("索引数据")}));

        QTemporaryDir fresh;
        const QString appeared = fresh.filePath(QStringLiteral("信息库"));
        {
            // FolderCopy is used directly to open the gap between stage and commit, in which
            // another party creates a folder at the final name.
            FolderCopy::Copy copy;
            QVERIFY(copy.stage(lib.path("信息库"), fresh.path()).outcome.ok());
            QVERIFY(QDir().mkpath(appeared + QStringLiteral("/别人的")));
            const Outcome landed = copy.commit();
            QCOMPARE(landed.status, Outcome::Status::Failed);
            // The failure message names the folder that blocked the commit.
            QVERIFY2(landed.message.startsWith(appeared + QStringLiteral("：")), qPrintable(landed.message));
        }
        // The block ended the Copy first, so these checks see what remains after it is gone: the
        // other party's folder untouched and nothing else in fresh.
        QCOMPARE(QDir(appeared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("别人的")});
        QCOMPARE(QDir(fresh.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("信息库")});
    }

    void restoreWithoutIndexReportsIt()
    {
        TempLibrary source;
        fileCards(source);
        QTemporaryDir target;
        QVERIFY(LibraryBackup(source.library()).backup(target.path()).ok());
        // The backup loses its index folder.
        QVERIFY(QDir(target.filePath(QStringLiteral("索引数据"))).removeRecursively());
        TempLibrary fresh;
        const Outcome outcome =
            LibraryBackup(fresh.library()).restore(target.filePath(QStringLiteral("信息库")));
        QCOMPARE(outcome.status, Outcome::Status::Failed);
        // The restore failed, yet the cards were still imported.
        QCOMPARE(tree(fresh.path("信息库")), tree(source.path("信息库")));
    }

    // A backup from elsewhere may hold links and FIFOs: they are neither followed nor copied, and the
    // message that reports the import names them.
    void restoreNamesWhatItLeftOut()
    {
        TempLibrary source;
        fileCards(source);
        QTemporaryDir target;
        QVERIFY(LibraryBackup(source.library()).backup(target.path()).ok());
        const QString cards = target.filePath(QStringLiteral("信息库/政治/2006"));
        // A link to a file outside, a FIFO among the cards, and a link in the index back to the
        // backup's own folder, which would loop if it were followed.
        QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), cards + QStringLiteral("/n链接0000001.txt")));
        QCOMPARE(::mkfifo(QFile::encodeName(cards + QStringLiteral("/n管道0000001.txt")).constData(), 0600),
                 0);
        QVERIFY(QFile::link(target.path(), target.filePath(QStringLiteral("索引数据/近代2"))));

        TempLibrary fresh;
        const Outcome outcome =
            LibraryBackup(fresh.library()).restore(target.filePath(QStringLiteral("信息库")));
        QVERIFY2(outcome.ok(), qPrintable(outcome.message));
        QVERIFY(
            outcome.message.startsWith(QStringLiteral("已将“信息库”、“索引数据”导入到本程序的安装目录中。")));
        // The message counts the three entries left out and names each one by its path inside the
        // backup.
        for (const char* name : {"以下3项是链接或特殊文件，没有复制", "信息库/政治/2006/n链接0000001.txt",
                                 "信息库/政治/2006/n管道0000001.txt", "索引数据/近代2"})
            QVERIFY2(outcome.message.contains(QString::fromUtf8(name)), qPrintable(outcome.message));
        QCOMPARE(tree(fresh.path("信息库")), tree(source.path("信息库")));
        // The linked index entry is not recreated as a link in the library.
        QVERIFY(!QFileInfo(fresh.path("索引数据/近代2")).isSymLink());
    }

    void relocationLeavesALinkedYearFolderAlone()
    {
        TempLibrary lib;
        QTemporaryDir outside;
        // The database sits outside the library and is reached only through a year folder that is
        // a link.
        const QString database = outside.filePath(QStringLiteral("kp2006政治.edb"));
        QVERIFY(QFile::copy(lib.library().indexTemplatePath(), database));
        const QByteArray entry =
            gb::u8("题&北京&政治&00000001&/home/old/集萃星舟/信息库/政治/2006/n北京0000001.txt");
        {
            RecordFile index;
            QVERIFY(index.open(database));
            QVERIFY(index.append({entry}));
        }
        // This succeeds because the test filed no cards, so the 2006 year folder did not exist
        // yet.
        QVERIFY(QFile::link(outside.path(), lib.path("索引数据/2006")));
        const Relocation::Report report = Relocation::relocateYearFolder(lib.library(), "2006");
        QCOMPARE(report.rewritten, 0);
        QCOMPARE(report.failed.size(), 1);
        QCOMPARE(report.outcome.message, QStringLiteral("以下索引未能调整：\n") + report.failed.first());
        // The linked database keeps its entry byte for byte while the report names it as failed.
        QCOMPARE(indexEntries(database), QList<QByteArray>{entry});
    }

    void relocatesAYearFolder_data()
    {
        QTest::addColumn<QByteArray>("oldFolder");
        // Old folders in both path styles; the separator used in the stored tail follows from the
        // first character.
        QTest::newRow("windows") << gb::u8("D:\\集萃星舟");
        QTest::newRow("linux") << gb::u8("/home/old/集萃星舟");
    }

    void relocatesAYearFolder()
    {
        QFETCH(QByteArray, oldFolder);
        TempLibrary lib;
        fileCards(lib);
        const QString database = lib.library().indexDatabasePath("2006", gb::u8("政治"));
        const QByteArray sep = oldFolder.startsWith('/') ? "/" : "\\";
        {
            RecordFile index;
            QVERIFY(index.open(database));
            const QByteArray tail = sep + gb::u8("信息库") + sep + gb::u8("政治") + sep + "2006" + sep +
                                    gb::u8("n北京0000001.txt");
            // The first row of the 2006 database is rewritten to name the old folder, a second
            // such row is added, and an empty row has to survive unchanged.
            QVERIFY(index.update(index.firstId().value(), 0,
                                 gb::u8("题&北京&政治&00000001&") + oldFolder + tail));
            QVERIFY(index.append({gb::u8("题二&北京&政治&00000002&") + oldFolder + tail}));
            QVERIFY(index.append({QByteArray()}));
        }
        // The 近代 database's first entry, to prove that relocation stays within its own year
        // folder.
        const QByteArray untouched =
            indexEntries(lib.library().indexDatabasePath(gb::u8("近代"), gb::u8("政治"))).value(0);

        // Only a folder directly inside 索引数据 is a year folder, with a trailing slash allowed; the
        // index root and a card folder give nothing.
        QVERIFY(!Relocation::yearFolderOf(lib.library(), lib.path("索引数据")));
        QVERIFY(!Relocation::yearFolderOf(lib.library(), lib.path("信息库/政治")));
        const std::optional<QByteArray> year =
            Relocation::yearFolderOf(lib.library(), lib.path("索引数据/2006/"));
        QCOMPARE(year, std::optional<QByteArray>("2006"));
        const Relocation::Report report = Relocation::relocateYearFolder(lib.library(), *year);
        QCOMPARE(report.databases, 1);
        // Two rows are rewritten, because the empty row is not counted.
        QCOMPARE(report.rewritten, 2);
        // Built with storedPath, so the comparison follows the stored encoding rather than a
        // hand-written one.
        const QByteArray current = InfoLibrary::storedPath(lib.path("信息库/政治/2006/n北京0000001.txt"));
        QCOMPARE(indexEntries(database),
                 (QList<QByteArray>{gb::u8("题&北京&政治&00000001&") + current,
                                    gb::u8("题二&北京&政治&00000002&") + current, QByteArray()}));
        QCOMPARE(indexEntries(lib.library().indexDatabasePath(gb::u8("近代"), gb::u8("政治"))).value(0),
                 untouched);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
