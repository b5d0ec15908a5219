#include "library/GbText.h"
#include "search/CategoryBox.h"
#include "search/PageCommands.h"
#include "search/SearchRequest.h"
#include "search/YearRange.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QTest>

namespace {

CategoryCatalog catalog()
{
    return CategoryCatalog({{g("宠物.vvv01"), g("vv01")}, {g("摄影.vvv02"), g("vv02")}});
}

} // namespace

// The panel's logic without widgets: request checks, the selected-category box, the year range, the
// history picks and the page commands.
class TestSearchRequest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checks_data()
    {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QByteArray>("keyword1");
        QTest::addColumn<QByteArray>("keyword2");
        QTest::addColumn<QByteArray>("years");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QList<QByteArray>>("keys");
        QTest::addColumn<QList<QByteArray>>("yearItems");
        const QByteArray noCategory = searchText::noCategoryMessage();
        const QByteArray noKeyword = searchText::noKeywordMessage();
        using L = QList<QByteArray>;
        QTest::newRow("single without entry") << false << QByteArray() << g("政治，") << g("甲")
                                              << QByteArray() << g("2006") << noCategory << L() << L();
        QTest::newRow("single without keyword") << false << g("政治.z") << QByteArray() << QByteArray()
                                                << QByteArray() << g("2006") << noKeyword << L() << L();
        QTest::newRow("spaces count as filled")
            << false << g("政治.z") << QByteArray() << g("  ") << QByteArray() << g("2006") << QByteArray()
            << L{g("政治")} << L{g("2006")};
        QTest::newRow("custom entry") << false << g("摄影.v") << QByteArray() << g("甲") << QByteArray()
                                      << g("2006") << QByteArray() << L{g("vv02")} << L{g("2006")};
        QTest::newRow("custom entry gone") << false << g("旅游.v") << QByteArray() << g("甲") << QByteArray()
                                           << g("2006") << QByteArray() << L() << L{g("2006")};
        QTest::newRow("multi empty box") << true << g("政治.z") << QByteArray() << g("甲") << QByteArray()
                                         << g("2006") << noCategory << L() << L();
        QTest::newRow("multi short box") << true << QByteArray() << g(" 政 ") << g("甲") << QByteArray()
                                         << g("2006") << noCategory << L() << L();
        QTest::newRow("multi names") << true << QByteArray() << g("政治，宠物， 备01，") << QByteArray()
                                     << g("乙") << g("2006，2007，") << QByteArray()
                                     << L{g("政治"), g("vv01"), g("备01")} << L{g("2006"), g("2007")};
        QTest::newRow("multi without keyword") << true << QByteArray() << g("政治，") << QByteArray()
                                               << QByteArray() << g("2006") << noKeyword << L() << L();
        QTest::newRow("empty year box takes the history")
            << false << g("政治.z") << QByteArray() << g("甲") << QByteArray() << g(" ") << QByteArray()
            << L{g("政治")} << L{g("2005"), g("2006"), g("2005")};
        QTest::newRow("year leaving its folder")
            << false << g("政治.z") << QByteArray() << g("甲") << QByteArray() << g("..")
            << g("年限或年份不可为“..”，请修改后再试。") << L() << L();
        QTest::newRow("year with a slash")
            << false << g("政治.z") << QByteArray() << g("甲") << QByteArray() << g("2006/x")
            << g("年限或年份中不可含有“/”字符，请删去后再试。") << L() << L();
    }
    void checks()
    {
        QFETCH(bool, multi);
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, box);
        QFETCH(QByteArray, keyword1);
        QFETCH(QByteArray, keyword2);
        QFETCH(QByteArray, years);
        QFETCH(QByteArray, message);
        QFETCH(QList<QByteArray>, keys);
        QFETCH(QList<QByteArray>, yearItems);
        const SearchForm form{multi, entry, box, keyword1, keyword2, years, g("北京，，上海，")};
        const SearchCheck check = checkSearchRequest(form, catalog(), [] {
            // A damaged value is passed over.
            return QList<QByteArray>{g("2005"), g("2006"), g("../x"), g("2005")};
        });
        QCOMPARE(check.message, message);
        QCOMPARE(check.ok, message.isEmpty());
        if (!check.ok)
            return;
        QCOMPARE(check.request.multi, multi);
        QCOMPARE(check.request.categoryKeys, keys);
        QCOMPARE(check.request.yearItems, yearItems);
        QCOMPARE(check.request.regionItems, QList<QByteArray>({g("北京"), g("上海")}));
    }

    void keywordsLoseTheirSpaces()
    {
        const SearchForm form{false, g("政治.z"), {}, g("new york"), g("　两 会"), g("2006"), {}};
        const SearchCheck check = checkSearchRequest(form, catalog(), {});
        QVERIFY(check.ok);
        QCOMPARE(check.request.keyword1, QByteArray("newyork"));
        QCOMPARE(check.request.keyword2, g("两会"));
        QVERIFY(check.request.regionItems.isEmpty());
        QVERIFY(splitItems(g("，")).isEmpty());
        QCOMPARE(splitItems(g("a,b，c")), QList<QByteArray>({"a,b", "c"}));
    }

    void historyYearsOfALibrary()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        QVERIFY(rememberedYears(lib.folder()).isEmpty());
        const SearchForm form{false, g("政治.z"), {}, g("甲"), {}, {}, {}};
        const SearchCheck check =
            checkSearchRequest(form, catalog(), [&] { return rememberedYears(lib.folder()); });
        QVERIFY(check.ok);
        QVERIFY(check.request.yearItems.isEmpty());
    }

    void categoryPicks()
    {
        CategoryBoxState state;
        QVERIFY(CategoryBox::pick(state, false, g("政治.z")).isEmpty());
        QCOMPARE(state.text, g("政治"));
        QCOMPARE(state.maxLength, 4);
        CategoryBox::setMulti(state, true);
        QVERIFY(state.text.isEmpty());
        // Width from the length before each pick: 0, 6, 12, 18, 24 bytes; the sixth pick is refused.
        const QList<int> widths = {40, 75, 110, 150, 184};
        const QList<QByteArray> entries = {g("政治.z"), g("经济.j"), g("宠物.v"), g("IT业.a"), g("备01.b")};
        for (int i = 0; i < 5; ++i) {
            QVERIFY(CategoryBox::pick(state, true, entries[i]).isEmpty());
            QCOMPARE(state.width, widths[i]);
            QCOMPARE(state.resultsCaptionVisible, i < 1);
        }
        QCOMPARE(state.text, g("政治，经济，宠物，IT业，备01，"));
        QCOMPARE(state.maxLength, 25);
        QVERIFY(!state.centred);
        QCOMPARE(CategoryBox::pick(state, true, g("文化.w")), searchText::tooManyCategoriesMessage());
        QCOMPARE(state.text, g("政治，经济，宠物，IT业，备01，"));
        CategoryBox::setMulti(state, false);
        QVERIFY(state.text.isEmpty());
        QCOMPARE(state.width, 40);
        QVERIFY(state.centred && state.resultsCaptionVisible);
    }

    void yearRange_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("four years") << g("2004") << QByteArray("4") << g("2004，2005，2006，2007");
        QTest::newRow("ten years") << g("2006") << QByteArray("10")
                                   << g("2006，2007，2008，2009，2010，2011，2012，2013，2014，2015");
        QTest::newRow("list cut to its start") << g("2006，2007") << QByteArray("3") << g("2006，2007，2008");
        QTest::newRow("period unchanged") << g("近代") << QByteArray("4") << g("近代");
        QTest::newRow("period list cut") << g("近代，现代") << QByteArray("4") << g("近代");
        QTest::newRow("three bytes unchanged") << g("200") << QByteArray("4") << g("200");
        QTest::newRow("empty unchanged") << QByteArray() << QByteArray("4") << QByteArray();
        QTest::newRow("empty item empties") << g("2006") << QByteArray() << QByteArray();
    }
    void yearRange()
    {
        QFETCH(QByteArray, box);
        QFETCH(QByteArray, item);
        QFETCH(QByteArray, expected);
        QCOMPARE(YearRange::expand(box, item), expected);
    }

    void historyPicks()
    {
        QCOMPARE(HistoryPick::listValues({g("2006"), QByteArray(), g("2007"), g("2006")}),
                 QList<QByteArray>({g("2006"), g("2007")}));
        QCOMPARE(HistoryPick::take(g("2005"), g("2006"), false), g("2006"));
        QCOMPARE(HistoryPick::take(HistoryPick::take({}, g("北京"), true), g("上海"), true),
                 g("北京，上海，"));
    }

    void pageFileNames()
    {
        QCOMPARE(PageCommands::pageFileName(QStringLiteral("/r/cx000.txt"), 0),
                 QStringLiteral("/r/cx000.txt"));
        QCOMPARE(PageCommands::pageFileName(QStringLiteral("/r/cx000.txt"), 2),
                 QStringLiteral("/r/cx000续3.txt"));
        QCOMPARE(PageCommands::pageFileName(QStringLiteral("/r.d/cx000"), 0),
                 QStringLiteral("/r.d/cx000.txt"));
        QCOMPARE(PageCommands::pageFileName(QStringLiteral("/r.d/cx000"), 8),
                 QStringLiteral("/r.d/cx000续9.txt"));
        QCOMPARE(PageCommands::saveErrorMessage(0), QStringLiteral("保存查到信息出现错误或已被取消。"));
        QCOMPARE(PageCommands::saveErrorMessage(1), QStringLiteral("保存信息续2出现错误或已被取消。"));
        QCOMPARE(PageCommands::saveErrorMessage(8), QStringLiteral("保存到最后信息出现错误或已被取消。"));
    }

    void savePages()
    {
        QTemporaryDir dir;
        QList<QByteArray> pages(9);
        pages[0] = g("第一页\r\n");
        pages[1] = g("第二页");
        pages[2] = g("第三页");
        const QString first = dir.filePath(QStringLiteral("cx000.txt"));
        QVERIFY(PageCommands::savePages(pages, first).isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList({"cx000.txt", "cx000续2.txt", "cx000续3.txt"}));
        QCOMPARE(TempLibrary::readFile(first), pages[0]);
        QCOMPARE(TempLibrary::readFile(dir.filePath(QStringLiteral("cx000续3.txt"))), pages[2]);

        // A folder that does not exist: every page reports its own failure.
        const QList<QString> errors =
            PageCommands::savePages(pages, dir.filePath(QStringLiteral("无/cx.txt")));
        QCOMPARE(errors, QList<QString>({PageCommands::saveErrorMessage(0), PageCommands::saveErrorMessage(1),
                                         PageCommands::saveErrorMessage(2)}));
    }

    void findNext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("expected");
        QTest::newRow("from the caret")
            << QStringLiteral("甲乙丙甲乙丙") << QStringLiteral("甲乙丙") << -1 << 0;
        QTest::newRow("one after the selection start")
            << QStringLiteral("甲乙丙甲乙丙") << QStringLiteral("甲乙丙") << 0 << 3;
        QTest::newRow("stays on the last")
            << QStringLiteral("甲乙丙甲乙丙") << QStringLiteral("甲乙丙") << 3 << -1;
        QTest::newRow("letters without case")
            << QStringLiteral("xx Abcd") << QStringLiteral("abcd") << 0 << 3;
    }
    void findNext()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(int, selectionStart);
        QFETCH(int, expected);
        QCOMPARE(PageCommands::findNext(text, needle, selectionStart), qsizetype(expected));
    }
};

QTEST_GUILESS_MAIN(TestSearchRequest)
#include "tst_searchrequest.moc"
