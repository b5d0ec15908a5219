/*
 * Tests the card search at three levels. CardScanner is run over one file's bytes: which records
 * match, how fast long or repetitive text is scanned, and how a hit is rendered. SearchEngine is
 * run over a temporary library's folders: which files a region selects and in what order hits land
 * on the first result page. KeywordHighlights and SearchProgress are tested as well: the marks on
 * a page, and the progress value while files are scanned and after a stop. All slots share m_lib,
 * so files written by one slot stay for the later ones. Each later slot searches for a keyword the
 * earlier files do not hold.
 */
#include "library/CardFormat.h"
#include "library/GbText.h"
#include "search/CardScanner.h"
#include "search/KeywordHighlights.h"
#include "search/SearchEngine.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

namespace {

// Builds one filed record from title, region, category, year, number and content, in that order,
// through formatCardRecord. The number is passed as its raw bytes, unlike the first four fields.
QByteArray record(const char* title, const char* region, const char* category, const char* year,
                  const char* number, const QByteArray& content)
{
    return formatCardRecord(
        {gb::u8(title), gb::u8(region), gb::u8(category), gb::u8(year), QByteArray(number), content});
}

// The records of text that the scanner reports for the keywords, in order.
QList<QByteArray> scan(const QByteArray& text, const QByteArray& keyword1, const QByteArray& keyword2 = {})
{
    QList<QByteArray> found;
    // The callback copies each reported begin/end range into found and returns true for every
    // record.
    CardScanner(keyword1, keyword2)
        .scan(text.constData(), text.size(), [&](const char* begin, const char* end) {
            found.append(QByteArray(begin, end - begin));
            return true;
        });
    return found;
}

} // namespace

// The scan of card files: which records match, which files are read, and in what order hits come.
class TestSearchEngine final : public QObject
{
    Q_OBJECT

private:
    // Created once for the test object and shared by every slot. Folders and files written earlier
    // are still present when a later slot searches.
    TempLibrary m_lib;

    // Creates the card folder for the key and year, then writes text as one file in it. QVERIFY
    // returns only from this helper, so a failure is logged and the calling slot goes on.
    void writeCards(const char* key, const char* year, const char* fileName, const QByteArray& text)
    {
        const QString folder = m_lib.library().cardFolder(gb::u8(key), gb::u8(year));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(TempLibrary::writeFile(folder + '/' + QString::fromUtf8(fileName), text));
    }

    // Uses a fresh ResultPages and SearchProgress for each call and returns only the first page.
    QByteArray search(SearchRequest request, int threads = 2)
    {
        ResultPages pages;
        SearchProgress progress;
        SearchEngine(m_lib.library(), threads).run(request, pages, progress);
        return pages.page(0);
    }

    // multi is set only when more than one category key is given. keyword2 defaults to an empty
    // string.
    static SearchRequest request(QList<QByteArray> keys, QList<QByteArray> years, QList<QByteArray> regions,
                                 const char* keyword1, const char* keyword2 = "")
    {
        SearchRequest built;
        built.multi = keys.size() > 1;
        built.categoryKeys = std::move(keys);
        built.yearItems = std::move(years);
        built.regionItems = std::move(regions);
        built.keyword1 = gb::u8(keyword1);
        built.keyword2 = gb::u8(keyword2);
        return built;
    }

