/*
 * Builds copy-file text from entries of six marked fields and files chosen positions of it into a
 * fresh temporary library through CopyImporter. It then checks the card files, index databases,
 * history lists and per-entry outcomes that result. Several tests build a second library by saving
 * the same cards one at a time with fileCard, and require both libraries' 政治/2006 folders to match
 * byte for byte. A file size limit held for one scope forces write failures, to show that a
 * refused batch leaves nothing behind. The last test runs the program binary and reads its
 * per-entry output and exit status.
 */
#include "copies/CopyEntries.h"
#include "copies/CopyImporter.h"
#include "library/CardFormat.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/LibraryCheck.h"
#include "library/RecordStore.h"
#include "support/CardFixture.h"
#include "support/FileSizeLimit.h"
#include "support/LibraryProbe.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace {

// Joins title, region, category, year, a fixed number and the content with the copy field mark,
// then ends the entry with the copy end mark. The number 00000077 in the copy never reaches the
// library: filed cards get numbers from their year folder, as the expected 00000001 in later tests
// shows.
QByteArray copyEntry(const char* title, const char* region, const char* category, const char* year,
                     const QByteArray& content)
{
    const QByteArray mark(gb::kCopyFieldMark);
    return gb::u8(title) + mark + gb::u8(region) + mark + gb::u8(category) + mark + gb::u8(year) + mark +
           "00000077" + mark + content + gb::kCopyEnd;
}

// Positions are 1-based, and an empty list means every entry in order, 1 to count. The importer
// files them in the order given, not in file order.
QList<ImportedEntry> importAll(const TempLibrary& lib, const QByteArray& text, QList<int> positions = {})
{
    const CopyEntries entries(text);
    // An empty text gives a count of zero, so no position is added and the import gets an empty
    // list.
    if (positions.isEmpty()) {
        for (int i = 1; i <= entries.count(); ++i)
            positions.append(i);
    }
    return CopyImporter(lib.folder(), lib.installationNumber()).import(entries, positions);
}

} // namespace

