/*
 * Drives the card write path through injected faults and checks both the returned SaveOutcome and
 * the bytes left on disk. Most tests build a fresh TempLibrary, save cards through the local save
 * helper, then damage things directly. The damage includes raw SQLite statements against an index
 * database, bytes appended to a card file, a WriteIntent recorded by hand, or a flock held on the
 * lock file. LibraryCheck then runs in report-only mode (false) and repair mode (true) to confirm
 * which problem kinds are found and that repair leaves none. The helpers fix the category key and
 * the save day, so card file names, card numbers and index database paths are the same in every
 * run.
 */
#include "copies/CopyEntries.h"
#include "copies/CopyImporter.h"
#include "entry/CardSaver.h"
#include "library/CardStorage.h"
#include "library/GbText.h"
#include "library/LibraryCheck.h"
#include "library/LibraryLock.h"
#include "library/LibrarySetup.h"
#include "library/RecordStore.h"
#include "library/WriteIntent.h"
#include "support/LibraryProbe.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Fixed save day passed to every save, so results do not depend on the clock.
const QDate kDay(2008, 12, 15);

// Every card built here goes to the same category key; copy defaults to false, so only a test that
// passes true asks for a kept copy.
CardForm form(const char* title, const char* year, const char* region, const char* content, bool copy = false)
{
    return {gb::u8("政治.z"), gb::u8(title), gb::u8(year), gb::u8(region), gb::u8(content), copy};
}

SaveOutcome save(const TempLibrary& lib, const CardForm& card)
{
    // The catalog is loaded from the library folder on each call, so a save sees the category
    // files as they are at that moment.
    const CategoryCatalog catalog = CategoryCatalog::load(lib.folder());
    // A new CardSaver is built per call, so nothing carries from one save to the next except what
    // is on disk.
    return CardSaver(lib.folder(), lib.installationNumber(), catalog).save(card, kDay, {});
}

// Reaches the SQLite file directly, past the library code, to plant triggers, drop tables or
// tamper with rows; any SQLite error text is discarded and only success or failure is returned.
bool runSql(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open(database.toUtf8().constData(), &db) == SQLITE_OK;
    const bool ok = opened && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // sqlite3_open hands back a handle even when it fails, and that handle still has to be closed,
    // so the close runs unconditionally; SQLite accepts a null handle here.
    sqlite3_close(db);
    return ok;
}

// True only when the whole buffer was written, so a short write counts as failure.
bool appendBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

} // namespace

