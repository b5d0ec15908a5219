/*
 * Tests LibraryCheck::run, which compares a library's card files with its index databases and
 * reports problems by Kind. Each test builds a TempLibrary and saves a card through the save
 * helper. It then tampers with the files or databases directly, either appending raw GB records to
 * a card file with appendBytes or rewriting the records table through runSql. Finally it runs the
 * check and compares the report's counts or its ordered problem list. The helpers return false
 * instead of failing, so each test wraps them in QVERIFY.
 */
#include "entry/CardSaver.h"
#include "library/GbText.h"
#include "library/LibraryCheck.h"
#include "support/TempLibrary.h"

#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {

using LibraryCheck::Kind;

// Every card is saved with this one date, so results do not depend on the day the tests run.
const QDate kDay(2008, 12, 15);

// Reloads the category catalog from the library folder on every call. It then saves one card with
// the given category entry, title and year, region 北京 and content 内容. The outcome's ok() tells
// whether the card was written.
SaveOutcome save(const TempLibrary& lib, const char* category, const char* title, const char* year)
{
    const CategoryCatalog catalog = CategoryCatalog::load(lib.folder());
    return CardSaver(lib.folder(), lib.installationNumber(), catalog)
        .save({gb::u8(category), gb::u8(title), gb::u8(year), gb::u8("北京"), gb::u8("内容"), false}, kDay,
              {});
}

// Runs one or more semicolon-separated statements with sqlite3_exec on a fresh connection. The
// handle is closed even when opening failed, because sqlite3_open can hand back a handle in that
// case too.
bool runSql(const QString& database, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open(database.toUtf8().constData(), &db) == SQLITE_OK;
    const bool ok = opened && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Appends at the end of the file and succeeds only if every byte was written. This adds extra card
// records without going through CardSaver.
bool appendBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

// An index entry as raw UTF-8 bytes, stray bytes and all.
QByteArray storedAs(const QByteArray& utf8)
{
    // Inserts the value as a hex blob cast to TEXT, so the stored entry holds exactly these bytes,
    // stray ones included, with nothing quoted or re-encoded.
    return "CAST(X'" + utf8.toHex() + "' AS TEXT)";
}

} // namespace

