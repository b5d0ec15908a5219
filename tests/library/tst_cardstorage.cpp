/*
 * Files cards into a throwaway TempLibrary and checks, byte for byte, what each save leaves
 * behind: card files, index database rows, copy files, copy-stem records and history rows. Each
 * test builds its own library, saves CardForm values through the save helper, then reads the
 * results back with RecordFile, HistoryLists and the card parsers. Data-driven tests pair a _data
 * function that fills the columns with the test that fetches them. The last tests call the parsers
 * and the one-pass record scanner directly on fixed and pseudo-random bytes and require them to
 * agree with plain splitting.
 */
#include "copies/CopyEntries.h"
#include "copies/CopyImporter.h"
#include "entry/CardSaver.h"
#include "library/CardStorage.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/IndexEntry.h"
#include "library/RecordStore.h"
#include "support/LibraryProbe.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Default save day. Copy file names start with its two-digit year and month, so 2008-12-15 gives
// the "0812" prefix the copy tests expect.
const QDate kDecember2008(2008, 12, 15);
// Hidden files are listed too, so a hidden file left by a save still shows up in the before/after
// comparisons.
const QDir::Filters kWithHidden = QDir::Files | QDir::Hidden;

// Arguments are in CardForm field order: entry, title, year, region, content, copy flag. By
// default the card is filed under "政治.z" without a copy. The text fields go through gb::u8, while
// content is passed as given so tests can supply raw bytes.
CardForm form(const char* title, const char* year, const char* region, const QByteArray& content,
              const char* entry = "政治.z", bool copy = false)
{
    return {gb::u8(entry), gb::u8(title), gb::u8(year), gb::u8(region), content, copy};
}

} // namespace

