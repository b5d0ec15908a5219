#include "library/CardFormat.h"
#include "library/GbText.h"
#include "search/CardScanner.h"
#include "search/KeywordHighlights.h"
#include "search/SearchEngine.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

namespace {

QByteArray record(const char* title, const char* region, const char* category, const char* year,
                  const char* number, const QByteArray& content)
{
    return formatCardRecord({g(title), g(region), g(category), g(year), QByteArray(number), content});
}

// The records of text that the scanner reports for the keywords, in order.
QList<QByteArray> scan(const QByteArray& text, const QByteArray& keyword1, const QByteArray& keyword2 = {})
{
    QList<QByteArray> found;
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
    TempLibrary m_lib;

    void writeCards(const char* key, const char* year, const char* fileName, const QByteArray& text)
    {
        const QString folder = m_lib.library().cardFolder(g(key), g(year));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(TempLibrary::writeFile(folder + '/' + QString::fromUtf8(fileName), text));
    }

    QByteArray search(SearchRequest request, int threads = 2)
    {
        ResultPages pages;
        SearchProgress progress;
        SearchEngine(m_lib.library(), threads).run(request, pages, progress);
        return pages.page(0);
    }

    static SearchRequest request(QList<QByteArray> keys, QList<QByteArray> years, QList<QByteArray> regions,
                                 const char* keyword1, const char* keyword2 = "")
    {
        SearchRequest r;
        r.multi = keys.size() > 1;
        r.categoryKeys = std::move(keys);
        r.yearItems = std::move(years);
        r.regionItems = std::move(regions);
        r.keyword1 = g(keyword1);
        r.keyword2 = g(keyword2);
        return r;
    }

    // Titles of the hits on a page, in order.
    static QStringList titles(const QByteArray& page)
    {
        QStringList out;
        for (const QByteArray& line : page.split('\n')) {
            if (line.contains('/'))
                out.append(gb::decode(line.left(line.indexOf('/'))));
        }
        return out;
    }

private Q_SLOTS:
    void matchRule_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("keyword1");
        QTest::addColumn<QByteArray>("keyword2");
        QTest::addColumn<bool>("hit");
        const QByteArray card = record("两会召开", "北京", "政治", "2006", "00000012", g("人大代表ABC议案"));
        QTest::newRow("content") << card << g("议案") << QByteArray() << true;
        QTest::newRow("title only") << card << g("两会") << QByteArray() << true;
        QTest::newRow("region only") << card << g("北京") << QByteArray() << true;
        QTest::newRow("category name") << card << g("政治") << QByteArray() << true;
        QTest::newRow("year") << card << g("2006") << QByteArray() << true;
        QTest::newRow("card number") << card << g("00000012") << QByteArray() << true;
        QTest::newRow("second keyword alone") << card << QByteArray() << g("代表") << true;
        QTest::newRow("both in any order") << card << g("议案") << g("两会") << true;
        QTest::newRow("only one of two") << card << g("议案") << g("上海") << false;
        QTest::newRow("letters fold") << card << g("abc") << QByteArray() << true;
        QTest::newRow("letters fold in second") << card << g("议案") << g("aBc") << true;
        QTest::newRow("not found") << card << g("经济") << QByteArray() << false;
        QTest::newRow("both empty") << card << QByteArray() << QByteArray() << false;
        // 中国 is D6D0 B9FA; 泄 is D0B9, the bytes across the two characters.
        QTest::newRow("across two characters")
            << record("t", "r", "c", "y", "1", g("中国")) << g("泄") << QByteArray() << false;
        // 乤 is 81 61: its trail byte is no letter.
        QTest::newRow("trail byte is no letter")
            << record("t", "r", "c", "y", "1", g("乤")) << QByteArray("A") << QByteArray() << false;
        QTest::newRow("trail byte exact")
            << record("t", "r", "c", "y", "1", g("乤")) << QByteArray("a") << QByteArray() << false;
        // 😀 is 94 39 FC 36 in four bytes.
        QTest::newRow("inside a four-byte character")
            << record("t", "r", "c", "y", "1", g("😀")) << QByteArray("6") << QByteArray() << false;
        QTest::newRow("four-byte character whole")
            << record("t", "r", "c", "y", "1", g("x😀")) << g("😀") << QByteArray() << true;
        QTest::newRow("keyword holding the end mark") << card << g("议案◇") << QByteArray() << false;
        QTest::newRow("no end mark") << g("两会召开〃北京〃政治") << g("两会") << QByteArray() << false;
    }
    void matchRule()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, keyword1);
        QFETCH(QByteArray, keyword2);
        QFETCH(bool, hit);
        QCOMPARE(scan(text, keyword1, keyword2).size(), hit ? 1 : 0);
    }

    void recordsOfAFile()
    {
        // Leading spaces are trimmed from the first record; the piece after the last mark is no record;
        // a record holding the keyword twice is one hit.
        const QByteArray text = g(" 　") + record("甲", "r", "c", "y", "1", g("要点要点")) +
                                record("乙", "r", "c", "y", "2", g("无")) +
                                record("丙", "r", "c", "y", "3", g("要点")) + g("要点");
        const QList<QByteArray> found = scan(text, g("要点"));
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0], g("甲〃r〃c〃y〃1〃要点要点"));
        QCOMPARE(found[1], g("丙〃r〃c〃y〃3〃要点"));
    }

    // Double-byte text where the keyword's bytes or the mark's bytes occur at every misaligned position:
    // each false match must not cost a walk back over the whole run (seconds at this size before).
    void repetitiveTextScansInLinearTime_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("keyword");
        QTest::addColumn<QByteArray>("expected");
        const int n = 64000;
        const QByteArray first = record("甲", "r", "c", "y", "1", g("无"));
        QTest::newRow("keyword bytes across characters")
            << first + record("乙", "r", "c", "y", "2", g("中").repeated(n)) << g("兄") << QByteArray();
        // The keyword itself after, between and among such runs, four-byte characters and ASCII included.
        for (const QByteArray& content :
             {g("中").repeated(n) + g("兄"), g("中").repeated(3001) + g("兄") + g("中").repeated(3000),
              g("中").repeated(3000) + g("𠀀a") + g("中").repeated(3001) + g("兄中"),
              g("中").repeated(40) + "x" + g("中").repeated(40) + g("兄")})
            QTest::addRow("keyword at byte %d", int(gb::indexOf(content, g("兄"))))
                << first + record("乙", "r", "c", "y", "2", content) << g("兄")
                << g("乙〃r〃c〃y〃2〃") + content;
        const QByteArray lettered = g("中").repeated(3001) + g("兄a") + g("中").repeated(10);
        QTest::newRow("keyword with a letter") << first + record("乙", "r", "c", "y", "2", lettered)
                                               << g("兄A") << g("乙〃r〃c〃y〃2〃") + lettered;
        // "啊蟆" is B0 A1 F3 A1: the bytes of "◇" straddle every pair.
        const QByteArray content = g("啊蟆").repeated(n) + g("兄") + g("啊蟆").repeated(n);
        QTest::newRow("mark bytes across characters") << first + record("乙", "r", "c", "y", "2", content)
                                                      << g("兄") << g("乙〃r〃c〃y〃2〃") + content;
    }

    void repetitiveTextScansInLinearTime()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, keyword);
        QFETCH(QByteArray, expected);
        QElapsedTimer timer;
        timer.start();
        const QList<QByteArray> found = scan(text, keyword);
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(found, expected.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{expected});
        QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

    void hitText()
    {
        const QByteArray raw = g("标题〃北京〃新闻〃2006〃00000001〃正文〃引号");
        QCOMPARE(CardScanner::hitText(raw.constData(), raw.constData() + raw.size()),
                 g("标题/北京/新闻/2006/00000001/正文〃引号\r\n") + QByteArray(60, '*'));
    }

    void regionListing()
    {
        const QByteArray hit = record("r", "x", "c", "y", "1", g("关键"));
        for (const char* name : {"n北京0000001.txt", "n北京市0000001.txt", "x北京0000002.txt",
                                 "n上海0000001.txt", "北京0000001.txt", "n北京0000001.doc"})
            writeCards("政治", "2006", name, hit);
        QDir().mkpath(m_lib.library().cardFolder(g("政治"), g("2006")) + QStringLiteral("/n北京目录.txt"));
        const QString folder = m_lib.library().cardFolder(g("政治"), g("2006"));
        auto names = [](const QList<QByteArray>& list) {
            QStringList out;
            for (const QByteArray& name : list)
                out.append(QString::fromUtf8(name));
            return out;
        };
        QCOMPARE(names(SearchEngine::listCardFiles(folder, g("北京"))),
                 QStringList({"n北京0000001.txt", "n北京市0000001.txt", "x北京0000002.txt"}));
        QCOMPARE(SearchEngine::listCardFiles(folder, {}).size(), 5);
        QCOMPARE(SearchEngine::listCardFiles(folder, g("北京*")).size(), 0); // a region is no pattern
        QCOMPARE(SearchEngine::listCardFiles(folder + QStringLiteral("/无"), {}).size(), 0);
    }

    void hitOrder()
    {
        // Two keys, two years, two regions, two files of a region, two records of a file.
        auto card = [](const char* title) { return record(title, "r", "c", "y", "1", g("共同")); };
        writeCards("政治", "2006", "n北京0000001.txt", card("A1") + card("A2"));
        writeCards("政治", "2006", "n北京0000002.txt", card("A3"));
        writeCards("政治", "2006", "n上海0000001.txt", card("A4"));
        writeCards("政治", "2007", "n北京0000001.txt", card("A5"));
        writeCards("政治", "2007", "n广州0000001.txt", card("A6") + g("共同"));
        writeCards("经济", "2006", "n北京0000001.txt", card("B1"));
        writeCards("经济", "2008", "n北京0000001.txt", card("B2"));
        writeCards("经济", "2006", "n上海0000001.txt", g("共同，没有结束符"));

        const SearchRequest regions =
            request({g("政治"), g("经济")}, {g("2006"), g("2007"), g("缺")}, {g("上海"), g("北京")}, "共同");
        const QStringList expected = {"A4", "A1", "A2", "A3", "A5", "B1"};
        QCOMPARE(titles(search(regions, 1)), expected);
        QCOMPARE(search(regions, 2), search(regions, 1));

        const SearchRequest anyRegion = request({g("经济"), g("政治")}, {g("2007"), g("2008")}, {}, "共同");
        QCOMPARE(titles(search(anyRegion)), QStringList({"B2", "A5", "A6"}));

        // A region given twice lists its files twice; so does a category chosen twice.
        const SearchRequest twice =
            request({g("政治"), g("政治")}, {g("2007")}, {g("北京"), g("北京")}, "共同");
        QCOMPARE(titles(search(twice)), QStringList({"A5", "A5", "A5", "A5"}));
    }

    void nothingFound()
    {
        QCOMPARE(search(request({g("政治")}, {g("1999")}, {}, "共同")), ResultPages::notFoundText());
        QCOMPARE(search(request({}, {g("2006")}, {}, "共同")), ResultPages::notFoundText());
        QCOMPARE(search(request({g("政治")}, {}, {}, "共同")), ResultPages::notFoundText());
    }

    // The marks on a page: every occurrence of each keyword, matched as the scan matches.
    void keywordMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keyword1");
        QTest::addColumn<QString>("keyword2");
        QTest::addColumn<QString>("marked"); // per character: '1', '2' or '.'
        QTest::newRow("ASCII letters without case") << QStringLiteral("Qt qT QT q") << QStringLiteral("qt")
                                                    << QString() << QStringLiteral("11.11.11..");
        QTest::newRow("full-width letters exactly") << QStringLiteral("ＱＴｑｔqt") << QStringLiteral("ｑｔ")
                                                    << QString() << QStringLiteral("..11..");
        QTest::newRow("two keywords, two colours") << QStringLiteral("两会议案两会") << QStringLiteral("两会")
                                                   << QStringLiteral("议案") << QStringLiteral("112211");
        QTest::newRow("second keyword alone")
            << QStringLiteral("甲乙甲") << QString() << QStringLiteral("甲") << QStringLiteral("2.2");
        QTest::newRow("occurrences do not overlap")
            << QStringLiteral("aaaaa") << QStringLiteral("AA") << QString() << QStringLiteral("1111.");
        QTest::newRow("a character beyond the basic plane")
            << QStringLiteral("x😀y😀") << QStringLiteral("😀") << QString() << QStringLiteral(".11.11");
    }
    void keywordMarks()
    {
        QFETCH(QString, text);
        QFETCH(QString, keyword1);
        QFETCH(QString, keyword2);
        QFETCH(QString, marked);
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
        SearchProgress progress([&](int value) {
            if (value > 50 && value < 100 && passedHalfAt < 0)
                passedHalfAt = counter->scanned();
        });
        counter = &progress;
        progress.start();
        QCOMPARE(progress.value(), 2);
        progress.setScope(files);
        for (int i = 0; i < files; ++i) {
            progress.fileScanned();
            QVERIFY(progress.value() < 100);
        }
        QVERIFY(passedHalfAt >= files / 2);
        QVERIFY(passedHalfAt <= files / 2 + std::max(1, files / 50));
        progress.finish();
        QCOMPARE(progress.value(), 100);
    }

    // On a real scan: the bar starts at 0 then 2, rises with every file of all categories, and reaches 100
    // only after the last file.
    void progressDuringAScan()
    {
        for (int i = 0; i < 400; ++i) {
            const QByteArray name = "n" + QByteArray(i % 2 ? "北京" : "上海") + gb::zeroPadded(i, 7) + ".txt";
            writeCards(i % 3 ? "科技" : "文化", i % 4 ? "2011" : "2012", name.constData(),
                       record("题", "北京", "经济", "2007", "00000001", g(i % 5 ? "无" : "共同")));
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
            .run(request({g("科技"), g("文化")}, {g("2011"), g("2012")}, {}, "共同"), pages, progress);
        QCOMPARE(seen.mid(0, 2), QList<int>({0, 2}));
        QCOMPARE(seen.last(), 100);
        QCOMPARE(scannedAt.last(), 400);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        const qsizetype passedHalf =
            std::find_if(seen.begin(), seen.end(), [](int v) { return v > 50; }) - seen.begin();
        QVERIFY(scannedAt[passedHalf] >= 200 && scannedAt[passedHalf] <= 210);
        QCOMPARE(seen[seen.size() - 2], SearchProgress::kScanEnd);
    }
};

QTEST_GUILESS_MAIN(TestSearchEngine)
#include "tst_searchengine.moc"
