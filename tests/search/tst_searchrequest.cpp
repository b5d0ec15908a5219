/*
 * Each slot feeds one helper of the search panel literal inputs built with gb::u8 and compares its
 * result with the expected bytes or strings; the _data slots supply rows that Qt's data-driven
 * runner passes to the slot of the same name. In checks, a SearchForm is built the way the panel
 * fills it and handed to checkSearchRequest with the catalogue below and a callback for remembered
 * years. An empty outcome message means the request was accepted. Only accepted requests have
 * their fields compared.
 */
#include "library/GbText.h"
#include "search/CategoryBox.h"
#include "search/PageCommands.h"
#include "search/SearchRequest.h"
#include "search/YearRange.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QTest>

namespace {

// Two entries, each pairing a category entry with its key. Rows expect 摄影 and 宠物 to resolve to
// vv02 and vv01 through this table, while names absent from it keep their own text.
CategoryCatalog catalog()
{
    return CategoryCatalog({{gb::u8("宠物.vvv01"), gb::u8("vv01")}, {gb::u8("摄影.vvv02"), gb::u8("vv02")}});
}

} // namespace

// The panel's logic without widgets: request checks, the selected-category box, the year range, the
// history picks and the page commands.
class TestSearchRequest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Columns: the mode, the single-mode entry, the multi-mode box text, both keywords, the year
    // box, the expected message (empty when accepted), and the expected category keys and year
    // items.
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
        // The refusal texts come from searchText, so rows compare against the same bytes the check
        // builds.
        const QByteArray noCategory = searchText::noCategoryMessage();
        const QByteArray noKeyword = searchText::noKeywordMessage();
        using Items = QList<QByteArray>;
        // clang-format off
        QTest::newRow("single without entry")             << false << QByteArray() << gb::u8("政治，") << gb::u8("甲") << QByteArray() << gb::u8("2006") << noCategory << Items() << Items();
        // In single mode an entry is given but both keywords are empty, so the keyword check
        // refuses.
        QTest::newRow("single without keyword")           << false << gb::u8("政治.z") << QByteArray() << QByteArray() << QByteArray() << gb::u8("2006") << noKeyword << Items() << Items();
        // A keyword of only spaces still passes the keyword check, and the entry 政治.z yields the
        // key 政治.
        QTest::newRow("spaces count as filled")           << false << gb::u8("政治.z") << QByteArray() << gb::u8("  ") << QByteArray() << gb::u8("2006") << QByteArray() << Items{gb::u8("政治")} << Items{gb::u8("2006")};
        // The name part 摄影 is found in the catalogue, so the key is vv02 rather than the name.
        QTest::newRow("custom entry")                     << false << gb::u8("摄影.v") << QByteArray() << gb::u8("甲") << QByteArray() << gb::u8("2006") << QByteArray() << Items{gb::u8("vv02")} << Items{gb::u8("2006")};
        // A name missing from the catalogue is still accepted, but it contributes no key at all.
        QTest::newRow("custom entry gone")                << false << gb::u8("旅游.v") << QByteArray() << gb::u8("甲") << QByteArray() << gb::u8("2006") << QByteArray() << Items() << Items{gb::u8("2006")};
        // Multi mode reads only the box, so the single-mode entry is ignored and the empty box is
        // refused.
        QTest::newRow("multi empty box")                  << true << gb::u8("政治.z") << QByteArray() << gb::u8("甲") << QByteArray() << gb::u8("2006") << noCategory << Items() << Items();
        // A box holding only " 政 " counts as no category.
        QTest::newRow("multi short box")                  << true << QByteArray() << gb::u8(" 政 ") << gb::u8("甲") << QByteArray() << gb::u8("2006") << noCategory << Items() << Items();
        // 宠物 maps to vv01, the space before 备01 is dropped, an empty first keyword is enough when
        // the second is filled, and the trailing full-width comma adds no year.
        QTest::newRow("multi names")                      << true << QByteArray() << gb::u8("政治，宠物， 备01，") << QByteArray() << gb::u8("乙") << gb::u8("2006，2007，") << QByteArray() << Items{gb::u8("政治"), gb::u8("vv01"), gb::u8("备01")} << Items{gb::u8("2006"), gb::u8("2007")};
        QTest::newRow("multi without keyword")            << true << QByteArray() << gb::u8("政治，") << QByteArray() << QByteArray() << gb::u8("2006") << noKeyword << Items() << Items();
        // A blank year box falls back to the callback's list 2005, 2006, ../x, 2005: the damaged
        // entry is dropped, while order and the repeated 2005 are kept.
        QTest::newRow("empty year box takes the history") << false << gb::u8("政治.z") << QByteArray() << gb::u8("甲") << QByteArray() << gb::u8(" ") << QByteArray() << Items{gb::u8("政治")} << Items{gb::u8("2005"), gb::u8("2006"), gb::u8("2005")};
        // Years are refused when they are ".." or hold a "/", and each case has its own message.
        QTest::newRow("year leaving its folder")          << false << gb::u8("政治.z") << QByteArray() << gb::u8("甲") << QByteArray() << gb::u8("..") << gb::u8("年限或年份不可为“..”，请修改后再试。") << Items() << Items();
        QTest::newRow("year with a slash")                << false << gb::u8("政治.z") << QByteArray() << gb::u8("甲") << QByteArray() << gb::u8("2006/x") << gb::u8("年限或年份中不可含有“/”字符，请删去后再试。") << Items() << Items();
        // clang-format on
    }
    // The row's inputs go through checkSearchRequest, and the result is compared field by field.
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
        // The form as the panel fills it from its boxes.
        SearchForm form{multi,
                        {},
                        keyword1,
                        keyword2,
                        searchForm::items(years),
                        searchForm::items(gb::u8("北京， ，上海，"))};
        // An empty single-mode entry leaves categories empty, which is how the row without an
        // entry reaches the no-category refusal.
        if (multi)
            form.categories = searchForm::boxNames(box);
        else if (!entry.isEmpty())
            form.categories = {entry};
        // The region box "北京， ，上海，" must come out as 北京 and 上海: the blank item and the trailing
        // separator are dropped.
        const SearchCheck check = checkSearchRequest(form, catalog(), [] {
            // A damaged value is passed over.
            return QList<QByteArray>{gb::u8("2005"), gb::u8("2006"), gb::u8("../x"), gb::u8("2005")};
        });
        // Rows hold encoded bytes, so they are decoded before comparison with the outcome's text.
        QCOMPARE(check.outcome.message, gb::decode(message));
        // ok() holds exactly when there is no message.
        QCOMPARE(check.ok(), message.isEmpty());
        if (!check.ok())
            return;
        QCOMPARE(check.request.multi, multi);
        QCOMPARE(check.request.categoryKeys, keys);
        QCOMPARE(check.request.yearItems, yearItems);
        QCOMPARE(check.request.regionItems, QList<QByteArray>({gb::u8("北京"), gb::u8("上海")}));
    }

    void keywordsLoseTheirSpaces()
    {
        const SearchForm form{
            false, {gb::u8("政治.z")}, gb::u8("new york"), gb::u8("　两 会"), {gb::u8("2006")}, {}};
        const SearchCheck check = checkSearchRequest(form, catalog(), {});
        QVERIFY(check.ok());
        QCOMPARE(check.request.keyword1, QByteArray("newyork"));
        QCOMPARE(check.request.keyword2, gb::u8("两会"));
        QVERIFY(check.request.regionItems.isEmpty());
        // splitItems splits only on the full-width comma: a lone separator gives no items, and
        // "a,b，c" keeps "a,b" whole.
        QVERIFY(splitItems(gb::u8("，")).isEmpty());
        QCOMPARE(splitItems(gb::u8("a,b，c")), QList<QByteArray>({"a,b", "c"}));
    }

    // A fresh library remembers no years, so a blank year box gives an accepted request whose year
    // list is empty.
    void historyYearsOfALibrary()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        QVERIFY(rememberedYears(lib.folder()).isEmpty());
        const SearchForm form{false, {gb::u8("政治.z")}, gb::u8("甲"), {}, {}, {}};
        const SearchCheck check =
            checkSearchRequest(form, catalog(), [&] { return rememberedYears(lib.folder()); });
        QVERIFY(check.ok());
        QVERIFY(check.request.yearItems.isEmpty());
    }

    // In single mode a pick shows only the name before the dot; 政治 is four bytes, which sets
    // maxLength to 4.
    void categoryPicks()
    {
        CategoryBoxState state;
        QVERIFY(CategoryBox::pick(state, false, gb::u8("政治.z")).isEmpty());
        QCOMPARE(state.text, gb::u8("政治"));
        QCOMPARE(state.maxLength, 4);
        CategoryBox::setMulti(state, true);
        QVERIFY(state.text.isEmpty());
        // Width from the length before each pick: 0, 6, 12, 18, 24 bytes; the sixth pick is refused.
        const QList<int> widths = {40, 75, 110, 150, 184};
        const QList<QByteArray> entries = {gb::u8("政治.z"), gb::u8("经济.j"), gb::u8("宠物.v"),
                                           gb::u8("IT业.a"), gb::u8("备01.b")};
        for (int i = 0; i < 5; ++i) {
            QVERIFY(CategoryBox::pick(state, true, entries[i]).isEmpty());
            QCOMPARE(state.width, widths[i]);
            // The results caption stays visible after the first multi-mode pick and is hidden from
            // the second on.
            QCOMPARE(state.resultsCaptionVisible, i < 1);
        }
        // Each pick appends its name and a full-width comma, six bytes each here, which gives the
        // steps of 0, 6, 12, 18 and 24 bytes.
        QCOMPARE(state.text, gb::u8("政治，经济，宠物，IT业，备01，"));
        QCOMPARE(state.maxLength, 25);
        QVERIFY(!state.centred);
        // The sixth pick returns the too-many message and leaves the text unchanged.
        QCOMPARE(CategoryBox::pick(state, true, gb::u8("文化.w")), searchText::tooManyCategoriesMessage());
        QCOMPARE(state.text, gb::u8("政治，经济，宠物，IT业，备01，"));
        // Going back to single mode clears the box and restores width 40, centring and the
        // caption.
        CategoryBox::setMulti(state, false);
        QVERIFY(state.text.isEmpty());
        QCOMPARE(state.width, 40);
        QVERIFY(state.centred && state.resultsCaptionVisible);
    }

    // expand takes the first year in the box and the picked count, and lists that many consecutive
    // years joined by full-width commas, with no trailing comma. For example, 2004 with 4 gives
    // 2004 to 2007.
    void yearRange_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QByteArray>("expected");
        // clang-format off
        QTest::newRow("four years")            << gb::u8("2004") << QByteArray("4") << gb::u8("2004，2005，2006，2007");
        QTest::newRow("ten years")             << gb::u8("2006") << QByteArray("10") << gb::u8("2006，2007，2008，2009，2010，2011，2012，2013，2014，2015");
        QTest::newRow("list cut to its start") << gb::u8("2006，2007") << QByteArray("3") << gb::u8("2006，2007，2008");
        // A value that is not a year is left as it is, though a list is still cut to its first
        // item.
        QTest::newRow("period unchanged")      << gb::u8("近代") << QByteArray("4") << gb::u8("近代");
        QTest::newRow("period list cut")       << gb::u8("近代，现代") << QByteArray("4") << gb::u8("近代");
        // A three-byte value is not expanded.
        QTest::newRow("three bytes unchanged") << gb::u8("200") << QByteArray("4") << gb::u8("200");
        QTest::newRow("empty unchanged")       << QByteArray() << QByteArray("4") << QByteArray();
        // An empty count empties the box.
        QTest::newRow("empty item empties")    << gb::u8("2006") << QByteArray() << QByteArray();
        // clang-format on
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
        // listValues drops empty and repeated values and keeps the first occurrence of each, in
        // order.
        QCOMPARE(HistoryPick::listValues({gb::u8("2006"), QByteArray(), gb::u8("2007"), gb::u8("2006")}),
                 QList<QByteArray>({gb::u8("2006"), gb::u8("2007")}));
        // With append false, take replaces the current text with the pick. With true, it appends
        // the pick and a full-width comma, so two takes from empty give "北京，上海，".
        QCOMPARE(HistoryPick::take(gb::u8("2005"), gb::u8("2006"), false), gb::u8("2006"));
        QCOMPARE(HistoryPick::take(HistoryPick::take({}, gb::u8("北京"), true), gb::u8("上海"), true),
                 gb::u8("北京，上海，"));
    }

    void pageFileNames()
    {
        // Page 0 keeps the given path, and page n inserts 续 followed by n+1 before the extension.
        QCOMPARE(PageCommands::pageFileName(QStringLiteral("/r/cx000.txt"), 0),
                 QStringLiteral("/r/cx000.txt"));
        QCOMPARE(PageCommands::pageFileName(QStringLiteral("/r/cx000.txt"), 2),
                 QStringLiteral("/r/cx000续3.txt"));
        // With no extension, .txt is added; the dot in the folder name r.d is not taken as one.
        QCOMPARE(PageCommands::pageFileName(QStringLiteral("/r.d/cx000"), 0),
                 QStringLiteral("/r.d/cx000.txt"));
        QCOMPARE(PageCommands::pageFileName(QStringLiteral("/r.d/cx000"), 8),
                 QStringLiteral("/r.d/cx000续9.txt"));
        // Index 0 and the last index 8 have their own wording, and other indexes name 续 followed
        // by index+1.
        QCOMPARE(PageCommands::saveErrorMessage(0), QStringLiteral("保存查到信息出现错误或已被取消。"));
        QCOMPARE(PageCommands::saveErrorMessage(1), QStringLiteral("保存信息续2出现错误或已被取消。"));
        QCOMPARE(PageCommands::saveErrorMessage(8), QStringLiteral("保存到最后信息出现错误或已被取消。"));
    }

    void savePages()
    {
        QTemporaryDir dir;
        // Nine pages, of which only the first three hold text.
        QList<QByteArray> pages(9);
        pages[0] = gb::u8("第一页\r\n");
        pages[1] = gb::u8("第二页");
        pages[2] = gb::u8("第三页");
        const QString first = dir.filePath(QStringLiteral("cx000.txt"));
        QVERIFY(PageCommands::savePages(pages, first).isEmpty());
        // Only non-empty pages are written, named as pageFileName gives them.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList({"cx000.txt", "cx000续2.txt", "cx000续3.txt"}));
        // The first page is written byte for byte, its CRLF included.
        QCOMPARE(TempLibrary::readFile(first), pages[0]);
        QCOMPARE(TempLibrary::readFile(dir.filePath(QStringLiteral("cx000续3.txt"))), pages[2]);

        // A folder that does not exist: every page reports its own failure.
        const QList<QString> errors =
            PageCommands::savePages(pages, dir.filePath(QStringLiteral("无/cx.txt")));
        // The list holds one error per non-empty page; empty pages add none.
        QCOMPARE(errors, QList<QString>({PageCommands::saveErrorMessage(0), PageCommands::saveErrorMessage(1),
                                         PageCommands::saveErrorMessage(2)}));
    }

    void findNext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("expected");
        // clang-format off
        QTest::newRow("from the caret")                << QStringLiteral("甲乙丙甲乙丙") << QStringLiteral("甲乙丙") << -1 << 0;
        QTest::newRow("one after the selection start") << QStringLiteral("甲乙丙甲乙丙") << QStringLiteral("甲乙丙") << 0 << 3;
        // With no match after the start, the result is -1; the search does not wrap around.
        QTest::newRow("stays on the last")             << QStringLiteral("甲乙丙甲乙丙") << QStringLiteral("甲乙丙") << 3 << -1;
        // Letters match without regard to case, so abcd is found at Abcd.
        QTest::newRow("letters without case")          << QStringLiteral("xx Abcd") << QStringLiteral("abcd") << 0 << 3;
        // clang-format on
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