// The write path under faults: a card lands whole with its index entry or leaves the library as it was,
// and every failure says what went wrong.
class TestWritePath final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A killed append is simulated by adding a record with every field but without the trailing ◇
    // that closes complete records; the next save must not write after that tail.
    void tornTailTakesNoMoreCards()
    {
        TempLibrary lib;
        QVERIFY(save(lib, form("第一", "2006", "北京", "第一内容")).ok());
        const QString first = lib.path("信息库/政治/2006/n北京0000001.txt");
        const QByteArray torn = gb::u8("半截〃北京〃政治〃2006〃00000002〃半截内容");
        QVERIFY(appendBytes(first, torn));
        // Snapshot taken after the tear, so the later comparison shows the second save left the
        // torn file alone.
        const QByteArray before = TempLibrary::readFile(first);

        const SaveOutcome second = save(lib, form("第二", "2006", "北京", "第二内容"));
        QVERIFY(second.ok());
        // The second card goes to a file of its own; the torn file is left for check to rescue.
        QCOMPARE(second.cardFile, lib.path("信息库/政治/2006/n北京0000002.txt"));
        QCOMPARE(TempLibrary::readFile(first), before);
        QCOMPARE(TempLibrary::readFile(second.cardFile),
                 gb::u8("第二〃北京〃政治〃2006〃00000002〃第二内容◇"));

        // Report-only run: the torn record is found and still counted as remaining.
        const LibraryCheck::Report found = LibraryCheck::run(lib.library(), false);
        QCOMPARE(found.count(LibraryCheck::Kind::TornRecord), 1);
        QCOMPARE(found.remaining(), 1);
        // Repair run: the first file goes back to its one complete record, and the torn bytes move
        // unchanged into a single file under 残缺记录.
        const LibraryCheck::Report repaired = LibraryCheck::run(lib.library(), true);
        QCOMPARE(repaired.remaining(), 0);
        QCOMPARE(TempLibrary::readFile(first), gb::u8("第一〃北京〃政治〃2006〃00000001〃第一内容◇"));
        const QStringList rescued = QDir(lib.path("残缺记录")).entryList(QDir::Files);
        QCOMPARE(rescued.size(), 1);
        QCOMPARE(TempLibrary::readFile(lib.path("残缺记录/") + rescued.first()), torn);
        // A further report-only run finds nothing, so the rescued file does not itself count as a
        // problem.
        QCOMPARE(LibraryCheck::run(lib.library(), false).problems.size(), 0);
    }

    // An index that refuses the entry (busy, damaged, full) undoes the append: no card without its entry.
    void indexFailureUndoesTheAppend()
    {
        TempLibrary lib;
        QVERIFY(save(lib, form("第一", "2006", "北京", "第一内容")).ok());
        const QString cardFile = lib.path("信息库/政治/2006/n北京0000001.txt");
        const QByteArray before = TempLibrary::readFile(cardFile);
        // A trigger that raises FAIL before any insert into records makes every index insert fail
        // while reads still work; 'disk full' is only the raised error text.
        QVERIFY(runSql(
            lib.library().indexDatabasePath(gb::u8("2006"), gb::u8("政治")),
            "CREATE TRIGGER refuse BEFORE INSERT ON records BEGIN SELECT RAISE(FAIL, 'disk full'); END;"));

        const SaveOutcome outcome = save(lib, form("第二", "2006", "北京", "第二内容"));
        QCOMPARE(outcome.outcome.status, Outcome::Status::Failed);
        QVERIFY2(outcome.outcome.message.contains(QStringLiteral("索引未能写入")),
                 qPrintable(outcome.outcome.message));
        // Byte-for-byte equality shows the record appended before the index refused was taken back
        // out.
        QCOMPARE(TempLibrary::readFile(cardFile), before);
        // The intent note is gone after the undo, so the next writer to take the lock has nothing
        // to settle.
        QVERIFY(!QFile::exists(lib.library().intentPath()));

        // An import on the same failing index files nothing and leaves no card behind either.
        const QString copyFile = lib.path("import.txt");
        // Copy-file syntax: fields split by ¨ and records closed by ◆; the two records name
        // different regions, so one would append and one would need a new file.
        QVERIFY(TempLibrary::writeFile(
            copyFile, gb::u8("甲¨北京¨政治¨2006¨00000009¨甲内容◆乙¨上海¨政治¨2006¨00000010¨乙内容◆")));
        const QList<ImportedEntry> imported =
            CopyImporter(lib.folder(), lib.installationNumber()).import(CopyEntries::read(copyFile), {1, 2});
        QCOMPARE(imported.size(), 2);
        // Both entries come back unfiled, the same failing trigger refusing each.
        QVERIFY(!imported[0].filed && !imported[1].filed);
        QCOMPARE(TempLibrary::readFile(cardFile), before);
        // The new-file case is undone too: 上海's first card file never appears.
        QVERIFY(!QFile::exists(lib.path("信息库/政治/2006/n上海0000001.txt")));
        QCOMPARE(LibraryCheck::run(lib.library(), false).remaining(), 0);
    }

    // What a killed writer leaves: the next writer keeps the append the index names and undoes the rest.
    void nextWriterSettlesAKilledWrite_data()
    {
        QTest::addColumn<bool>("indexed");
        QTest::newRow("entry committed") << true;
        QTest::newRow("entry missing") << false;
    }
    void nextWriterSettlesAKilledWrite()
    {
        QFETCH(bool, indexed);
        TempLibrary lib;
        QVERIFY(save(lib, form("第一", "2006", "北京", "第一内容")).ok());
        const QString cardFile = lib.path("信息库/政治/2006/n北京0000001.txt");
        const QString newFile = lib.path("信息库/政治/2006/n上海0000001.txt");
        const QString indexPath = lib.library().indexDatabasePath(gb::u8("2006"), gb::u8("政治"));
        const QByteArray before = TempLibrary::readFile(cardFile);
        // The record the killed writer was appending, and its index row naming the card file by
        // its stored path.
        const QByteArray record = gb::u8("第二〃北京〃政治〃2006〃00000002〃第二内容◇");
        const QByteArray entry = gb::u8("第二&北京&政治&00000002&") + InfoLibrary::storedPath(cardFile);
        WriteIntent intent(lib.library());
        // Two steps are noted: an append to cardFile whose length before the write was
        // before.size(), and a new file, for which -1 is passed in place of a prior length.
        QVERIFY(intent.record({{cardFile, before.size(), indexPath, entry, {}},
                               {newFile, -1, indexPath, gb::u8("第三&上海&政治&00000003&x"), {}}},
                              nullptr));
        // The committed row appends the whole record; the other row appends only its first 7
        // bytes, a tail cut mid-record.
        QVERIFY(appendBytes(cardFile, record.left(indexed ? record.size() : 7)));
        // The new file gets a partial record, and its entry is committed in neither row.
        QVERIFY(TempLibrary::writeFile(newFile, gb::u8("第三〃上海")));
        if (indexed) {
            RecordFile index;
            QVERIFY(index.open(indexPath));
            // Committing the entry straight through RecordFile stands for a writer that died after
            // its index commit.
            QVERIFY(index.append({entry}));
        }
        // The killed writer never cleared its note; the next one to take the lock settles it.
        {
            // Constructing the lock is all that is needed; the scope releases it at once so the
            // checks below read the settled files.
            const LibraryLock lock(lib.folder());
            QVERIFY(lock.isHeld());
        }
        // Worked cases: committed, the file stays before plus the full record; not committed, the
        // 7 stray bytes are cut back to before.size().
        QCOMPARE(TempLibrary::readFile(cardFile), indexed ? before + record : before);
        // The new file is removed in both rows, since the index never names it.
        QVERIFY(!QFile::exists(newFile));
        QVERIFY(!QFile::exists(lib.library().intentPath()));
        QCOMPARE(LibraryCheck::run(lib.library(), false).remaining(), 0);
    }

    // A delete killed after its index record went: the next writer takes the card out of its file.
    void nextWriterFinishesAKilledDelete()
    {
        TempLibrary lib;
        QVERIFY(save(lib, form("第一", "2006", "北京", "第一内容")).ok());
        // Both cards go into the same card file, so the delete must remove one record and keep the
        // other.
        QVERIFY(save(lib, form("第二", "2006", "北京", "第二内容")).ok());
        const QString cardFile = lib.path("信息库/政治/2006/n北京0000001.txt");
        const QString indexPath = lib.library().indexDatabasePath(gb::u8("2006"), gb::u8("政治"));
        const QByteArray entry = indexEntries(lib, "2006", "政治").at(1);
        WriteIntent intent(lib.library());
        // The delete's note carries the card text to be taken out of cardFile, given without its
        // closing ◇.
        QVERIFY(intent.record(
            {{cardFile, -1, indexPath, entry, gb::u8("第二〃北京〃政治〃2006〃00000002〃第二内容")}},
            nullptr));
        {
            RecordFile index;
            QVERIFY(index.open(indexPath));
            // The index row is marked deleted while the card text stays in the file: the state a
            // delete killed between its two steps leaves.
            QVERIFY(index.markDeleted(*index.idOf(entry)));
        }
        {
            const LibraryLock lock(lib.folder());
            QVERIFY(lock.isHeld());
        }
        // Only the first card's record remains after settlement.
        QCOMPARE(TempLibrary::readFile(cardFile), gb::u8("第一〃北京〃政治〃2006〃00000001〃第一内容◇"));
        QCOMPARE(LibraryCheck::run(lib.library(), false).remaining(), 0);
    }

    void damagedIndexSaysSo_data()
    {
        // The three non-SQL rows are told apart by the literal markers "empty" and "truncated";
        // any other value is run as SQL.
        QTest::addColumn<QByteArray>("damage"); // SQL, or "empty" / "truncated"
        QTest::addColumn<QString>("says");
        // clang-format off
        QTest::newRow("empty file")          << QByteArray("empty") << QStringLiteral("已损坏");
        QTest::newRow("truncated")           << QByteArray("truncated") << QStringLiteral("已损坏");
        QTest::newRow("no table")            << QByteArray("DROP TABLE records;") << QStringLiteral("已损坏");
        // The table is recreated without a deleted column, so the file opens but its schema does
        // not match.
        QTest::newRow("no deleted column")   << QByteArray("DROP TABLE records; CREATE TABLE records (id INTEGER PRIMARY KEY, \"索引\" TEXT, " "_number INTEGER);") << QStringLiteral("已损坏");
        // A row already at INT64_MAX leaves no next number that fits eight digits, and adding one
        // would overflow a 64-bit integer.
        QTest::newRow("number at INT64_MAX") << QByteArray("INSERT INTO records (\"索引\", _number) VALUES ('x&y&z&9223372036854775807&p', " "9223372036854775807);") << QStringLiteral("编号已超出8位数字");
        // clang-format on
    }
    void damagedIndexSaysSo()
    {
        QFETCH(QByteArray, damage);
        QFETCH(QString, says);
        TempLibrary lib;
        QVERIFY(save(lib, form("第一", "2006", "北京", "第一内容")).ok());
        const QString indexPath = lib.library().indexDatabasePath(gb::u8("2006"), gb::u8("政治"));
        const QString cardFile = lib.path("信息库/政治/2006/n北京0000001.txt");
        const QByteArray before = TempLibrary::readFile(cardFile);
        // "empty" leaves a zero-byte file, and "truncated" cuts the file to 1000 bytes so it still
        // starts like a database but ends early.
        if (damage == "empty")
            QVERIFY(TempLibrary::writeFile(indexPath, {}));
        else if (damage == "truncated")
            QVERIFY(QFile::resize(indexPath, 1000));
        else
            QVERIFY(runSql(indexPath, damage.constData()));

        const SaveOutcome outcome = save(lib, form("第二", "2006", "北京", "第二内容"));
        QCOMPARE(outcome.outcome.status, Outcome::Status::Failed);
        QVERIFY2(outcome.outcome.message.contains(says), qPrintable(outcome.outcome.message));
        // Whatever the damage, the message must not put the cause on disk space.
        QVERIFY(!outcome.outcome.message.contains(QStringLiteral("磁盘空间")));
        QCOMPARE(TempLibrary::readFile(cardFile), before);
        // At least one damaged-database finding is required; the exact count is left open.
        QVERIFY(LibraryCheck::run(lib.library(), false).count(LibraryCheck::Kind::DamagedDatabase) >= 1);
    }

    // A count the triggers did not keep is not believed: the label shows the records there are.
    void tamperedRecordCountIsRecounted()
    {
        TempLibrary lib;
        QVERIFY(save(lib, form("第一", "2006", "北京", "第一内容")).ok());
        // If the stored count were believed, the next label would come from INT64_MAX; the save
        // instead counts the two rows there are.
        QVERIFY(runSql(lib.library().indexDatabasePath(gb::u8("2006"), gb::u8("政治")),
                       "UPDATE _stats SET records = 9223372036854775807;"));
        const SaveOutcome outcome = save(lib, form("第二", "2006", "北京", "第二内容"));
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.recordCountLabel, QByteArray("00000002"));
        QCOMPARE(outcome.cardNumber, QByteArray("00000002"));
    }

    // A refused save makes no folder and no index database, whatever the year or region.
    void refusedSaveLeavesNothing_data()
    {
        QTest::addColumn<QByteArray>("year");
        QTest::addColumn<QByteArray>("region");
        QTest::addColumn<QString>("says");
        // clang-format off
        QTest::newRow("year 19 9")           << gb::u8("19 9") << gb::u8("北京") << QStringLiteral("请填足4位");
        QTest::newRow("year 唐")             << gb::u8("唐") << gb::u8("北京") << QStringLiteral("请填足4位");
        QTest::newRow("year .. .")           << gb::u8(".. .") << gb::u8("北京") << QStringLiteral("请填足4位");
        QTest::newRow("year of 300 bytes")   << QByteArray(300, '1') << gb::u8("北京") << QStringLiteral("年限或年份必须为4个字符");
        QTest::newRow("region of 250 bytes") << gb::u8("2006") << QByteArray(250, 'a') << QStringLiteral("地区或范围不可超过10个字节");
        // clang-format on
    }
    void refusedSaveLeavesNothing()
    {
        QFETCH(QByteArray, year);
        QFETCH(QByteArray, region);
        QFETCH(QString, says);
        TempLibrary lib;
        // Built inline because year and region arrive as raw bytes, not as text to pass through
        // gb::u8.
        const SaveOutcome outcome =
            save(lib, {gb::u8("政治.z"), gb::u8("题"), year, region, gb::u8("内容"), false});
        QCOMPARE(outcome.outcome.status, Outcome::Status::Refused);
        QVERIFY2(outcome.outcome.message.contains(says), qPrintable(outcome.outcome.message));
        // A folder that does not exist also lists as empty, so this holds whether the folder is
        // absent or present and empty.
        QCOMPARE(QDir(lib.path("信息库/政治")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(QDir(lib.path("索引数据")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void failedCopyIsNotReportedAsKept()
    {
        TempLibrary lib;
        // The copy folder is replaced by a plain file of the same name, so writing a kept copy
        // cannot succeed.
        QVERIFY(QDir(lib.path("副本备存")).removeRecursively());
        QVERIFY(TempLibrary::writeFile(lib.path("副本备存"), "not a folder"));
        const SaveOutcome outcome = save(lib, form("题", "2006", "北京", "内容", true));
        // The card itself still saves; only the copy fails, and the report must say so instead of
        // claiming the copy was kept.
        QVERIFY(outcome.ok());
        QVERIFY(outcome.copyFailed);
        QVERIFY(!outcome.report.contains(gb::u8("并已留存副本")));
        QVERIFY2(outcome.report.contains(gb::u8("副本未能留存")), qPrintable(gb::decode(outcome.report)));
        // One index entry, so the failed copy neither blocked nor doubled the card's entry.
        QCOMPARE(indexEntries(lib, "2006", "政治").size(), 1);
        QVERIFY(!QFile::exists(lib.library().intentPath()));
    }

    // While another writer holds the library, a save waits briefly and then says the library is busy.
    void busyLibraryRefusesAndWritesNothing()
    {
        TempLibrary lib;
        // A descriptor of the test's own: flock locks belong to the open file description, so this
        // conflicts with the lock the saver takes even in the same process.
        const int other =
            ::open(QFile::encodeName(lib.library().lockPath()).constData(), O_RDWR | O_CREAT, 0644);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX), 0);
        // Shortens the lock wait to 100 ms; it is unset right after so later saves use the normal
        // wait.
        qputenv("JCXH_LOCK_WAIT_MS", "100");
        const SaveOutcome outcome = save(lib, form("题", "2006", "北京", "内容"));
        qunsetenv("JCXH_LOCK_WAIT_MS");
        ::close(other);
        QCOMPARE(outcome.outcome.status, Outcome::Status::Failed);
        QCOMPARE(outcome.outcome.message, gb::decode(LibraryLock::busyMessage()));
        QVERIFY(!QFile::exists(lib.path("信息库/政治/2006/n北京0000001.txt")));
        // Once the lock is released, the same save goes through.
        QVERIFY(save(lib, form("题", "2006", "北京", "内容")).ok());
    }

    // A save starts from the look-back's file without listing the folder; only when that file is gone
    // does it ask whether the region has files at all (none: file 1, as for a region's first card).
    void lookBackNamingAGoneFile_data()
    {
        QTest::addColumn<bool>("regionHasFile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("region has no file") << false << QStringLiteral("n北京0000001.txt");
        QTest::newRow("region has a file") << true << QStringLiteral("n北京0000003.txt");
    }
    void lookBackNamingAGoneFile()
    {
        QFETCH(bool, regionHasFile);
        QFETCH(QString, expected);
        TempLibrary lib;
        // Only 上海 has a card, so 北京 has a file only in the row that writes one below.
        QVERIFY(save(lib, form("甲", "2006", "上海", "甲内容")).ok());
        const QString folder = lib.path("信息库/政治/2006/");
        if (regionHasFile)
            QVERIFY(TempLibrary::writeFile(folder + "n北京0000002.txt",
                                           gb::u8("乙〃北京〃政治〃2006〃00000009〃乙内容◇")));
        // The look-back entry is numbered 2 and names 北京 file 3, which is never created.
        const QByteArray gone = gb::u8("丙&北京&政治&00000002&") + gb::encode(folder + "n北京0000003.txt");
        QVERIFY(runSql(
            lib.library().indexDatabasePath(gb::u8("2006"), gb::u8("政治")),
            ("INSERT INTO records(deleted, 索引, _number) VALUES (0, '" + gb::decode(gone).toUtf8() + "', 2)")
                .constData()));
        const SaveOutcome outcome = save(lib, form("丁", "2006", "北京", "丁内容"));
        QVERIFY(outcome.ok());
        // Worked: with no 北京 file the save starts at file 1; with file 2 present it goes to file
        // 3, not file 1.
        QCOMPARE(outcome.cardFile, folder + expected);
    }

    // An entry may name a card of another category's or year's folder: check finds it there when it is
    // there, and calls it missing when it is not, as it does for the cards of the entry's own folder.
    void entriesNamingAnotherFolderAreJudgedThere()
    {
        TempLibrary lib;
        QVERIFY(save(lib, form("甲", "2006", "北京", "甲内容")).ok());
        QVERIFY(save(lib, form("乙", "2007", "上海", "乙内容")).ok());
        const QString elsewhere = lib.path("信息库/政治/2007/n上海0000001.txt");
        // Both entries name the same card file in the 2007 folder: the first with the number that
        // card holds, the second with a number no card there holds.
        const QByteArray present = gb::u8("乙&上海&政治&00000001&") + gb::encode(elsewhere);
        const QByteArray absent = gb::u8("丙&上海&政治&00000005&") + gb::encode(elsewhere);
        // Inserted into the 2006 index, so the entries live in one folder's index and name a card
        // in another.
        QVERIFY(runSql(lib.library().indexDatabasePath(gb::u8("2006"), gb::u8("政治")),
                       ("INSERT INTO records(deleted, 索引) VALUES (0, '" + gb::decode(present).toUtf8() +
                        "'), (0, '" + gb::decode(absent).toUtf8() + "')")
                           .constData()));
        const LibraryCheck::Report found = LibraryCheck::run(lib.library(), false);
        // Four entries: the two saves plus the two inserted rows.
        QCOMPARE(found.entries, 4);
        QCOMPARE(found.count(LibraryCheck::Kind::MissingCard), 1);
        QCOMPARE(found.count(LibraryCheck::Kind::DuplicateNumber), 1); // 甲 holds 00000001 in 2006 too
        // Two remaining: one missing card and one duplicate number.
        QCOMPARE(found.remaining(), 2);
        for (const LibraryCheck::Problem& problem : found.problems) {
            if (problem.kind == LibraryCheck::Kind::MissingCard)
                QVERIFY2(problem.detail.contains(QStringLiteral("00000005")), qPrintable(problem.detail));
        }
    }

    // Cards a killed import left without index entries (from before this mend) are indexed by repair,
    // with a fresh number where theirs is taken.
    void repairIndexesUnindexedCards()
    {
        TempLibrary lib;
        QVERIFY(save(lib, form("第一", "2006", "北京", "第一内容")).ok());
        const QString cardFile = lib.path("信息库/政治/2006/n北京0000001.txt");
        // Two records appended without index entries: 孤一 reuses 00000001, which 第一 already holds,
        // and 孤二 takes the unused 00000007.
        QVERIFY(appendBytes(
            cardFile,
            gb::u8(
                "孤一〃北京〃政治〃2006〃00000001〃孤一内容◇孤二〃北京〃政治〃2006〃00000007〃孤二内容◇")));
        // A stray temporary file beside the index database, which check reports as its own kind.
        QVERIFY(TempLibrary::writeFile(lib.path("索引数据/2006/kp2006政治.edb.Ab3dE9.tmp"), "x"));
        const LibraryCheck::Report found = LibraryCheck::run(lib.library(), false);
        QCOMPARE(found.count(LibraryCheck::Kind::UnindexedCard), 2);
        QCOMPARE(found.count(LibraryCheck::Kind::TemporaryFile), 1);

        QCOMPARE(LibraryCheck::run(lib.library(), true).remaining(), 0);
        QCOMPARE(LibraryCheck::run(lib.library(), false).problems.size(), 0);
        // Repair kept 孤二's 00000007 and renumbered 孤一 to 00000002, the first number free after
        // 00000001.
        QCOMPARE(
            TempLibrary::readFile(cardFile),
            gb::u8("第一〃北京〃政治〃2006〃00000001〃第一内容◇孤一〃北京〃政治〃2006〃00000002〃孤一内容◇"
                   "孤二〃北京〃政治〃2006〃00000007〃孤二内容◇"));
        QCOMPARE(indexEntries(lib, "2006", "政治").size(), 3);
        // The next save gets 00000008, one past the highest number now in use.
        QCOMPARE(save(lib, form("第四", "2006", "北京", "内容")).cardNumber, QByteArray("00000008"));
    }

    void brokenLibraryFilesSayWhatIsWrong()
    {
        TempLibrary lib;
        // The index template is overwritten with bytes that are not a database; ensure refuses and
        // names that file.
        QVERIFY(TempLibrary::writeFile(lib.library().indexTemplatePath(), "garbage"));
        const Outcome broken = LibrarySetup::ensure(lib.folder());
        QCOMPARE(broken.status, Outcome::Status::Refused);
        QVERIFY2(broken.message.contains(QStringLiteral("kp0001.edb")), qPrintable(broken.message));

        TempLibrary other;
        const QByteArray number = other.installationNumber();
        // The settings file is replaced by a folder of the same path, so the installation number
        // cannot be written back.
        QVERIFY(QFile::remove(other.library().settingsPath()));
        QVERIFY(QDir().mkpath(other.library().settingsPath()));
        const Outcome unwritable = LibrarySetup::ensure(other.folder());
        QCOMPARE(unwritable.status, Outcome::Status::Failed);
        QVERIFY2(unwritable.message.contains(QStringLiteral("安装号")), qPrintable(unwritable.message));
        // The number was read before the damage, so the library had one that ensure then failed to
        // store.
        QVERIFY(!number.isEmpty());
    }

    // The library is built aside and moved in whole: a leftover of a killed init blocks nothing, and
    // is removed.
    void initBuildsAsideAndMovesIn()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/集萃星舟");
        // A hidden leftover of a killed init, placed beside the target folder.
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/.集萃星舟.init-killed/信息库")));
        // The target folder already exists and is empty; create still accepts it.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(LibrarySetup::create(folder).ok());
        QVERIFY(LibrarySetup::isLibrary(folder));
        // Only the library folder remains: the leftover is removed and no build folder is left
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("集萃星舟")});
        // A second create on a folder that is now a library is refused.
        QCOMPARE(LibrarySetup::create(folder).status, Outcome::Status::Refused);
    }
};

QTEST_GUILESS_MAIN(TestWritePath)
#include "tst_writepath.moc"
