/*
 * Tests ResultPages, the nine pages a search fills. It covers where hits go first-fit under the
 * page limit, the four bytes of separators each placed hit adds, and the notice appended once
 * pages are full. It also covers the ninth-page limit that ends a search, the tab captions and the
 * not-found text. One SearchEngine run over a generated library shows where a search stops in
 * single and multi mode.
 */
#include "library/CardFormat.h"
#include "library/GbText.h"
#include "search/SearchEngine.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QTest>

// Placement of hits on the nine pages, the limits, the notice and the early end of a search.
class TestResultPages final : public QObject
{
    Q_OBJECT

private:
    static QByteArray hit(qsizetype length, char fill = 'x') { return QByteArray(length, fill); }
    // Lengths of all kCount pages, in order, so a whole layout compares as one list.
    static QList<qsizetype> lengths(const ResultPages& pages)
    {
        QList<qsizetype> out;
        for (int i = 0; i < ResultPages::kCount; ++i)
            out.append(pages.length(i));
        return out;
    }
    // Counts matches by restarting one byte past each find, so overlapping matches count too.
    static int count(const QByteArray& page, const QByteArray& what)
    {
        int n = 0;
        for (qsizetype at = page.indexOf(what); at >= 0; at = page.indexOf(what, at + 1))
            ++n;
        return n;
    }

private Q_SLOTS:
    void firstFit_data()
    {
        QTest::addColumn<QList<qsizetype>>("hits");
        QTest::addColumn<QList<qsizetype>>("pageLengths");
        // clang-format off
        QTest::newRow("earlier page takes a shorter later hit") << QList<qsizetype>{20000, 20000, 10000} << QList<qsizetype>{30008, 20004, 0, 0, 0, 0, 0, 0, 0};
        // The fit test adds the bare hit length, overhead not counted, to the page as it stands: 0
        // + 31999 is under 32000, but 0 + 32000 is not.
        QTest::newRow("31999 fits an empty page")               << QList<qsizetype>{31999} << QList<qsizetype>{32003, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("32000 fits no page")                     << QList<qsizetype>{32000} << QList<qsizetype>{0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Page 1 holds 31,999 bytes: a 1-byte hit would make 32,000, which is not below the limit.
        QTest::newRow("limit counts the page as it stands")     << QList<qsizetype>{31995, 1} << QList<qsizetype>{31999, 5, 0, 0, 0, 0, 0, 0, 0};
        // clang-format on
    }
    void firstFit()
    {
        QFETCH(QList<qsizetype>, hits);
        QFETCH(QList<qsizetype>, pageLengths);
        ResultPages pages;
        for (qsizetype length : hits)
            pages.place(hit(length), false);
        QCOMPARE(lengths(pages), pageLengths);
        // A non-empty first page starts with "\r\n".
        QCOMPARE(pages.page(0).left(2), pageLengths[0] ? QByteArray("\r\n") : QByteArray());
    }

    void fullPages_data()
    {
        QTest::addColumn<bool>("bothKeywords");
        QTest::newRow("one keyword drops the hit") << false;
        QTest::newRow("two keywords append it with the notice") << true;
    }
    void fullPages()
    {
        QFETCH(bool, bothKeywords);
        ResultPages pages;
        for (int i = 0; i < ResultPages::kCount; ++i)
            pages.place(hit(31000), bothKeywords);
        const QList<qsizetype> before = lengths(pages);
        pages.place(hit(2000, 'y'), bothKeywords);
        if (!bothKeywords) {
            // With one keyword the hit is dropped and no page changes.
            QCOMPARE(lengths(pages), before);
        } else {
            // With both keywords the hit is appended to page 9 after "\r\n", together with the
            // notice, even past kPageLimit.
            QVERIFY(pages.page(8).endsWith(QByteArray("\r\n") + hit(2000, 'y') + ResultPages::notice()));
            QVERIFY(pages.page(8).size() > ResultPages::kPageLimit);
        }
    }

    void ninthPageLimit()
    {
        ResultPages pages;
        // 25000 bytes does not end the search; it must be passed, as 25001 does.
        pages.setPage(8, hit(25000));
        QVERIFY(!pages.endsSearch());
        pages.setPage(8, hit(25001));
        QVERIFY(pages.endsSearch());
        // Passing the limit adds "\r\n" and the notice to page 9, and the notice itself begins
        // with "\r\n".
        QCOMPARE(pages.page(8), hit(25001) + "\r\n" + ResultPages::notice());
        QCOMPARE(ResultPages::notice(),
                 gb::u8("\r\n ………… 搜索的范围太大，一些信息不能尽显示出来，可缩小查询范围再找。"));
    }

    void captionsAndNotFound()
    {
        QCOMPARE(ResultPages::tabCaption(0), gb::u8("查到有↑"));
        QCOMPARE(ResultPages::tabCaption(1), gb::u8("续 2"));
        QCOMPARE(ResultPages::tabCaption(8), gb::u8("到最后"));
        // The first part is the message users know; the rest names the filters that were in force.
        ResultPages pages;
        // One year and no regions: the text names the year and shows the region as unlimited.
        pages.finish({"2026"}, {});
        QVERIFY(pages.foundNothing());
        QCOMPARE(pages.page(0), gb::u8("未找到相关内容，可调整关键词范围再找（本次只查了年份：2026；地区：不"
                                       "限。也可调整年份或地区再找）"));
        // With seven years only the first six are listed, followed by the count 7.
        const QList<QByteArray> years = {"2001", "2002", "2003", "2004", "2005", "2006", "2007"};
        QVERIFY(ResultPages::notFoundText(years, {gb::u8("北京"), gb::u8("上海")})
                    .endsWith(gb::u8("年份：2001，2002，2003，2004，2005，2006等 7 "
                                     "项；地区：北京，上海。也可调整年份或地区再找）")));
    }

    void earlyEnd_data()
    {
        QTest::addColumn<bool>("multi");
        QTest::newRow("single mode ends after the hit that passes") << false;
        QTest::newRow("multi mode ends before the next category") << true;
    }
    void earlyEnd()
    {
        // Hits of about 3,100 bytes: ten fill a page, and page 9 passes 25,000 bytes with its ninth.
        QFETCH(bool, multi);
        TempLibrary lib;
        QVERIFY(lib.isValid());
        // Every record holds both keywords, so every record is a hit.
        const QByteArray content = QByteArray(3000, 'c') + gb::u8("甲乙");
        for (const char* key : {"政治", "经济"}) {
            const QString folder = lib.library().cardFolder(gb::u8(key), "2006");
            QVERIFY(QDir().mkpath(folder));
            // Five files of 20 records per category: 100 records each.
            for (int file = 1; file <= 5; ++file) {
                QByteArray text;
                for (int i = 0; i < 20; ++i)
                    text += formatCardRecord(
                        {gb::u8(key), "r", gb::u8(key), "2006", QByteArray::number(file * 100 + i), content});
                QVERIFY(TempLibrary::writeFile(
                    folder + QStringLiteral("/n北京%1.txt").arg(file, 7, 10, QChar('0')), text));
            }
        }
        SearchRequest request;
        request.multi = multi;
        request.categoryKeys =
            multi ? QList<QByteArray>{gb::u8("政治"), gb::u8("经济")} : QList<QByteArray>{gb::u8("政治")};
        request.yearItems = {"2006"};
        request.keyword1 = gb::u8("甲");
        request.keyword2 = gb::u8("乙");
        ResultPages pages;
        SearchProgress progress;
        SearchEngine(lib.library()).run(request, pages, progress);

        const QByteArray& last = pages.page(8);
        QVERIFY(last.endsWith(QByteArray("\r\n") + ResultPages::notice()));
        // In neither mode does a hit from the second category reach page 9.
        QCOMPARE(count(last, gb::u8("经济/")), 0);
        const QByteArray stars(60, '*');
        // Each placed hit carries one line of 60 stars, so counting stars counts hits.
        const int perPage = count(pages.page(0), stars);
        // Average bytes per placed hit, taken from the ten on page 1.
        const qsizetype placed = pages.page(0).size() / perPage;
        QCOMPARE(perPage, 10);
        if (!multi) {
            // Stops at once: page 9 holds the hits up to the one that passed, and one notice.
            QCOMPARE(count(last, stars), int(ResultPages::kNinthLimit / placed) + 1);
            QCOMPARE(count(last, ResultPages::notice()), 1);
        } else {
            // The rest of the first category's 100 records is still placed: ten on page 9 as usual, the
            // last ten appended with the notice each; then the check before the second category ends it.
            QCOMPARE(count(last, stars), 20);
            // Ten appended hits bring one notice each; the eleventh is the one added when page 9
            // passed its limit.
            QCOMPARE(count(last, ResultPages::notice()), 11);
        }
    }
};

QTEST_GUILESS_MAIN(TestResultPages)
#include "tst_resultpages.moc"