    // Titles of the hits on a page, in order.
    static QStringList titles(const QByteArray& page)
    {
        // Keeps the text before the first '/' of each line that holds one, so header lines and the
        // asterisk lines are skipped. For example, "A1/r/c/y/1/共同\r" gives "A1".
        QStringList out;
        for (const QByteArray& line : page.split('\n')) {
            if (line.contains('/'))
                out.append(gb::decode(line.left(line.indexOf('/'))));
        }
        return out;
    }

private Q_SLOTS:
    // One record holds a distinct value in every field. The rows show that a keyword may hit any
    // field, that two keywords must both occur in one record, and that ASCII letters fold case.
    // Bytes that straddle characters never match, and text without an end mark holds no record.
    void matchRule_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("keyword1");
        QTest::addColumn<QByteArray>("keyword2");
        QTest::addColumn<bool>("hit");
        const QByteArray card =
            record("两会召开", "北京", "政治", "2006", "00000012", gb::u8("人大代表ABC议案"));
        // clang-format off
        QTest::newRow("content")                      << card << gb::u8("议案") << QByteArray() << true;
        QTest::newRow("title only")                   << card << gb::u8("两会") << QByteArray() << true;
        QTest::newRow("region only")                  << card << gb::u8("北京") << QByteArray() << true;
        QTest::newRow("category name")                << card << gb::u8("政治") << QByteArray() << true;
        QTest::newRow("year")                         << card << gb::u8("2006") << QByteArray() << true;
        QTest::newRow("card number")                  << card << gb::u8("00000012") << QByteArray() << true;
        QTest::newRow("second keyword alone")         << card << QByteArray() << gb::u8("代表") << true;
        QTest::newRow("both in any order")            << card << gb::u8("议案") << gb::u8("两会") << true;
        QTest::newRow("only one of two")              << card << gb::u8("议案") << gb::u8("上海") << false;
        QTest::newRow("letters fold")                 << card << gb::u8("abc") << QByteArray() << true;
        QTest::newRow("letters fold in second")       << card << gb::u8("议案") << gb::u8("aBc") << true;
        QTest::newRow("not found")                    << card << gb::u8("经济") << QByteArray() << false;
        // With both keywords empty nothing is reported, even though the record exists.
        QTest::newRow("both empty")                   << card << QByteArray() << QByteArray() << false;
        // 中国 is D6D0 B9FA; 泄 is D0B9, the bytes across the two characters.
        QTest::newRow("across two characters")        << record("t", "r", "c", "y", "1", gb::u8("中国")) << gb::u8("泄") << QByteArray() << false;
        // 乤 is 81 61: its trail byte is no letter.
        QTest::newRow("trail byte is no letter")      << record("t", "r", "c", "y", "1", gb::u8("乤")) << QByteArray("A") << QByteArray() << false;
        // Even the exact lowercase byte does not hit, because a match must begin at a character
        // start and not at a trail byte.
        QTest::newRow("trail byte exact")             << record("t", "r", "c", "y", "1", gb::u8("乤")) << QByteArray("a") << QByteArray() << false;
        // 😀 is 94 39 FC 36 in four bytes.
        QTest::newRow("inside a four-byte character") << record("t", "r", "c", "y", "1", gb::u8("😀")) << QByteArray("6") << QByteArray() << false;
        // The same four-byte character as a whole keyword matches when it follows an ASCII
        // character.
        QTest::newRow("four-byte character whole")    << record("t", "r", "c", "y", "1", gb::u8("x😀")) << gb::u8("😀") << QByteArray() << true;
        // The reported record stops before its end mark, so a keyword that includes the mark can
        // never be found.
        QTest::newRow("keyword holding the end mark") << card << gb::u8("议案◇") << QByteArray() << false;
        // Without the closing mark the text is no record, even though the keyword is present.
        QTest::newRow("no end mark")                  << gb::u8("两会召开〃北京〃政治") << gb::u8("两会") << QByteArray() << false;
        // clang-format on
    }
    void matchRule()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, keyword1);
        QFETCH(QByteArray, keyword2);
        QFETCH(bool, hit);
        // A row expects either exactly one record or none, because each text holds one record at
        // most.
        QCOMPARE(scan(text, keyword1, keyword2).size(), hit ? 1 : 0);
    }

    void recordsOfAFile()
    {
        // Leading spaces are trimmed from the first record; the piece after the last mark is no record;
        // a record holding the keyword twice is one hit.
        const QByteArray text = gb::u8(" 　") + record("甲", "r", "c", "y", "1", gb::u8("要点要点")) +
                                record("乙", "r", "c", "y", "2", gb::u8("无")) +
                                record("丙", "r", "c", "y", "3", gb::u8("要点")) + gb::u8("要点");
        const QList<QByteArray> found = scan(text, gb::u8("要点"));
        QCOMPARE(found.size(), 2);
        // A reported range runs from the title to the end of the content, with the fields still
        // joined by 〃 and no end mark. The 乙 record lacks the keyword and is skipped between the
        // two hits.
        QCOMPARE(found[0], gb::u8("甲〃r〃c〃y〃1〃要点要点"));
        QCOMPARE(found[1], gb::u8("丙〃r〃c〃y〃3〃要点"));
    }

    // Double-byte text where the keyword's bytes or the mark's bytes occur at every misaligned position:
    // each false match must not cost a walk back over the whole run (seconds at this size before).
    void repetitiveTextScansInLinearTime_data()
    {
        // An empty expected value means the scan must report no record. Otherwise it is the single
        // record the scan must report.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("keyword");
        QTest::addColumn<QByteArray>("expected");
        // 64000 characters make each repetitive run.
        const int n = 64000;
        // Every row's text starts with this non-matching record, so the record under test is
        // always the second one.
        const QByteArray first = record("甲", "r", "c", "y", "1", gb::u8("无"));
        // clang-format off
        QTest::newRow("keyword bytes across characters")                                 << first + record("乙", "r", "c", "y", "2", gb::u8("中").repeated(n)) << gb::u8("兄") << QByteArray();
        // The keyword itself after, between and among such runs, four-byte characters and ASCII included.
        for (const QByteArray& content :
             {gb::u8("中").repeated(n) + gb::u8("兄"), gb::u8("中").repeated(3001) + gb::u8("兄") + gb::u8("中").repeated(3000),
              gb::u8("中").repeated(3000) + gb::u8("𠀀a") + gb::u8("中").repeated(3001) + gb::u8("兄中"),
              gb::u8("中").repeated(40) + "x" + gb::u8("中").repeated(40) + gb::u8("兄")})
            QTest::addRow("keyword at byte %d", int(gb::indexOf(content, gb::u8("兄")))) << first + record("乙", "r", "c", "y", "2", content) << gb::u8("兄") << gb::u8("乙〃r〃c〃y〃2〃") + content;
        const QByteArray lettered = gb::u8("中").repeated(3001) + gb::u8("兄a") + gb::u8("中").repeated(10);
        // The lowercase 'a' after 兄 in the text must still match the 'A' in the keyword deep
        // inside a long run.
        QTest::newRow("keyword with a letter")                                           << first + record("乙", "r", "c", "y", "2", lettered) << gb::u8("兄A") << gb::u8("乙〃r〃c〃y〃2〃") + lettered;
        // "啊蟆" is B0 A1 F3 A1: the bytes of "◇" straddle every pair.
        const QByteArray content = gb::u8("啊蟆").repeated(n) + gb::u8("兄") + gb::u8("啊蟆").repeated(n);
        QTest::newRow("mark bytes across characters")                                    << first + record("乙", "r", "c", "y", "2", content) << gb::u8("兄") << gb::u8("乙〃r〃c〃y〃2〃") + content;
        // A long keyword that agrees with the run for 2,000 characters at every boundary: the quick
        // filter on its first and last byte passes everywhere (many seconds before).
        const QByteArray run = gb::u8("中").repeated(4'000'000);
        // 4000 characters with a single 兄 at position 2000. The run holds no 兄, so the keyword
        // agrees with every stretch of the run up to that character.
        const QByteArray longKeyword = gb::u8("中").repeated(2000) + gb::u8("兄") + gb::u8("中").repeated(1999);
        QTest::newRow("long keyword over a run")                                         << first + record("乙", "r", "c", "y", "2", run) << longKeyword << QByteArray();
        // The keyword matches only here: its first 2000 中 come from the run's tail, followed by 兄
        // and the last 1999 中.
        const QByteArray ending = run + gb::u8("兄") + gb::u8("中").repeated(1999);
        QTest::newRow("long keyword at the end of a run")                                << first + record("乙", "r", "c", "y", "2", ending) << longKeyword << gb::u8("乙〃r〃c〃y〃2〃") + ending;
        // The first 400000 characters of the run, then 兄a and 100 中. The keyword below has 100 中,
        // 兄A and 100 中, so it needs the run's tail and case folding to match.
        const QByteArray longLettered = run.left(400'000) + gb::u8("兄a") + gb::u8("中").repeated(100);
        QTest::newRow("long keyword with a letter")                                      << first + record("乙", "r", "c", "y", "2", longLettered) << gb::u8("中").repeated(100) + gb::u8("兄A") + gb::u8("中").repeated(100) << gb::u8("乙〃r〃c〃y〃2〃") + longLettered;
        // clang-format on
    }

    // A long keyword costs about what it costs over ordinary text, however its bytes recur in the run
    // (some hundred times more before, whole seconds over a library of such text).
    void longKeywordCostsLikeOrdinaryText_data()
    {
        QTest::addColumn<QByteArray>("keyword");
        QTest::newRow("agrees for 2,000 characters")
            << gb::u8("中").repeated(2000) + gb::u8("兄") + gb::u8("中").repeated(1999);
        QTest::newRow("misaligned throughout") << gb::u8("兄").repeated(4000);
    }

    // Times the scan of a four-million-character run against a plain record of mixed Chinese and
    // ASCII sentences. The same keyword is used for both, and neither text may yield a hit.
    void longKeywordCostsLikeOrdinaryText()
    {
        QFETCH(QByteArray, keyword);
        const QByteArray run = record("甲", "r", "c", "y", "1", gb::u8("中").repeated(4'000'000));
        const QByteArray sentence = gb::u8("今天北京的天气很好，市民外出游玩。Weather report 2006. ");
        // The sentence is repeated about as many times as fit the run's size, and gb::leftBytes
        // limits it to 8,000,000.
        const QByteArray plain =
            record("甲", "r", "c", "y", "1",
                   gb::leftBytes(sentence.repeated(run.size() / sentence.size()), 8'000'000));
        qsizetype found = 0;
        // Scans five times and sorts the times; times[2] is the median in nanoseconds, divided by
        // 1e6 for milliseconds. found adds up the hits of all ten scans.
        auto medianMs = [&](const QByteArray& text) {
            QList<qint64> times;
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer timer;
                timer.start();
                found += scan(text, keyword).size();
                times.append(timer.nsecsElapsed());
            }
            std::sort(times.begin(), times.end());
            return double(times[2]) / 1e6;
        };
        const double runMs = medianMs(run);
        const double plainMs = medianMs(plain);
        // Neither text holds 兄, and neither holds 4000 兄 in a row, so any hit at all fails.
        QCOMPARE(found, 0);
        // The run may cost up to ten times the plain text plus 50 ms. For example, plain text at
        // 20 ms allows the run up to 250 ms.
        QVERIFY2(runMs <= 10 * plainMs + 50,
                 qPrintable(QStringLiteral("%1 ms against %2 ms").arg(runMs).arg(plainMs)));
    }

    // Long keywords over texts full of near misses: the scan finds exactly what the character-aware
    // rule finds, whichever way it goes through the text.
    void longKeywordsMatchByTheRule()
    {
        // Mixes double-byte, ASCII, four-byte and upper- and lower-case characters, so random
        // keywords meet near misses of every kind.
        const QList<QByteArray> alphabet = {gb::u8("中"), gb::u8("兄"), "a", "A", gb::u8("😀"), gb::u8("啊")};
        // A fixed seed of 20 makes every test run draw the same 300 texts and keywords.
        QRandomGenerator random(20);
        for (int round = 0; round < 300; ++round) {
            QList<QByteArray> characters;
            for (int i = 0; i < 3000; ++i)
                characters.append(alphabet[int(random.bounded(round % 2 ? 2 : 6))]);
            // The keyword is 20 to 59 characters copied from the content, so it matches as drawn.
            // Half the time one character is replaced by 兄, which may or may not break the match.
            const int length = 20 + int(random.bounded(40));
            const int at = int(random.bounded(3000 - length));
            QList<QByteArray> keywordCharacters = characters.mid(at, length);
            if (random.bounded(2))
                keywordCharacters[int(random.bounded(length))] = gb::u8("兄");
            const QByteArray keyword = keywordCharacters.join();
            const QByteArray content = characters.join();
            const QByteArray text = record("t", "r", "c", "y", "1", content);
            // The reference answer folds ASCII letters in both texts and searches with
            // gb::indexOf, the character-aware rule the scanner must agree with.
            const bool expected = gb::indexOf(gb::upperAscii(content), gb::upperAscii(keyword)) >= 0;
            QCOMPARE(scan(text, keyword).size(), expected ? 1 : 0);
        }
    }

    void repetitiveTextScansInLinearTime()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, keyword);
        QFETCH(QByteArray, expected);
        QElapsedTimer timer;
        timer.start();
        const QList<QByteArray> found = scan(text, keyword);
        // Only the scan is timed, not the building of the text in the data function.
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(found, expected.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{expected});
        // 1000 ms is the bound for every row, including the four-million-character runs.
        QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

    void hitText()
    {
        const QByteArray raw = gb::u8("标题〃北京〃新闻〃2006〃00000001〃正文〃引号");
        // Only the 〃 marks between the first six fields become '/'; a 〃 inside the content stays.
        // The hit ends with CRLF and sixty asterisks.
        QCOMPARE(CardScanner::hitText(raw.constData(), raw.constData() + raw.size()),
                 gb::u8("标题/北京/新闻/2006/00000001/正文〃引号\r\n") + QByteArray(60, '*'));
    }

    void regionListing()
    {
        const QByteArray hit = record("r", "x", "c", "y", "1", gb::u8("关键"));
        // Names vary the leading character, the region, the missing leading character and the
        // extension. A folder with a .txt name is added below.
        for (const char* name : {"n北京0000001.txt", "n北京市0000001.txt", "x北京0000002.txt",
                                 "n上海0000001.txt", "北京0000001.txt", "n北京0000001.doc"})
            writeCards("政治", "2006", name, hit);
        QDir().mkpath(m_lib.library().cardFolder(gb::u8("政治"), gb::u8("2006")) +
                      QStringLiteral("/n北京目录.txt"));
        const QString folder = m_lib.library().cardFolder(gb::u8("政治"), gb::u8("2006"));
        auto names = [](const QList<QByteArray>& list) {
            QStringList out;
            for (const QByteArray& name : list)
                out.append(QString::fromUtf8(name));
            return out;
        };
        // 北京 keeps a name only when it follows the first character, so 北京市 is kept too. The name
        // without a leading character, the .doc file and the folder are all left out. The expected
        // lists are in byte order of the names.
        QCOMPARE(names(SearchEngine::listCardFiles(folder, gb::u8("北京"))),
                 QStringList({"n北京0000001.txt", "n北京市0000001.txt", "x北京0000002.txt"}));
        // With no region, the five .txt files are listed and the folder still is not.
        QCOMPARE(SearchEngine::listCardFiles(folder, {}).size(), 5);
        QCOMPARE(SearchEngine::listCardFiles(folder, gb::u8("北京*")).size(), 0); // a region is no pattern
        // A folder that does not exist gives an empty list.
        QCOMPARE(SearchEngine::listCardFiles(folder + QStringLiteral("/无"), {}).size(), 0);

        // ASCII letters of a region match in either case, as keywords do; other bytes as they are.
        for (const char* name : {"nTianjin0000001.txt", "ntianjin0000002.txt", "nTIANJIN港0000001.txt"})
            writeCards("政治", "2006", name, hit);
        // The three spellings each list the same three files. The 港 name is included because its
        // letters fold like the others.
        for (const char* asked : {"tianjin", "TianJin", "TIANJIN"})
            QCOMPARE(names(SearchEngine::listCardFiles(folder, gb::u8(asked))),
                     QStringList({"nTIANJIN港0000001.txt", "nTianjin0000001.txt", "ntianjin0000002.txt"}));
        // The 港 after the letters must match exactly, which leaves one file.
        QCOMPARE(SearchEngine::listCardFiles(folder, gb::u8("tianjin港")).size(), 1);
    }

    // Hits come in the order of the categories, then the years, then the regions as asked, then
    // the files of a region by name, then the records of a file. Files from regionListing in
    // 政治/2006 hold 关键, not 共同, and add no hits.
    void hitOrder()
    {
        // Two keys, two years, two regions, two files of a region, two records of a file.
        auto card = [](const char* title) { return record(title, "r", "c", "y", "1", gb::u8("共同")); };
        writeCards("政治", "2006", "n北京0000001.txt", card("A1") + card("A2"));
        writeCards("政治", "2006", "n北京0000002.txt", card("A3"));
        writeCards("政治", "2006", "n上海0000001.txt", card("A4"));
        writeCards("政治", "2007", "n北京0000001.txt", card("A5"));
        writeCards("政治", "2007", "n广州0000001.txt", card("A6") + gb::u8("共同"));
        writeCards("经济", "2006", "n北京0000001.txt", card("B1"));
        writeCards("经济", "2008", "n北京0000001.txt", card("B2"));
        writeCards("经济", "2006", "n上海0000001.txt", gb::u8("共同，没有结束符"));

        const SearchRequest regions =
            request({gb::u8("政治"), gb::u8("经济")}, {gb::u8("2006"), gb::u8("2007"), gb::u8("缺")},
                    {gb::u8("上海"), gb::u8("北京")}, "共同");
        // 政治/2006 gives A4 for 上海 first, then A1, A2 and A3 for 北京. 政治/2007 gives only A5, since
        // there is no 上海 file. The year 缺 has no folder, and the 经济/2006 上海 file lacks an end
        // mark. So 经济 adds only B1.
        const QStringList expected = {"A4", "A1", "A2", "A3", "A5", "B1"};
        QCOMPARE(titles(search(regions, 1)), expected);
        // The whole page must be byte-identical with one thread and with two.
        QCOMPARE(search(regions, 2), search(regions, 1));

        const SearchRequest anyRegion =
            request({gb::u8("经济"), gb::u8("政治")}, {gb::u8("2007"), gb::u8("2008")}, {}, "共同");
        // Without regions every file of a folder is read. 经济 comes first and has no 2007 folder,
        // so B2, then A5 and A6 from 政治/2007. The 共同 after A6's end mark is no record.
        QCOMPARE(titles(search(anyRegion)), QStringList({"B2", "A5", "A6"}));

        // A region given twice lists its files twice; so does a category chosen twice.
        const SearchRequest twice = request({gb::u8("政治"), gb::u8("政治")}, {gb::u8("2007")},
                                            {gb::u8("北京"), gb::u8("北京")}, "共同");
        // 2 category entries times 2 region entries times the one matching file gives four copies
        // of A5.
        QCOMPARE(titles(search(twice)), QStringList({"A5", "A5", "A5", "A5"}));
    }

    void nothingFound()
    {
        // A missing year folder gives the not-found text built from the years and regions asked.
        QCOMPARE(search(request({gb::u8("政治")}, {gb::u8("1999")}, {gb::u8("北京")}, "共同")),
                 ResultPages::notFoundText({gb::u8("1999")}, {gb::u8("北京")}));
        // An empty category list and an empty year list also give the not-found text, not an empty
        // page.
        QCOMPARE(search(request({}, {gb::u8("2006")}, {}, "共同")),
                 ResultPages::notFoundText({gb::u8("2006")}, {}));
        QCOMPARE(search(request({gb::u8("政治")}, {}, {}, "共同")), ResultPages::notFoundText({}, {}));
    }

    // The marks on a page: every occurrence of each keyword, matched as the scan matches.
    void keywordMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keyword1");
        QTest::addColumn<QString>("keyword2");
        // The expected mark string has one character per UTF-16 unit of the text: '1' or '2' for
        // the keyword whose match covers it, '.' otherwise.
        QTest::addColumn<QString>("marked"); // per character: '1', '2' or '.'
        // clang-format off
        QTest::newRow("ASCII letters without case")         << QStringLiteral("Qt qT QT q") << QStringLiteral("qt") << QString() << QStringLiteral("11.11.11..");
        // Full-width letters get no case folding, so only the exact ｑｔ is marked.
        QTest::newRow("full-width letters exactly")         << QStringLiteral("ＱＴｑｔqt") << QStringLiteral("ｑｔ") << QString() << QStringLiteral("..11..");
        QTest::newRow("two keywords, two colours")          << QStringLiteral("两会议案两会") << QStringLiteral("两会") << QStringLiteral("议案") << QStringLiteral("112211");
        QTest::newRow("second keyword alone")               << QStringLiteral("甲乙甲") << QString() << QStringLiteral("甲") << QStringLiteral("2.2");
        // Matches are taken left to right without overlap: aaaaa gives two matches of AA and
        // leaves the last a.
        QTest::newRow("occurrences do not overlap")         << QStringLiteral("aaaaa") << QStringLiteral("AA") << QString() << QStringLiteral("1111.");
        // Each emoji takes two UTF-16 units, so a match of one covers two marks.
        QTest::newRow("a character beyond the basic plane") << QStringLiteral("x😀y😀") << QStringLiteral("😀") << QString() << QStringLiteral(".11.11");
        // clang-format on
    }
    void keywordMarks()
    {
        QFETCH(QString, text);
        QFETCH(QString, keyword1);
        QFETCH(QString, keyword2);
        QFETCH(QString, marked);
        // Starts with all dots and writes '1' plus range.keyword over each range. So range.keyword
        // is 0 for the first keyword and 1 for the second.
        QString got(text.size(), u'.');
        for (const KeywordHighlights::Range& range : KeywordHighlights::find(text, keyword1, keyword2)) {
            for (qsizetype i = range.start; i < range.start + range.length; ++i)
                got[i] = QChar(u'1' + range.keyword);
        }
        QCOMPARE(got, marked);
    }

    // The bar follows the files of the scope: it passes 50 only at about half of them and shows 100
    // only once the search has ended.
    void progressFollowsTheFiles_data()
    {
        QTest::addColumn<int>("files");
        QTest::newRow("a few files") << 7;
        QTest::newRow("100000 small card files") << 100000;
    }
    void progressFollowsTheFiles()
    {
        QFETCH(int, files);
        qsizetype passedHalfAt = -1;
        SearchProgress* counter = nullptr;
        // The callback records how many files had been scanned when a value first lies strictly
        // between 50 and 100.
        SearchProgress progress([&](int value) {
            if (value > 50 && value < 100 && passedHalfAt < 0)
                passedHalfAt = counter->scanned();
        });
        // counter is set only after progress exists, because the callback must reach the object it
        // is passed to.
        counter = &progress;
        progress.start();
        QCOMPARE(progress.value(), 2);
        progress.setScope(files);
        for (int i = 0; i < files; ++i) {
            progress.fileScanned();
            QVERIFY(progress.value() < 100);
        }
        // The crossing must come at half the files or up to a fiftieth later, and at least one
        // file later. For 7 files that is 3 to 4; for 100000 it is 50000 to 52000.
        QVERIFY(passedHalfAt >= files / 2);
        QVERIFY(passedHalfAt <= files / 2 + std::max(1, files / 50));
        // Only finish() brings the value to 100. No call to fileScanned() did, as the loop
        // checked.
        progress.finish();
        QCOMPARE(progress.value(), 100);
    }

    // A stop ends the scan between two files: the hits of the files placed stay whole and in order, a
    // line says the search was stopped, and the bar never shows the end of a search.
    void stopBetweenFiles()
    {
        // 300 files, one record each, titled by their number. gb::zeroPadded gives the names seven
        // digits after 北京.
        for (int i = 0; i < 300; ++i) {
            const QByteArray name = "n北京" + gb::zeroPadded(i, 7) + ".txt";
            writeCards("历史", "2010", name.constData(),
                       record(QByteArray::number(i).constData(), "北京", "历史", "2010", "00000001",
                              gb::u8("共同")));
        }
        const SearchRequest all = request({gb::u8("历史")}, {gb::u8("2010")}, {}, "共同");
        // Search order of all 300 titles, used as the reference for the stopped runs.
        const QStringList everything = titles(search(all));
        QCOMPARE(everything.size(), 300);
        for (const int threads : {1, 2}) {
            std::atomic<bool> stop{false};
            SearchProgress* counter = nullptr;
            int highest = 0;
            // Asks for a stop once 100 files have been scanned and keeps the highest value seen.
            // The stop is noticed only between files, so a few more may follow.
            SearchProgress progress([&](int value) {
                highest = std::max(highest, value);
                if (counter->scanned() >= 100)
                    stop = true;
            });
            counter = &progress;
            ResultPages pages;
            // A stopped run returns false.
            QVERIFY(!SearchEngine(m_lib.library(), threads).run(all, pages, progress, nullptr, &stop));
            const QByteArray page = pages.page(0);
            QVERIFY(page.endsWith(ResultPages::stoppedNotice()));
            const QStringList found = titles(page.chopped(ResultPages::stoppedNotice().size()));
            // At least the 100 files scanned before the stop, and fewer than 110 after it, must
            // have placed their hits.
            QVERIFY2(found.size() >= 100 && found.size() < 110, qPrintable(QString::number(found.size())));
            // The hits kept are exactly the first ones of the full order, with none skipped or
            // reordered.
            QCOMPARE(found, everything.mid(0, found.size()));
            QVERIFY(highest < 100);
            QVERIFY(!pages.foundNothing());
        }
        // Stopped before the first file: page 1 says so, not that nothing matched.
        const std::atomic<bool> stopped{true};
        ResultPages pages;
        SearchProgress progress;
        // The flag is already set when the run starts, so no file is scanned.
        QVERIFY(!SearchEngine(m_lib.library()).run(all, pages, progress, nullptr, &stopped));
        QCOMPARE(pages.page(0), ResultPages::stoppedEmptyText());
        // foundNothing is true here, yet the page still reports the stop and not the not-found
        // text.
        QVERIFY(pages.foundNothing());
    }

    // On a real scan: the bar starts at 0 then 2, rises with every file of all categories, and reaches 100
    // only after the last file.
    void progressDuringAScan()
    {
        for (int i = 0; i < 400; ++i) {
            // Names alternate between 北京 and 上海 and get a zero-padded index, so every file name is
            // distinct.
            const QByteArray name = "n" + QByteArray(i % 2 ? "北京" : "上海") + gb::zeroPadded(i, 7) + ".txt";
            // i % 3 and i % 4 spread the 400 files over 科技 and 文化 and over 2011 and 2012. One
            // record in five holds 共同 in its content. The other fields never contain it.
            writeCards(i % 3 ? "科技" : "文化", i % 4 ? "2011" : "2012", name.constData(),
                       record("题", "北京", "经济", "2007", "00000001", gb::u8(i % 5 ? "无" : "共同")));
        }
        QList<int> seen;
        QList<qsizetype> scannedAt;
        SearchProgress* counter = nullptr;
        SearchProgress progress([&](int value) {
            seen.append(value);
            scannedAt.append(counter->scanned());
        });
        counter = &progress;
        ResultPages pages;
        SearchEngine(m_lib.library())
            .run(request({gb::u8("科技"), gb::u8("文化")}, {gb::u8("2011"), gb::u8("2012")}, {}, "共同"),
                 pages, progress);
        // The first two values are 0 and 2, and the last is 100, reached after all 400 files.
        QCOMPARE(seen.mid(0, 2), QList<int>({0, 2}));
        QCOMPARE(seen.last(), 100);
        QCOMPARE(scannedAt.last(), 400);
        // The values never go down.
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        const qsizetype passedHalf =
            std::find_if(seen.begin(), seen.end(), [](int percent) { return percent > 50; }) - seen.begin();
        // The first value above 50 comes after 200 to 210 of the 400 files.
        QVERIFY(scannedAt[passedHalf] >= 200 && scannedAt[passedHalf] <= 210);
        // The value just before 100 is kScanEnd, the last one reported while scanning.
        QCOMPARE(seen[seen.size() - 2], SearchProgress::kScanEnd);
    }
};

QTEST_GUILESS_MAIN(TestSearchEngine)
#include "tst_searchengine.moc"