// Copy entries filed as cards: numbers, files, index, histories, and copy files that come from elsewhere.
class TestCopyImport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsEntriesWithTheirOwnNumbers()
    {
        QByteArray text;
        // 1200 entries cross the point where a label's number needs four digits, and the titles'
        // two leading spaces show that the label trims them.
        for (int i = 1; i <= 1200; ++i)
            text += copyEntry(("  题" + std::to_string(i)).c_str(), "北京", "政治", "2006",
                              "c" + QByteArray::number(i));
        // A trailing CR LF after the last end mark must not count as an extra entry.
        const CopyEntries entries(text + "\r\n");
        QCOMPARE(entries.count(), 1200);
        // Numbers below 1000 are padded to three digits: 1 gives "001", 999 gives "999", and 1000
        // stays "1000".
        QCOMPARE(entries.label(1), gb::u8("001 题1"));
        QCOMPARE(entries.label(999), gb::u8("999 题999"));
        QCOMPARE(entries.label(1000), gb::u8("1000 题1000"));
        QCOMPARE(CopyEntries::content(entries.entry(1200)), QByteArray("c1200"));

        TempLibrary lib;
        // Positions 1000, 1200 and 7 are filed in that order and get card numbers 1, 2 and 3. All
        // three share region, category and year, so they land in the one card file n北京0000001.txt.
        const QList<ImportedEntry> filed = importAll(lib, text, {1000, 1200, 7});
        QCOMPARE(filed.size(), 3);
        QCOMPARE(filed.at(0).title, gb::u8("题1000"));
        QCOMPARE(filed.at(1).title, gb::u8("题1200"));
        const QByteArray cards = TempLibrary::readFile(lib.path("信息库/政治/2006/n北京0000001.txt"));
        QCOMPARE(cards,
                 gb::u8("题1000〃北京〃政治〃2006〃00000001〃c1000◇题1200〃北京〃政治〃2006〃00000002〃c1200◇"
                        "题7〃北京〃政治〃2006〃00000003〃c7◇"));
    }

    // A cancel takes no further entry: those filed before it are whole cards with their index entries,
    // the rest have no outcome and left nothing behind, and the library checks clean.
    void cancelKeepsWhatWasFiled()
    {
        QByteArray text;
        for (int i = 1; i <= 300; ++i)
            text += copyEntry(("题" + std::to_string(i)).c_str(), "北京", i % 2 ? "政治" : "经济",
                              i % 3 ? "2006" : "2007", "c" + QByteArray::number(i));
        const CopyEntries entries(text);
        QList<int> positions;
        for (int i = 1; i <= entries.count(); ++i)
            positions.append(i);
        TempLibrary lib;
        std::atomic<bool> cancel{false};
        // The callback sees each position as it is handled. Setting the flag at position 120 lets
        // that entry finish and stops the next one, so exactly 120 outcomes come back.
        const QList<ImportedEntry> outcomes = CopyImporter(lib.folder(), lib.installationNumber())
                                                  .import(
                                                      entries, positions,
                                                      [&](int position) {
                                                          if (position == 120)
                                                              cancel = true;
                                                      },
                                                      &cancel);
        QCOMPARE(outcomes.size(), 120);
        for (const ImportedEntry& outcome : outcomes)
            QVERIFY2(outcome.filed, outcome.reason.constData());
        int cards = 0;
        for (const char* key : {"政治", "经济"}) {
            for (const char* year : {"2006", "2007"})
                cards += int(indexEntries(lib, year, key).size());
        }
        QCOMPARE(cards, 120);
        // The check must find exactly the 120 filed cards and nothing left to repair, so a cancel
        // leaves no half-written card or orphan index record.
        const LibraryCheck::Report report = LibraryCheck::run(lib.library(), false);
        QCOMPARE(report.cards, 120);
        QCOMPARE(report.remaining(), 0);
    }

    void filesEntriesAsNewCards()
    {
        TempLibrary lib;
        {
            // The record maps the custom category name 宠物 to the code vv01. The block closes the
            // table before the import opens it.
            RecordFile table;
            QVERIFY(table.open(lib.library().customTablePath()));
            QVERIFY(table.append({gb::u8("宠物.vvv01"), gb::u8("vv01")}));
        }
        const QByteArray text =
            copyEntry("猫 狗", " 上 海 ", "宠物", "2007", gb::u8("第一行\r\n有“¨”的内容")) +
            copyEntry("花", "北京", "园艺", "2007", gb::u8("不认识的分类")) +
            copyEntry("甲", "北京", "政治", "唐 朝", "1") + copyEntry("乙", "北京", "政治", "唐朝", "2") +
            copyEntry("丙", "北京", "政治", "唐朝", "3");
        const QList<ImportedEntry> filed = importAll(lib, text);
        QCOMPARE(filed.size(), 5);
        for (const ImportedEntry& entry : filed)
            QVERIFY2(entry.filed, qPrintable(gb::decode(entry.reason)));

        // A custom category known here goes under its code; the record keeps the name and every space goes.
        QCOMPARE(filed.at(0).categoryKey, gb::u8("vv01"));
        QCOMPARE(TempLibrary::readFile(lib.path("信息库/vv01/2007/n上海0000001.txt")),
                 gb::u8("猫狗〃上海〃宠物〃2007〃00000001〃第一行\r\n有“¨”的内容◇"));
        // An index record is title, region, category name and card number joined by &, followed by
        // the card file's stored path. The category name stays 宠物 even though the folder is vv01.
        QCOMPARE(indexEntries(lib, "2007", "vv01"),
                 QList<QByteArray>{gb::u8("猫狗&上海&宠物&00000001&") +
                                   InfoLibrary::storedPath(lib.path("信息库/vv01/2007/n上海0000001.txt"))});
        // An unknown custom category is filed under its name.
        QCOMPARE(filed.at(1).categoryKey, gb::u8("园艺"));
        QVERIFY(QFileInfo::exists(lib.path("信息库/园艺/2007/n北京0000001.txt")));

        // A new year folder starts at 00000001; three entries share one card file.
        QCOMPARE(filed.at(2).cardNumber, QByteArray("00000001"));
        QCOMPARE(filed.at(4).cardNumber, QByteArray("00000003"));
        QCOMPARE(QDir(lib.path("信息库/政治/唐朝")).entryList(QDir::Files), QStringList{"n北京0000001.txt"});
        QCOMPARE(parseCardFile(TempLibrary::readFile(lib.path("信息库/政治/唐朝/n北京0000001.txt"))).size(),
                 3);
        QCOMPARE(indexEntries(lib, "唐朝", "政治").size(), 3);

        const HistoryLists history(lib.library().historyPath());
        // Years and regions are listed once each, in the order the import first met them.
        QCOMPARE(history.distinct(HistoryLists::Kind::Year), (QList<QByteArray>{"2007", gb::u8("唐朝")}));
        QCOMPARE(history.distinct(HistoryLists::Kind::Region),
                 (QList<QByteArray>{gb::u8("上海"), gb::u8("北京")}));

        // Importing again files the same entries again, with the next numbers.
        const QList<ImportedEntry> again = importAll(lib, text, {3});
        QCOMPARE(again.at(0).cardNumber, QByteArray("00000004"));
    }

    // When an index record cannot be written (here the database may not grow past a size limit once its
    // pages spill to the disk), that database's whole batch is refused and nothing of it stays, neither
    // records nor cards; another database files as usual.
    void anIndexThatCannotBeWrittenFilesNothing()
    {
        TempLibrary lib;
        QByteArray text;
        const QByteArray content(400, 'x');
        // Every thousandth entry (i 0, 1000, ... 19000) is a small 经济 one, which gives 20. The
        // other 19980 are 400-byte 政治 entries, far more than 512 KiB of index.
        for (int i = 0; i < 20000; ++i) {
            text += i % 1000 == 0 ? copyEntry("乙", "北京", "经济", "2006", "ok")
                                  : copyEntry("甲", "北京", "政治", "2006", content);
        }
        QList<ImportedEntry> outcomes;
        {
            // The limit holds only inside this block, so the checks below can read and write
            // freely.
            const FileSizeLimit limit(512 * 1024);
            QVERIFY(limit.isSet());
            outcomes = importAll(lib, text);
        }

        int filed = 0;
        for (const ImportedEntry& outcome : outcomes) {
            if (outcome.categoryKey == gb::u8("经济")) {
                QVERIFY2(outcome.filed, qPrintable(gb::decode(outcome.reason)));
                ++filed;
            } else {
                QVERIFY(!outcome.filed);
                QVERIFY2(outcome.reason.startsWith(gb::u8("索引未能写入：")),
                         qPrintable(gb::decode(outcome.reason)));
            }
        }
        QCOMPARE(filed, 20);
        QCOMPARE(indexEntries(lib, "2006", "经济").size(), 20);
        QVERIFY(indexEntries(lib, "2006", "政治").isEmpty());
        // A 政治 card file may have been created before the batch failed, but it must have been left
        // empty.
        for (const QString& name : QDir(lib.path("信息库/政治/2006")).entryList(QDir::Files))
            QVERIFY2(TempLibrary::readFile(lib.path("信息库/政治/2006/" + name)).isEmpty(), qPrintable(name));
    }

    // A card file that cannot take its records loses their index entries again; the other files file.
    void aCardFileThatCannotBeWrittenFilesNothingOfIt()
    {
        TempLibrary lib;
        // A 27000-byte card makes file 1 large, so a tight limit can stop it growing while small
        // new files still fit.
        QVERIFY(fileCard(lib.folder(), gb::u8("政治.z"), "a", "2006", gb::u8("北京"), QByteArray(27000, 'a'))
                    .ok());
        const QString full = lib.path("信息库/政治/2006/n北京0000001.txt");
        const QByteArray before = TempLibrary::readFile(full);
        QList<ImportedEntry> outcomes;
        {
            // Past what the full card file may grow to, below what the index and the note need.
            const FileSizeLimit limit(rlim_t(before.size()) + 500);
            QVERIFY(limit.isSet());
            outcomes = importAll(lib, copyEntry("满", "北京", "政治", "2006", QByteArray(1500, 'b')) +
                                          copyEntry("新", "上海", "政治", "2006", "c"));
        }
        QCOMPARE(outcomes.size(), 2);
        QVERIFY(!outcomes.at(0).filed);
        QVERIFY2(outcomes.at(0).reason.startsWith(gb::u8("未能写入信息库：")),
                 qPrintable(gb::decode(outcomes.at(0).reason)));
        QVERIFY2(outcomes.at(1).filed, qPrintable(gb::decode(outcomes.at(1).reason)));
        // The refused entry must not have touched the existing card file at all.
        QCOMPARE(TempLibrary::readFile(full), before);
        const QList<QByteArray> entries = indexEntries(lib, "2006", "政治");
        // Two index records remain: the card filed in setup and 新. The refused entry's record was
        // removed again.
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries.at(1).startsWith(gb::u8("新&上海")));
    }

    // An import places cards as saving them one by one does: the same numbers, files and bytes, where
    // files fill up within one batch, regions take turns, and a link stands at a card file's name.
    void importPlacesCardsAsSavesDo()
    {
        TempLibrary saved;
        TempLibrary imported;
        QByteArray copy;
        for (const TempLibrary* lib : {&saved, &imported}) {
            QVERIFY(QDir().mkpath(lib->path("信息库/政治/2006")));
            // The link at 上海's file 2 points to a file that does not exist. Both libraries get the
            // same link, so saving and importing face the same obstacle.
            QVERIFY(QFile::link(lib->path("elsewhere.txt"), lib->path("信息库/政治/2006/n上海0000002.txt")));
        }
        for (int i = 0; i < 12; ++i) {
            // Every third card goes to 上海 and the rest to 北京, so regions alternate within one
            // batch.
            const char* region = i % 3 == 2 ? "上海" : "北京";
            const QByteArray title = gb::u8("题") + QByteArray::number(i);
            // Sizes cycle from 7000 to 10000 bytes, so card files fill and new files start at
            // different points.
            const QByteArray content(7000 + 1000 * (i % 4), char('a' + i));
            QVERIFY(fileCard(saved.folder(), gb::u8("政治.z"), title, "2006", gb::u8(region), content).ok());
            copy += title + gb::kCopyFieldMark + gb::u8(region) + gb::kCopyFieldMark + gb::u8("政治") +
                    gb::kCopyFieldMark + "2006" + gb::kCopyFieldMark + "00000077" + gb::kCopyFieldMark +
                    content + gb::kCopyEnd;
        }
        for (const ImportedEntry& entry : importAll(imported, copy))
            QVERIFY2(entry.filed, entry.reason.constData());
        compareFolders(saved, imported);
        const QStringList names = QDir(saved.path("信息库/政治/2006")).entryList(QDir::Files | QDir::System);
        // Both regions reach file 3. For 上海 this means file 2, where the link stands, was passed
        // over.
        QVERIFY(names.contains(QStringLiteral("n北京0000003.txt")) &&
                names.contains(QStringLiteral("n上海0000003.txt")));
        // No card was written through the link in either library, or its target would now exist.
        QVERIFY(!QFileInfo::exists(saved.path("elsewhere.txt")));
        QVERIFY(!QFileInfo::exists(imported.path("elsewhere.txt")));
    }

    // A region's first card in an import is placed by the last 20 index records, as a save after the
    // cards before it would read them: the import's own appended records count, the free records it
    // filled do not.
    void lookBackCountsWhatTheImportAppended_data()
    {
        // With 19 上海 records ahead, 北京's second card still falls within the last 20 index records,
        // so the new 北京 card goes back to file 2. With 20 ahead it has dropped out, and file 1,
        // which has room, is chosen.
        QTest::addColumn<int>("before"); // cards of another region ahead of the one looked back for
        QTest::addColumn<int>("free");   // blank records the index held
        QTest::addColumn<QString>("file");
        QTest::newRow("within the look-back") << 19 << 0 << "n北京0000002.txt";
        QTest::newRow("past it") << 20 << 0 << "n北京0000001.txt";
        // The three blank records are filled by the first imported cards instead of being
        // appended. They do not shift the 20-record window, so the expected files are the same as
        // without them.
        QTest::newRow("free records filled first") << 19 << 3 << "n北京0000002.txt";
        QTest::newRow("past it after the free records") << 20 << 3 << "n北京0000001.txt";
    }
    void lookBackCountsWhatTheImportAppended()
    {
        QFETCH(int, before);
        QFETCH(int, free);
        QFETCH(QString, file);
        TempLibrary saved;
        TempLibrary imported;
        for (const TempLibrary* lib : {&saved, &imported}) {
            // 北京's file 1 keeps room for a small card after a large one went on to file 2.
            QVERIFY(
                fileCard(lib->folder(), gb::u8("政治.z"), "a", "2006", gb::u8("北京"), QByteArray(30000, 'a'))
                    .ok());
            QVERIFY(
                fileCard(lib->folder(), gb::u8("政治.z"), "b", "2006", gb::u8("北京"), QByteArray(3000, 'b'))
                    .ok());
            RecordFile index;
            // Blank records appended here are the free records that a save or an import fills
            // first.
            QVERIFY(index.open(lib->library().indexDatabasePath("2006", gb::u8("政治"))));
            for (int i = 0; i < free; ++i)
                QVERIFY(index.append({QByteArray()}) != 0);
        }
        QByteArray copy;
        for (int i = 0; i < before; ++i) {
            QVERIFY(fileCard(saved.folder(), gb::u8("政治.z"), "s", "2006", gb::u8("上海"), "s").ok());
            copy += copyEntry("s", "上海", "政治", "2006", "s");
        }
        const SaveOutcome last = fileCard(saved.folder(), gb::u8("政治.z"), "c", "2006", gb::u8("北京"), "c");
        QVERIFY(last.ok());
        QCOMPARE(QFileInfo(last.cardFile).fileName(), file);
        copy += copyEntry("c", "北京", "政治", "2006", "c");
        const QList<ImportedEntry> filed = importAll(imported, copy);
        QCOMPARE(QFileInfo(filed.constLast().cardFile).fileName(), file);
        // Matching folders and record counts show that the import counted its own appended records
        // as a sequence of saves would.
        compareFolders(saved, imported);
    }