class TestLibraryCheck final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Entries are compared with their cards as the database stores them: whatever characters the title
    // and number hold, however the path was written, and whether or not the text is clean UTF-8.
    void entriesAsStoredMatchTheirCards_data()
    {
        QTest::addColumn<QList<QByteArray>>("entries"); // UTF-8; "P" stands for the card file's path
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("missing");
        QTest::addColumn<int>("unindexed");
        QTest::addColumn<int>("duplicates");
        // The entry for the card that save writes as number 00000001. Parts are separated by '&',
        // with the path last.
        const QByteArray first = "第一&北京&政治&00000001&P";
        // clang-format off
        QTest::newRow("titles and numbers of every kind") << QList<QByteArray>{first, "𠀀&北京&政治&00000002&P", "Ab&北京&政治&１２&P"} << 3 << 0 << 0 << 0;
        // The path uses backslashes and has '&' inside a folder name. The entry still matches card
        // 00000001, so only the two appended cards stay unindexed.
        QTest::newRow("path with backslashes and '&'")    << QList<QByteArray>{"第一&北京&政治&00000001&C:\\集萃&星舟\\信息库\\政治\\2006\\n北京0000001.txt"} << 1 << 0 << 2 << 0;
        // Blank entries, whether spaces or empty, are not counted as entries, so only 1 is
        // counted.
        QTest::newRow("blank entries are free records")   << QList<QByteArray>{"　 　", "", first} << 1 << 0 << 2 << 0;
        // A stray byte in the title stops the entry from matching its card. The entry's card is
        // reported missing, and all three cards are unindexed.
        QTest::newRow("stray byte in the title")          << QList<QByteArray>{"第一\xFF&北京&政治&00000001&P"} << 1 << 1 << 3 << 0;
        // A stray byte in the path before 信息库 does not stop the match.
        QTest::newRow("stray byte before 信息库 only")    << QList<QByteArray>{"第一&北京&政治&00000001&/x\xFF/信息库/政治/2006/n北京0000001.txt"} << 1 << 0 << 2 << 0;
        // A byte order mark before the number spoils the match, just as a stray byte in the title
        // does.
        QTest::newRow("byte order mark before the number") << QList<QByteArray>{"第一&北京&政治&\xEF\xBB\xBF" "00000001&P"} << 1 << 1 << 3 << 0;
        // Two entries share number 00000001, giving one duplicate. The 第二 entry matches no card,
        // so one card is missing, and the cards 2 and １２ stay unindexed.
        QTest::newRow("one number twice")                 << QList<QByteArray>{first, "第二&北京&政治&00000001&P"} << 2 << 1 << 2 << 1;
        // clang-format on
    }
    void entriesAsStoredMatchTheirCards()
    {
        QFETCH(QList<QByteArray>, entries);
        QFETCH(int, counted);
        QFETCH(int, missing);
        QFETCH(int, unindexed);
        QFETCH(int, duplicates);
        TempLibrary lib;
        QVERIFY(save(lib, "政治.z", "第一", "2006").ok());
        // The path where the first saved card of 政治 for 2006 is found. Two more records are
        // appended to it so that the file holds three cards.
        const QString cardFile = lib.path("信息库/政治/2006/n北京0000001.txt");
        QVERIFY(appendBytes(
            cardFile, gb::u8("𠀀〃北京〃政治〃2006〃00000002〃内容◇Ab〃北京〃政治〃2006〃１２〃内容◇")));
        // All rows of the index are replaced by the row's entries. Each "&P" becomes '&' followed
        // by the card file's absolute path.
        QByteArray sql = "DELETE FROM records;";
        for (QByteArray entry : std::as_const(entries))
            sql += "INSERT INTO records(deleted, 索引) VALUES (0, " +
                   storedAs(entry.replace("&P", '&' + cardFile.toUtf8())) + ");";
        QVERIFY(runSql(lib.library().indexDatabasePath(gb::u8("2006"), gb::u8("政治")), sql));

        const LibraryCheck::Report found = LibraryCheck::run(lib.library(), false);
        // The card count is 3 in every row, because only the entries differ between rows.
        QCOMPARE(found.cards, 3);
        QCOMPARE(found.entries, counted);
        QCOMPARE(found.count(Kind::MissingCard), missing);
        QCOMPARE(found.count(Kind::UnindexedCard), unindexed);
        QCOMPARE(found.count(Kind::DuplicateNumber), duplicates);
        // remaining() must equal the sum of the three kinds, so no other kind of problem may be
        // reported.
        QCOMPARE(found.remaining(), missing + unindexed + duplicates);
    }

    // A leftover of an interrupted rewrite is known by its name alone: ".tmp", or a rewritten file's name
    // with a dot and six letters or digits after it.
    void leftoversAreKnownByTheirNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("leftover");
        // clang-format off
        QTest::newRow("tmp")                    << QStringLiteral("集萃星盒.intent.tmp")    << true;
        // A trailing line break in the name still counts as .tmp.
        QTest::newRow("tmp then a line break")  << QStringLiteral("记事.tmp\n")              << true;
        QTest::newRow("card file rewrite")      << QStringLiteral("n北京0000001.txt.Ab12Cd") << true;
        // Six digits qualify as well as letters.
        QTest::newRow("database rewrite")       << QStringLiteral("kp0002.edb.000000")      << true;
        QTest::newRow("note rewrite")           << QStringLiteral("集萃星盒.intent.zZ09aA") << true;
        QTest::newRow("settings rewrite")       << QStringLiteral("集萃星盒.ini.A1b2C3")    << true;
        QTest::newRow("upper-case TMP")         << QStringLiteral("记事.TMP")               << false;
        QTest::newRow("five after the dot")     << QStringLiteral("记事.txt.Ab12C")         << false;
        QTest::newRow("seven after the dot")    << QStringLiteral("记事.txt.Ab12Cde")       << false;
        QTest::newRow("not a letter or digit")  << QStringLiteral("记事.txt.Ab_2Cd")        << false;
        // Only ASCII letters and digits count, so a full-width digit fails.
        QTest::newRow("full-width digit")       << QStringLiteral("记事.txt.Ab12C１")        << false;
        // A six-character suffix after .doc is not taken as a leftover.
        QTest::newRow("another kind of file")   << QStringLiteral("记事.doc.Ab12Cd")        << false;
        QTest::newRow("no dot before the six")  << QStringLiteral("记事.txtAb12Cd")         << false;
        // clang-format on
    }
    void leftoversAreKnownByTheirNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, leftover);
        TempLibrary lib;
        QVERIFY(save(lib, "政治.z", "第一", "2006").ok());
        // The name is taken relative to the library root. The report must then hold exactly one
        // TemporaryFile problem or none, and nothing else.
        QVERIFY(TempLibrary::writeFile(lib.path(name), "x"));
        const LibraryCheck::Report found = LibraryCheck::run(lib.library(), false);
        QCOMPARE(found.count(Kind::TemporaryFile), leftover ? 1 : 0);
        QCOMPARE(found.remaining(), leftover ? 1 : 0);
    }

    // Folders are read side by side, yet the report lists the databases' problems in database order
    // (year first), then the card files' in folder order (category first), then the missing cards', the
    // same on every run.
    void problemsKeepTheirOrderWhateverFolderIsReadFirst()
    {
        TempLibrary lib;
        // Each pair holds the entry passed to save and the key used for that category's folder and
        // database names.
        const char* const categories[][2] = {{"政治.z", "政治"}, {"法律.f", "法律"}};
        const QStringList years{"2006", "2007", "2008", "2009"};
        for (const auto& [entry, key] : categories) {
            for (const QString& year : years) {
                QVERIFY(save(lib, entry, "甲", year.toLatin1().constData()).ok());
                const QString folder = QStringLiteral("信息库/%1/%2/").arg(QString::fromUtf8(key), year);
                // Appends a card 孤 numbered 00000009 that has no entry, giving one UnindexedCard
                // for each of the eight card files.
                QVERIFY(appendBytes(lib.path(folder + "n北京0000001.txt"),
                                    gb::u8("孤〃北京〃") + gb::u8(key) + "\xA1\xA8" + year.toLatin1() +
                                        gb::u8("〃00000009〃内容◇")));
                const QString database = lib.library().indexDatabasePath(year.toLatin1(), gb::u8(key));
                // Each database gets an entry 乙 numbered 00000001. This duplicates the number of
                // the card CardSaver indexed and, since no card is titled 乙, also yields a missing
                // card.
                QVERIFY(runSql(database, "INSERT INTO records(deleted, 索引) VALUES (0, '乙&北京&" +
                                             QByteArray(key) + "&00000001&" +
                                             lib.path(folder + "n北京0000001.txt").toUtf8() + "')"));
            }
        }
        QStringList expected;
        // Adds one expected line per database, with years outer and categories inner, in the
        // printed form: kind number, a space, then the database path under 索引数据/<year>.
        auto databases = [&](Kind kind) {
            for (const QString& year : years) {
                for (const char* key : {"政治", "法律"})
                    expected.append(
                        QString::number(int(kind)) +
                        QStringLiteral(" 索引数据/%1/kp%1%2.edb").arg(year, QString::fromUtf8(key)));
            }
        };
        databases(Kind::DuplicateNumber);
        // Card files are listed category first, then year.
        for (const char* key : {"政治", "法律"}) {
            for (const QString& year : years)
                expected.append(
                    QString::number(int(Kind::UnindexedCard)) +
                    QStringLiteral(" 信息库/%1/%2/n北京0000001.txt").arg(QString::fromUtf8(key), year));
        }
        databases(Kind::MissingCard);

        // Three runs must list the same sequence, which guards against an order that comes out
        // right only by chance.
        for (int run = 0; run < 3; ++run) {
            QStringList listed;
            for (const LibraryCheck::Problem& problem : LibraryCheck::run(lib.library(), false).problems)
                listed.append(QString::number(int(problem.kind)) + ' ' + problem.where);
            QCOMPARE(listed, expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestLibraryCheck)
#include "tst_librarycheck.moc"