// Filing cards: card files, index entries, copies and histories, byte for byte.
class TestCardStorage final : public QObject
{
    Q_OBJECT

private:
    // The catalog is loaded again on every call, so custom categories written into the library
    // just before a save are seen by it.
    SaveOutcome save(TempLibrary& lib, const CardForm& card, QDate day = kDecember2008)
    {
        const CategoryCatalog catalog = CategoryCatalog::load(lib.folder());
        return CardSaver(lib.folder(), lib.installationNumber(), catalog).save(card, day, {});
    }

private Q_SLOTS:
    // The title's inner space is dropped in the card file and index entry but kept in the copy.
    // The region's leading space is kept in both, yet the history stores "北京" without it.
    void firstCardFilesRecordIndexCopyAndHistory()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        const SaveOutcome outcome =
            save(lib, form("两会 召开", "2006", " 北京", gb::u8("第一行\r\n第二行"), "政治.z", true));
        QVERIFY(outcome.ok());
        // The seven-digit number in the file name counts files of this region, while the
        // eight-digit 00000001 inside the record is the card number.
        const QString cardFile = lib.path("信息库/政治/2006/n 北京0000001.txt");
        QCOMPARE(outcome.cardFile, cardFile);
        QCOMPARE(TempLibrary::readFile(cardFile),
                 gb::u8("两会召开〃 北京〃政治〃2006〃00000001〃第一行\r\n第二行◇"));
        // The index entry ends with the card file's full path, passed through gb::encode.
        QCOMPARE(indexEntries(lib, "2006", "政治"),
                 QList<QByteArray>{gb::u8("两会召开& 北京&政治&00000001&") + gb::encode(cardFile)});
        // Copy stem: "0812" from kDecember2008, then the installation number, then the three-digit
        // file sequence "001".
        const QByteArray stem = "0812" + lib.installationNumber() + "001";
        QCOMPARE(TempLibrary::readFile(lib.path("副本备存/n" + QString::fromLatin1(stem) + ".txt")),
                 gb::u8("两会 召开¨ 北京¨政治¨2006¨00000001¨第一行\r\n第二行◆"));
        // The stem record file holds exactly one row, and its first field is this stem.
        RecordFile stems;
        QVERIFY(stems.open(lib.library().copyStemPath()));
        QCOMPARE(stems.rows().size(), 1);
        QCOMPARE(stems.rows().first().value(0), stem);
        QCOMPARE(HistoryLists(lib.library().historyPath()).stored(HistoryLists::Kind::Year),
                 QList<QByteArray>{gb::u8("2006")});
        QCOMPARE(HistoryLists(lib.library().historyPath()).stored(HistoryLists::Kind::Region),
                 QList<QByteArray>{gb::u8("北京")});
        QCOMPARE(outcome.report, gb::u8("  提示：标题为：两会召开……的信息已录入到信息库中，并已留存副本。"));
    }

    // Card numbers count per year folder and category: three cards in 2006/政治 take 1 to 3. The
    // same region in 2007 restarts at 1, and so does category 新闻.x in 2006. A new region in
    // 2006/政治 continues at 4, because regions share the counter but get their own files.
    void numbersArePerYearFolderAndKey()
    {
        TempLibrary lib;
        for (int i = 0; i < 3; ++i)
            QVERIFY(save(lib, form("甲", "2006", "北京", gb::u8("内容"))).ok());
        QCOMPARE(save(lib, form("乙", "2007", "北京", gb::u8("内容"))).cardNumber, QByteArray("00000001"));
        QCOMPARE(save(lib, form("丙", "2006", "北京", gb::u8("内容"), "新闻.x")).cardNumber,
                 QByteArray("00000001"));
        QCOMPARE(save(lib, form("丁", "2006", "上海", gb::u8("内容"))).cardNumber, QByteArray("00000004"));
        // Two regions, one file each, and the records follow each other without line breaks.
        QCOMPARE(parseCardFile(TempLibrary::readFile(lib.path("信息库/政治/2006/n北京0000001.txt"))).size(),
                 3);
        QVERIFY(QFile::exists(lib.path("信息库/政治/2006/n上海0000001.txt")));
    }

    // The padding is inserted before the final two bytes, so the file still ends with its end mark
    // and counts as whole. Only the size rule then decides where the next card goes.
    void fileSizeRuleStartsTheNextFile()
    {
        TempLibrary lib;
        QVERIFY(save(lib, form("甲", "2006", "北京", gb::u8("起"))).ok());
        const QString first = lib.path("信息库/政治/2006/n北京0000001.txt");
        // Pad the file to 31000 bytes: 999 more bytes of content still fit (31999 < 32000), 1000 do not.
        QByteArray bytes = TempLibrary::readFile(first);
        bytes.insert(bytes.size() - 2, QByteArray(31000 - bytes.size(), 'x'));
        QVERIFY(TempLibrary::writeFile(first, bytes));
        // A 999-byte card still goes into file 1, which then holds two records.
        QVERIFY(save(lib, form("乙", "2006", "北京", QByteArray(999, 'a'))).ok());
        QCOMPARE(parseCardFile(TempLibrary::readFile(first)).size(), 2);
        // A 1000-byte card opens file 0000002, and the newest index entry points at that file.
        const SaveOutcome next = save(lib, form("丙", "2006", "北京", QByteArray(1000, 'b')));
        QCOMPARE(next.cardFile, lib.path("信息库/政治/2006/n北京0000002.txt"));
        QVERIFY(indexEntries(lib, "2006", "政治").last().endsWith(gb::encode(next.cardFile)));
    }

    // After the third entry is freed by clearing its first field, number 3 is handed out again.
    // The live entries come back to three, with the new card last.
    void freeRecordIsSkippedAndReused()
    {
        TempLibrary lib;
        for (const char* title : {"甲", "乙", "丙"})
            QVERIFY(save(lib, form(title, "2006", "北京", gb::u8("内容"))).ok());
        {
            RecordFile index;
            QVERIFY(index.open(lib.library().indexDatabasePath(gb::u8("2006"), gb::u8("政治"))));
            QVERIFY(index.update(index.rows().at(2).id, 0, QByteArray())); // the last card's entry freed
        }
        const SaveOutcome next = save(lib, form("丁", "2006", "北京", gb::u8("内容")));
        QCOMPARE(next.cardNumber, QByteArray("00000003"));
        const QList<QByteArray> entries = indexEntries(lib, "2006", "政治");
        QCOMPARE(entries.size(), 3);
        QVERIFY(entries.at(2).startsWith(gb::u8("丁&北京&政治&00000003&")));
    }

    // File 1 is padded with 32000 bytes before its end mark, so it is full. The next card must be
    // appended after the foreign record in file 2, never written over it.
    void existingCardFileIsNeverOverwritten()
    {
        TempLibrary lib;
        QVERIFY(save(lib, form("甲", "2006", "北京", gb::u8("内容"))).ok());
        // A full file 1 and a file 2 the index does not point at (older than the look-back).
        const QString first = lib.path("信息库/政治/2006/n北京0000001.txt");
        QByteArray full = TempLibrary::readFile(first);
        full.insert(full.size() - 2, QByteArray(32000, 'x'));
        QVERIFY(TempLibrary::writeFile(first, full));
        const QString second = lib.path("信息库/政治/2006/n北京0000002.txt");
        const QByteArray foreign = gb::u8("外〃北京〃政治〃2006〃00000099〃旧◇");
        QVERIFY(TempLibrary::writeFile(second, foreign));
        QVERIFY(save(lib, form("乙", "2006", "北京", gb::u8("新"))).ok());
        QVERIFY(TempLibrary::readFile(second).startsWith(foreign));
        QCOMPARE(parseCardFile(TempLibrary::readFile(second)).size(), 2);
    }

    // Copy files are named by the month of the save day, and a new sequence number starts when a
    // file reaches the size limit.
    void copyFilesFollowMonthAndSize()
    {
        TempLibrary lib;
        const QString folder = lib.library().copyFolder() + "/n";
        const QString number = QString::fromLatin1(lib.installationNumber());
        QVERIFY(
            save(lib, form("甲", "2006", "北京", gb::u8("内容"), "政治.z", true), QDate(2008, 11, 3)).ok());
        QVERIFY(
            save(lib, form("乙", "2006", "北京", gb::u8("内容"), "政治.z", true), QDate(2008, 12, 3)).ok());
        QVERIFY(QFile::exists(folder + "0811" + number + "001.txt"));
        QVERIFY(QFile::exists(folder + "0812" + number + "001.txt"));
        // A full file moves on to 002; a title 1 byte short of the limit still fits.
        const QString current = folder + "0812" + number + "001.txt";
        // Padding is appended after the last record, which takes the file to 150000 - 3 = 149997
        // bytes.
        QByteArray bytes = TempLibrary::readFile(current);
        bytes.append(QByteArray(150000 - bytes.size() - 3, 'x'));
        QVERIFY(TempLibrary::writeFile(current, bytes));
        // These saves use the default day, so they stay in the 0812 files.
        QVERIFY(save(lib, form("ab", "2006", "北京", gb::u8("内容"), "政治.z", true))
                    .ok()); // 149997 + 2 < 150000
        QVERIFY(!QFile::exists(folder + "0812" + number + "002.txt"));
        QVERIFY(save(lib, form("abc", "2006", "北京", gb::u8("内容"), "政治.z", true)).ok());
        QVERIFY(QFile::exists(folder + "0812" + number + "002.txt"));
        // A copy file that disappeared is not made again under its name.
        QVERIFY(QFile::remove(folder + "0812" + number + "002.txt"));
        QVERIFY(save(lib, form("丁", "2006", "北京", gb::u8("内容"), "政治.z", true)).ok());
        QVERIFY(!QFile::exists(folder + "0812" + number + "002.txt"));
        QVERIFY(QFile::exists(folder + "0812" + number + "003.txt"));
        // Without "存副本" nothing changes.
        const QStringList before = filesUnder(lib.library().copyFolder(), kWithHidden);
        // Without the copy flag the report says no copy was kept, and the copy folder's listing
        // stays exactly as before.
        QVERIFY(
            save(lib, form("戊", "2006", "北京", gb::u8("内容"))).report.endsWith(gb::u8("没有留存副本。")));
        QCOMPARE(filesUnder(lib.library().copyFolder(), kWithHidden), before);
    }

    // The year and the region are stored in separate history rows, each with the other column
    // empty. " 北京 " is trimmed, so the later "北京" adds nothing, and "2006" is stored once across
    // three saves.
    void historiesRememberEachValueOnce()
    {
        TempLibrary lib;
        QVERIFY(save(lib, form("甲", "2006", " 北京 ", gb::u8("内容"))).ok());
        QVERIFY(save(lib, form("乙", "2006", "北京", gb::u8("内容"))).ok());
        QVERIFY(save(lib, form("丙", "2006", "上海", gb::u8("内容"))).ok());
        RecordFile history;
        QVERIFY(history.open(lib.library().historyPath()));
        const auto rows = history.rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].fields, (QList<QByteArray>{gb::u8("2006"), QByteArray()}));
        QCOMPARE(rows[1].fields, (QList<QByteArray>{QByteArray(), gb::u8("北京")}));
        QCOMPARE(rows[2].fields, (QList<QByteArray>{QByteArray(), gb::u8("上海")}));
    }

    // Each row is built so that exactly one check fails and every earlier field passes. This pins
    // the order in which the checks run.
    void checksInOrder_data()
    {
        using Check = SaveOutcome::Check;
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("year");
        QTest::addColumn<QByteArray>("region");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<SaveOutcome::Check>("check");
        // clang-format off
        QTest::newRow("no category, all empty") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray() << Check::CategoryNotChosen;
        // A title made only of ASCII and full-width spaces counts as missing.
        QTest::newRow("title of spaces")        << gb::u8("政治.z") << gb::u8(" 　 ") << gb::u8("2006") << gb::u8("北京") << gb::u8("内容") << Check::TitleMissing;
        QTest::newRow("no year")                << gb::u8("政治.z") << gb::u8("题") << gb::u8("  ") << gb::u8("北京") << gb::u8("内容") << Check::YearMissing;
        // "19 9" is not blank, yet it is refused as too short rather than as missing.
        QTest::newRow("short year")             << gb::u8("政治.z") << gb::u8("题") << gb::u8("19 9") << gb::u8("北京") << gb::u8("内容") << Check::YearTooShort;
        // From this row on the year is "近代", which passes the year checks, so a year need not be
        // digits.
        QTest::newRow("no region")              << gb::u8("政治.z") << gb::u8("题") << gb::u8("近代") << gb::u8(" ") << gb::u8("内容") << Check::RegionMissing;
        QTest::newRow("no content")             << gb::u8("政治.z") << gb::u8("题") << gb::u8("近代") << gb::u8("北京") << gb::u8(" 　 ") << Check::ContentMissing;
        QTest::newRow("mark in title")          << gb::u8("政治.z") << gb::u8("题〃目") << gb::u8("2006") << gb::u8("北京") << gb::u8("内容") << Check::UnsafeInput;
        QTest::newRow("ampersand in region")    << gb::u8("政治.z") << gb::u8("题") << gb::u8("2006") << gb::u8("A&B") << gb::u8("内容") << Check::UnsafeInput;
        QTest::newRow("end mark in content")    << gb::u8("政治.z") << gb::u8("题") << gb::u8("2006") << gb::u8("北京") << gb::u8("内◇容") << Check::UnsafeInput;
        // The last three rows try to climb out of the category folder through the year or the
        // region.
        QTest::newRow("year leaves its folder") << gb::u8("政治.z") << gb::u8("题") << gb::u8("../x") << gb::u8("北京") << gb::u8("内容") << Check::UnsafeInput;
        QTest::newRow("region with a slash")    << gb::u8("政治.z") << gb::u8("题") << gb::u8("2006") << gb::u8("a/../../b") << gb::u8("内容") << Check::UnsafeInput;
        QTest::newRow("region dot-dot")         << gb::u8("政治.z") << gb::u8("题") << gb::u8("2006") << gb::u8("..") << gb::u8("内容") << Check::UnsafeInput;
        // clang-format on
    }
    void checksInOrder()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, year);
        QFETCH(QByteArray, region);
        QFETCH(QByteArray, content);
        QFETCH(SaveOutcome::Check, check);
        TempLibrary lib;
        // The listing starts at the library's parent folder, so files a refused save might create
        // beside the library are caught too.
        const QStringList before = filesUnder(QFileInfo(lib.folder()).path(), kWithHidden);
        // The copy flag is on, so a refused save that still wrote a copy would show up in the
        // listing.
        const SaveOutcome outcome = save(lib, {entry, title, year, region, content, true});
        QCOMPARE(outcome.outcome.status, Outcome::Status::Refused);
        QCOMPARE(outcome.check, check);
        // Unsafe-input messages are not compared with checkMessage. They are only required to be
        // non-empty.
        if (check != SaveOutcome::Check::UnsafeInput)
            QCOMPARE(outcome.outcome.message, gb::decode(CardSaver::checkMessage(check)));
        QVERIFY(!outcome.outcome.message.isEmpty());
        // No card, index entry, copy or history; only the empty folders and index database a category
        // click would also have made.
        QStringList after = filesUnder(QFileInfo(lib.folder()).path(), kWithHidden);
        after.removeIf([](const QString& path) {
            return path.endsWith(QLatin1String(".edb")) && path.contains(QStringLiteral("索引数据"));
        });
        QCOMPARE(after, before);
        // A refused save stores no year in the history.
        QVERIFY(HistoryLists(lib.library().historyPath()).stored(HistoryLists::Kind::Year).isEmpty());
    }

    // An entry shaped like a custom category but absent from the custom table is refused as
    // CategoryGone. Unlike the refusals above, it comes with an empty message.
    void unknownCustomEntryDoesNothing()
    {
        TempLibrary lib;
        const SaveOutcome outcome = save(lib, form("题", "2006", "北京", gb::u8("内容"), "宠物.v"));
        QCOMPARE(outcome.outcome.status, Outcome::Status::Refused);
        QCOMPARE(outcome.check, SaveOutcome::Check::CategoryGone);
        QVERIFY(outcome.outcome.message.isEmpty());
    }

    void customCategoryFilesUnderItsCode()
    {
        TempLibrary lib;
        {
            // Each custom table row holds the displayed name with its suffix and the code used as
            // its folder.
            RecordFile table;
            QVERIFY(table.open(lib.library().customTablePath()));
            QVERIFY(table.append({gb::u8("宠物.vvv01"), gb::u8("vv01")}));
            QVERIFY(table.append({gb::u8("摄影.vvv02"), gb::u8("vv02")}));
        }
        QVERIFY(QDir().mkpath(lib.path("信息库/vv02")));
        const CategoryCatalog catalog = CategoryCatalog::load(lib.folder());
        // The two custom categories come right after "股票.g", which is at position 74, and their
        // suffixes are shortened to ".v".
        QCOMPARE(catalog.allEntries().mid(74),
                 (QList<QByteArray>{gb::u8("股票.g"), gb::u8("宠物.v"), gb::u8("摄影.v")}));
        // The card goes under the second column's code "vv02", while the record itself names the
        // category "摄影". The year "唐朝" is accepted as a folder name.
        const SaveOutcome outcome = save(lib, form("题", "唐朝", "北京", gb::u8("内容"), "摄影.v"));
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.cardFile, lib.path("信息库/vv02/唐朝/n北京0000001.txt"));
        QVERIFY(TempLibrary::readFile(outcome.cardFile).contains(gb::u8("〃摄影〃")));
        QCOMPARE(indexEntries(lib, "唐朝", "vv02").size(), 1);
    }

    void charactersOutsideGbkSurvive()
    {
        TempLibrary lib;
        // The content holds an emoji and a supplementary-plane ideograph.
        const QByteArray content = gb::encode(QStringLiteral("表情😀与生僻字𠀀"));
        const SaveOutcome outcome = save(lib, form("题", "2006", "北京", content));
        QVERIFY(outcome.ok());
        const QList<ParsedRecord> records = parseCardFile(TempLibrary::readFile(outcome.cardFile));
        QCOMPARE(records.size(), 1);
        QCOMPARE(gb::decode(records.first().card().content), QStringLiteral("表情😀与生僻字𠀀"));
        // No '?' in the file shows that nothing was replaced on the way to disk.
        QVERIFY(!TempLibrary::readFile(outcome.cardFile).contains('?'));
    }

    void tornTailIsJudgedByCharacters_data()
    {
        // Each row saves one card, appends tail to its file, and states whether the file should
        // still count as ending whole.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("whole");
        const QByteArray longRun = gb::u8("中").repeated(5000); // no byte below 0x30 for 10,000 bytes
        // "啊" is B0 A1: with a torn lead byte F3 after it, the file's last two bytes are those of "◇".
        // clang-format off
        QTest::newRow("whole")                    << gb::u8("内容\r\n第二行") << QByteArray()              << true;
        QTest::newRow("torn after a trail A1")    << gb::u8("内容\r\n第二行") << QByteArray("\xB0\xA1\xF3") << false;
        // The same torn tail after a long run of two-byte characters, with no line break near the
        // end of the file.
        QTest::newRow("torn, no line break")      << longRun                   << QByteArray("\xB0\xA1\xF3") << false;
        QTest::newRow("whole, no line break")     << longRun                   << QByteArray()              << true;
        // The tail starts with the first half of a four-byte code, followed by the same bytes as
        // the rows above.
        QTest::newRow("torn in a four-byte code") << longRun                   << QByteArray("\x81\x30\xA1\xF3") << false;
        // clang-format on
    }

    // A card file whose last character is not "◇" takes no more cards: the next one starts a new file.
    void tornTailIsJudgedByCharacters()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, tail);
        QFETCH(bool, whole);
        TempLibrary lib;
        const SaveOutcome first = save(lib, form("甲", "2006", "北京", content));
        QVERIFY(first.ok());
        QFile file(first.cardFile);
        // The tail is appended after the first save, so the file's earlier records stay intact.
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(tail), tail.size());
        file.close();
        const QByteArray before = TempLibrary::readFile(first.cardFile);
        // endsWhole is asked directly, apart from the saver's choice of file.
        QCOMPARE(CardStorage(lib.library(), lib.installationNumber()).endsWhole(first.cardFile), whole);

        const SaveOutcome second = save(lib, form("乙", "2006", "北京", gb::u8("内容")));
        QVERIFY(second.ok());
        // The second card shares the first file only when that file ends whole. A torn file is
        // left byte for byte as it was.
        QCOMPARE(second.cardFile == first.cardFile, whole);
        if (!whole)
            QCOMPARE(TempLibrary::readFile(first.cardFile), before);
    }

    void unwritableCardFileWritesNothingElse()
    {
        TempLibrary lib;
        // The test relies on a read-only folder refusing writes, which does not hold for root.
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QVERIFY(QDir().mkpath(lib.path("信息库/政治/2006")));
        // The year folder keeps read and execute but loses write, so the card file cannot be
        // created in it.
        QFile::setPermissions(lib.path("信息库/政治/2006"), QFile::ReadOwner | QFile::ExeOwner);
        const SaveOutcome outcome = save(lib, form("题", "2006", "北京", gb::u8("内容"), "政治.z", true));
        // Write permission is restored right after the save, so the temporary library can be
        // removed afterwards.
        QFile::setPermissions(lib.path("信息库/政治/2006"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A failed write gives Failed rather than Refused. Neither an index entry nor a copy may
        // be written once the card file could not be.
        QCOMPARE(outcome.outcome.status, Outcome::Status::Failed);
        QVERIFY(outcome.outcome.message.startsWith(QStringLiteral("信息未能存入信息库（卡片文件未能写入：")));
        QVERIFY(indexEntries(lib, "2006", "政治").isEmpty());
        QVERIFY(filesUnder(lib.library().copyFolder(), kWithHidden).isEmpty());
    }

    // A folder or file of the library that is a link to elsewhere: neither a typed card, nor its copy,
    // nor an imported entry may be written through it.
    void linksInsideTheLibraryAreNotFollowed_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("category folder") << QStringLiteral("信息库/政治");
        QTest::newRow("year folder") << QStringLiteral("信息库/政治/2006");
        QTest::newRow("index year folder") << QStringLiteral("索引数据/2006");
        QTest::newRow("card file") << QStringLiteral("信息库/政治/2006/n北京0000001.txt");
        QTest::newRow("copy store") << QStringLiteral("副本备存");
    }

    void linksInsideTheLibraryAreNotFollowed()
    {
        QFETCH(QString, link);
        TempLibrary lib;
        QTemporaryDir outside;
        const QString victim = outside.filePath(QStringLiteral("victim.txt"));
        QVERIFY(TempLibrary::writeFile(victim, "untouched"));
        const bool isFile = link.endsWith(QLatin1String(".txt"));
        // The parent path is made and anything already at the link's place is removed, so
        // QFile::link can create the link there.
        QVERIFY(QDir().mkpath(QFileInfo(lib.path(link)).path()));
        QDir(lib.path(link)).removeRecursively();
        // A card-file row links to the victim file, and every other row links to the outside
        // folder.
        QVERIFY(QFile::link(isFile ? victim : outside.path(), lib.path(link)));

        const SaveOutcome saved = save(lib, form("题", "2006", "北京", gb::u8("内容"), "政治.z", true));
        // One copy entry for the same card, handed to the importer as the second write path.
        const QByteArray entry = gb::u8("题¨北京¨政治¨2006¨00000001¨c◆");
        const QList<ImportedEntry> imported =
            CopyImporter(lib.folder(), lib.installationNumber()).import(CopyEntries(entry), {1});

        // Whatever the row, the outside folder still holds only the victim file, and its content
        // is unchanged.
        QCOMPARE(filesUnder(outside.path(), kWithHidden), QStringList{"victim.txt"});
        QCOMPARE(TempLibrary::readFile(victim), QByteArray("untouched"));
        if (isFile) {
            // A linked card file is passed over: the typed card and the imported one go to the region's
            // next file.
            QVERIFY2(saved.ok(), qPrintable(saved.outcome.message));
            QVERIFY(QFileInfo(lib.path("信息库/政治/2006/n北京0000002.txt")).isFile());
            QVERIFY2(imported.at(0).filed, imported.at(0).reason.constData());
            QCOMPARE(imported.at(0).cardFile, lib.path("信息库/政治/2006/n北京0000002.txt"));
        } else if (link != QStringLiteral("副本备存")) {
            QCOMPARE(saved.outcome.status, Outcome::Status::Failed);
            QVERIFY(!imported.at(0).filed);
            QVERIFY(!imported.at(0).reason.isEmpty());
        }
    }

    // The parsers cut at the first five field marks only, so later marks stay in the content. A
    // copy title keeps its inner space.
    void parsersKeepMarksInsideContent()
    {
        const QList<ParsedRecord> cards =
            parseCardFile(gb::u8("甲〃北京〃政治〃2006〃00000001〃a〃b◇乙〃上海〃政治〃2006〃00000002〃c◇"));
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0].card().content, gb::u8("a〃b"));
        // displayCardRecord joins the first six fields with "/" and leaves the mark inside the
        // content untouched.
        QCOMPARE(displayCardRecord(cards[0].raw), gb::u8("甲/北京/政治/2006/00000001/a〃b"));
        const QList<ParsedRecord> copies = parseCopyFile(gb::u8("甲 乙¨北京¨政治¨2006¨00000001¨a¨b◆"));
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies[0].card().title, gb::u8("甲 乙"));
        QCOMPARE(copies[0].card().content, gb::u8("a¨b"));
    }

    // The one-pass scan check reads large libraries with, and the cut that removals and the editor make,
    // find the records, titles and numbers that splitting finds, on any bytes: marks inside a character,
    // after the fifth, or cut off at the end.
    void recordScanAgreesWithSplitting()
    {
        // Fixed texts: two records followed by a line break, which becomes the tail, plus byte
        // runs that mix lead bytes, cut characters and a single byte left over at the end.
        QList<QByteArray> texts = {
            gb::u8("甲〃北京〃政治〃2006〃00000001〃a〃b◇乙〃上海〃政治〃2006〃00000002〃c◇\r\n"),
            QByteArray("\x81\xA1\xF3x\xA1\xA8y\xA1\xF3") + "\x81\x30\xA1\xF3\xA1\xF3" + "\xA1",
            QByteArray("no marks\xA1\xF3\xA1\xA8\xA1\xA8\xA1\xF3\xFF\xA1\xF3"),
        };
        // A fixed seed gives the same pseudo-random texts on every run, so a failure can be
        // repeated.
        quint32 state = 12345;
        for (int n = 0; n < 300; ++n) {
            // Random runs of the bytes that matter: leads, both marks' bytes, digits and line breaks.
            static const char pool[] = "\xA1\xF3\xA8\x81\x30\x39\xFE\xFF\x0Aa";
            QByteArray text;
            for (int i = 0; i < 60; ++i) {
                // A linear congruential step. Only the upper bits are used, because the low bits
                // of such a generator repeat after short cycles.
                state = state * 1103515245 + 12345;
                // sizeof(pool) - 1 leaves out the string's terminating NUL byte.
                text += pool[(state >> 16) % (sizeof(pool) - 1)];
            }
            texts.append(text);
        }
        // Whole records with their five marks, so the scan's jump past the fifth one is taken too.
        static const char* const tokens[] = {
            "\xA1\xA8", "\xA1\xF3", "\r\n",     "\x81\x30",        "\xA1", "\xF3", "\x81",
            "\x0A",     "a",        "\xB0\xA1", "\x81\x30\x0D\x0A"};
        for (int n = 0; n < 300; ++n) {
            QByteArray text;
            for (int i = 0; i < 120; ++i) {
                state = state * 1103515245 + 12345;
                const quint32 pick = (state >> 16) % 16;
                // Picks 11 to 15 all add the first token as well, so that token comes up 6 times
                // in 16 and five of them often fall inside one record.
                text += pick < 11 ? QByteArray(tokens[pick]) : QByteArray("\xA1\xA8");
            }
            texts.append(text);
        }
        for (const QByteArray& text : std::as_const(texts)) {
            // Plain splitting is the reference: splitCardText must return the same pieces.
            QList<QByteArray> pieces = gb::split(text, gb::kCardEnd);
            QCOMPARE(splitCardText(text), pieces);
            // The last piece is the unfinished text after the final end mark. The scan returns
            // where that tail starts.
            const QByteArray tail = pieces.takeLast();
            QList<CardRecordSpan> spans;
            // The scan reports each whole record through the callback as a span of offsets into
            // the text.
            const qsizetype tailStart =
                scanCardRecords(text, [&spans](const CardRecordSpan& span) { spans.append(span); });
            QCOMPARE(text.mid(tailStart), tail);
            QCOMPARE(spans.size(), pieces.size());
            for (int i = 0; i < spans.size(); ++i) {
                const QList<QByteArray> fields = splitRecordFields(pieces[i], gb::kFieldMark);
                QCOMPARE(text.mid(spans[i].start, spans[i].end - spans[i].start), pieces[i]);
                // value(f) yields an empty array for a field a record lacks, so the span must also
                // return empty for it.
                for (int f = 0; f < 6; ++f)
                    QCOMPARE(spans[i].field(text, f).toByteArray(), fields.value(f));
            }
        }
    }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestCardStorage)
#include "tst_cardstorage.moc"