private:
    // The same card files with the same bytes, and the same index entries, in both libraries' 政治/2006.
    static void compareFolders(const TempLibrary& saved, const TempLibrary& imported)
    {
        const QDir savedFolder(saved.path("信息库/政治/2006"));
        // QDir::System makes the listing include the dangling link, which a plain Files filter
        // would leave out.
        const QStringList names = savedFolder.entryList(QDir::Files | QDir::System, QDir::Name);
        QCOMPARE(QDir(imported.path("信息库/政治/2006")).entryList(QDir::Files | QDir::System, QDir::Name),
                 names);
        for (const QString& name : names) {
            // A link's content cannot be read, since its target does not exist, so only the names
            // of links are compared.
            if (!QFileInfo(savedFolder.filePath(name)).isSymLink())
                QCOMPARE(TempLibrary::readFile(imported.path("信息库/政治/2006/" + name)),
                         TempLibrary::readFile(savedFolder.filePath(name)));
        }
        QList<QByteArray> importedEntries = indexEntries(imported, "2006", "政治");
        // Index records hold each library's own folder path, so the imported folder is rewritten
        // to the saved one before comparing.
        for (QByteArray& entry : importedEntries)
            entry.replace(gb::encode(imported.folder()), gb::encode(saved.folder()));
        QCOMPARE(importedEntries, indexEntries(saved, "2006", "政治"));
        RecordFile savedIndex;
        RecordFile importedIndex;
        QVERIFY(savedIndex.open(saved.library().indexDatabasePath("2006", gb::u8("政治"))));
        QVERIFY(importedIndex.open(imported.library().indexDatabasePath("2006", gb::u8("政治"))));
        // Equal record counts show that free records were reused in both libraries and none were
        // added besides.
        QCOMPARE(importedIndex.count(), savedIndex.count());
    }

private Q_SLOTS:
    void continuesTheLibrarysNumbersAndFiles()
    {
        TempLibrary lib;
        // A card file nearly full: the next entry starts file 2, and numbers go on from the index.
        QVERIFY(QDir().mkpath(lib.path("信息库/政治/2006")));
        // A 31990-byte card leaves file 1 nearly full, so the following 20-byte entry starts file
        // 2.
        importAll(lib, copyEntry("旧", "北京", "政治", "2006", QByteArray(31990, 'x')));
        const QList<ImportedEntry> filed =
            importAll(lib, copyEntry("新", "北京", "政治", "2006", QByteArray(20, 'y')) +
                               copyEntry("又", "北京", "政治", "2006", "z"));
        QCOMPARE(filed.at(0).cardNumber, QByteArray("00000002"));
        QCOMPARE(filed.at(0).cardFile, lib.path("信息库/政治/2006/n北京0000002.txt"));
        // The third entry goes to file 2 as well, after the second, and not back to file 1.
        QCOMPARE(filed.at(1).cardFile, lib.path("信息库/政治/2006/n北京0000002.txt"));
    }

    void hostileFilesFileNothingUnsafe_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("skipped");
        // Each row appends this valid entry after the bad one, so the import still files one good
        // card while refusing the rest.
        const QByteArray ok = copyEntry("好", "北京", "政治", "2006", "c");
        // clang-format off
        QTest::newRow("no entry mark")            << gb::u8("只是一段文字，没有副本标记") << 1;
        QTest::newRow("truncated")                << ok + gb::u8("题¨北京¨政") << 1;
        // A 300000-byte region must be refused, not filed.
        QTest::newRow("huge field")               << copyEntry("大", "北京", "政治", "2006", "c").replace(gb::u8("北京"), QByteArray(300000, 'r')) + ok << 1;
        // Two entries are refused here, and the valid entry after them must still be found.
        QTest::newRow("invalid bytes")            << QByteArray("\xFF\x80\xA1") + ok.mid(2) + copyEntry("题", "北京", "政治", "2006", QByteArray("\x81", 1)) + ok << 2;
        // Region, year and category values that could form paths outside the library are each
        // refused.
        QTest::newRow("region ../x")              << copyEntry("题", "../x", "政治", "2006", "c") + ok << 1;
        QTest::newRow("year ..\\")                << copyEntry("题", "北京", "政治", "..\\", "c") + ok << 1;
        QTest::newRow("year ..")                  << copyEntry("题", "北京", "政治", "..", "c") + ok << 1;
        QTest::newRow("category /etc")            << copyEntry("题", "北京", "/etc", "2006", "c") + ok << 1;
        // &, 〃 and ◇ delimit index records and card files, so a title, region or content
        // containing them is refused. That makes three refusals in this row.
        QTest::newRow("marks in fields")          << copyEntry("a&b", "北京", "政治", "2006", "c") + copyEntry("题", "北〃京", "政治", "2006", "c") + copyEntry("题", "北京", "政治", "2006", gb::u8("内容◇")) + ok << 3;
        QTest::newRow("control character")        << copyEntry("题", "北\n京", "政治", "2006", "c") + ok << 1;
        // A year must be more than one byte and fewer than eight. A category may hold at most four
        // bytes, so the five-character name is refused.
        QTest::newRow("year of eight bytes")      << copyEntry("题", "北京", "政治", "20120101", "c") + ok << 1;
        QTest::newRow("year of one byte")         << copyEntry("题", "北京", "政治", "1", "c") + ok << 1;
        QTest::newRow("category over four bytes") << copyEntry("题", "北京", "分类太长了", "2006", "c") + ok << 1;
        // A title made only of ASCII and full-width spaces is empty once spaces are dropped, so it
        // is refused.
        QTest::newRow("empty title")              << copyEntry(" 　 ", "北京", "政治", "2006", "c") + ok << 1;
        // The custom code vv01 may not be given as a category name.
        QTest::newRow("custom code as category")  << copyEntry("题", "北京", "vv01", "2006", "c") + ok << 1;
        // Empty text yields no entries, no outcomes and no new files.
        QTest::newRow("empty")                    << QByteArray() << 0;
        QTest::newRow("binary")                   << QByteArray(5000, '\0') + QByteArray("\xA1\xF4\xFE\xFE\xA1", 5) << 2;
        // clang-format on
    }

    void hostileFilesFileNothingUnsafe()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, skipped);
        TempLibrary lib;
        // Files are listed from the library folder's parent, so anything written outside the
        // library would also show up.
        const QStringList before =
            filesUnder(QFileInfo(lib.folder()).path(), QDir::Files | QDir::Hidden | QDir::System);
        const QList<ImportedEntry> outcomes = importAll(lib, text);
        int refused = 0;
        for (const ImportedEntry& outcome : outcomes) {
            if (!outcome.filed) {
                ++refused;
                QVERIFY(!outcome.reason.isEmpty());
            }
        }
        QCOMPARE(refused, skipped);

        // Only the good entries' card file and index database are new, all inside the program folder.
        QStringList added =
            filesUnder(QFileInfo(lib.folder()).path(), QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& file : before)
            added.removeOne(file);
        const int good = int(outcomes.size()) - skipped;
        if (good == 0) {
            QCOMPARE(added, QStringList());
        } else {
            // Paths are relative to the parent folder: the single 北京 card file and the 2006 政治
            // index database.
            QCOMPARE(added, (QStringList{QStringLiteral("集萃星舟/信息库/政治/2006/n北京0000001.txt"),
                                         QStringLiteral("集萃星舟/索引数据/2006/kp2006政治.edb")}));
            QCOMPARE(indexEntries(lib, "2006", "政治").size(), good);
        }
    }

    void commandPrintsEachEntry()
    {
        TempLibrary lib;
        // The copy file sits beside the library, not inside it.
        const QString file = lib.path("../n081212345001.txt");
        QVERIFY(TempLibrary::writeFile(file, copyEntry("题 一", "北京", "政治", "2006", "c") +
                                                 copyEntry("题二", "../x", "政治", "2006", "c") +
                                                 copyEntry("题三", "上海", "经济", "近代", "c")));
        QProcess process;
        process.start(QStringLiteral(JCXH_BINARY), {"--library", lib.folder(), "import", file});
        QVERIFY(process.waitForFinished(60000));
        // Exit status 1 means at least one entry was refused. The other lines still print.
        QCOMPARE(process.exitCode(), 1);
        const QStringList lines =
            QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // A line shows the label, the title with spaces dropped, the category, the year and the
        // card number given.
        QCOMPARE(lines.at(0), QStringLiteral("001 题一 政治 2006 00000001"));
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("002 题二 未导入：地区或范围中不可含有“/”")),
                 qPrintable(lines.at(1)));
        QCOMPARE(lines.at(2), QStringLiteral("003 题三 经济 近代 00000001"));

        process.start(QStringLiteral(JCXH_BINARY),
                      {"--library", lib.folder(), "import", file, "--entry", "3"});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 QStringLiteral("003 题三 经济 近代 00000002\n"));

        process.start(QStringLiteral(JCXH_BINARY),
                      {"--library", lib.folder(), "import", file, "--entry", "x"});
        QVERIFY(process.waitForFinished(60000));
        // An entry argument that is not a number gives status 2.
        QCOMPARE(process.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(TestCopyImport)
#include "tst_copyimport.moc"
