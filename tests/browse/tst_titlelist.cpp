/*
 * Tests TitleListWindow and the index search window against a temporary library and TestApp fakes.
 * Cards are filed with fileCard, rows are read from the titleTree view, and buttons are clicked by
 * object name. File and modal prompts are answered from queues: app.prompt.fileAnswers supplies
 * the save path, and each handler in app.modal.handlers runs, in order, for the next modal window
 * opened, while app.modal.opened records their object names.
 */
#include "app/SharedState.h"
#include "browse/BrowseRegistration.h"
#include "browse/BrowserWindow.h"
#include "browse/TitleListWindow.h"
#include "categories/CategoryRegistration.h"
#include "library/GbText.h"
#include "library/RecordStore.h"
#include "search/SearchRegistration.h"
#include "support/CardFixture.h"
#include "support/Fakes.h"
#include "support/WidgetProbe.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

class TitleListTest final : public QObject
{
    Q_OBJECT

private:
    // Each row reads as two spaces, the category, four spaces and the title.
    static QStringList rowsOf(TitleListWindow& window)
    {
        return itemTexts(child<QTableView>(window, "titleTree"));
    }

private Q_SLOTS:
    void listsOneYearOrEveryRememberedYear()
    {
        TempLibrary lib;
        TestApp app(lib.folder());
        fileCard(lib.folder(), gb::u8("体育.t"), gb::u8("足球"), gb::u8("2005"), gb::u8("北京"),
                 gb::u8("甲"));
        fileCard(lib.folder(), gb::u8("体育.t"), gb::u8("古代蹴鞠"), gb::u8("近代"), gb::u8("临淄"),
                 gb::u8("乙"));
        fileCard(lib.folder(), gb::u8("体育.t"), gb::u8("篮球"), gb::u8("2005"), gb::u8("上海"),
                 gb::u8("丙"));
        fileCard(lib.folder(), gb::u8("政治.z"), gb::u8("别类"), gb::u8("2006"), gb::u8("北京"),
                 gb::u8("丁"));
        {
            // 2005 remembered twice lists its titles twice; 2006 has no 体育 database.
            RecordFile history;
            QVERIFY(history.open(lib.library().historyPath()));
            history.append({"2005"});
        }
        TitleListWindow window(app.context, TitleListRequest{gb::u8("体育"), false}, {});
        window.show();
        QVERIFY(child<QLineEdit>(window, "yearEdit")->text().isEmpty());
        const QStringList year2005 = {"  体育    足球", "  体育    篮球"};
        // An empty year edit lists every remembered year in history order: the 2005 titles, the 近代
        // title, then 2005 again. The 2006 card is filed under 政治, so nothing of it appears here.
        QCOMPARE(rowsOf(window), year2005 + QStringList({"  体育    古代蹴鞠"}) + year2005);

        child<QLineEdit>(window, "yearEdit")->setText(QStringLiteral("2005"));
        // Typing a year narrows the list to that year alone.
        QCOMPARE(rowsOf(window), year2005);
        // No 体育 card is filed for the year before 2005, so the list goes empty.
        clickButton(window, "previousYearButton");
        QVERIFY(rowsOf(window).isEmpty());
    }

    void exportsTheListAsLines_data()
    {
        // The empty case checks that an empty list still writes a file and reports it saved.
        QTest::addColumn<bool>("withCards");
        QTest::newRow("empty list") << false;
        QTest::newRow("full list") << true;
    }
    void exportsTheListAsLines()
    {
        QFETCH(bool, withCards);
        TempLibrary lib;
        TestApp app(lib.folder());
        if (withCards) {
            fileCard(lib.folder(), gb::u8("体育.t"), gb::u8("足球"), gb::u8("2008"), gb::u8("北京"),
                     gb::u8("甲"));
            fileCard(lib.folder(), gb::u8("体育.t"), gb::u8("篮 球"), gb::u8("2008"), gb::u8("北京"),
                     gb::u8("乙"));
        }
        TitleListWindow window(app.context, TitleListRequest{gb::u8("体育"), false}, {});
        window.show();
        child<QLineEdit>(window, "yearEdit")->setText(QStringLiteral("2008"));
        // The path is given without an extension, and the saved file is read at that path plus
        // .txt.
        const QString target = lib.path(QStringLiteral("导出/体育类标题00001"));
        QVERIFY(QDir().mkpath(lib.path(QStringLiteral("导出"))));
        app.prompt.fileAnswers.enqueue(target);
        clickButton(window, "saveButton");

        QCOMPARE(app.prompt.lastText(), QStringLiteral("标题已保存到指定文件中。"));
        // Each row ends with CRLF, and the title filed as 篮 球 comes out as 篮球, without its space.
        const QByteArray expected = withCards ? gb::u8("  体育    足球\r\n  体育    篮球\r\n") : QByteArray();
        QCOMPARE(TempLibrary::readFile(target + QStringLiteral(".txt")), expected);
    }

    // Each row gives the category list item, the titles-only setting, the object name of the
    // window that should open and the category key it should show.
    void indexSearchOpensTheWindowOfTheRow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("titlesOnly");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("key");
        // clang-format off
        QTest::newRow("browser")             << QStringLiteral("IT业.a") << false << QStringLiteral("browserWindow") << QStringLiteral("IT业");
        QTest::newRow("title list")          << QStringLiteral("备01.b") << true << QStringLiteral("titleListWindow") << QStringLiteral("备01");
        QTest::newRow("custom, titles only") << QStringLiteral("自定.z") << true << QStringLiteral("customChooserWindow") << QString();
        // clang-format on
    }
    void indexSearchOpensTheWindowOfTheRow()
    {
        QFETCH(QString, row);
        QFETCH(bool, titlesOnly);
        QFETCH(QString, opened);
        QFETCH(QString, key);
        TempLibrary lib;
        TestApp app(lib.folder());
        // Registers browse, search and category windows with the navigator, so that it can open
        // the window each row leads to.
        registerBrowseWindows(app.navigator);
        registerSearchWindows(app.navigator);
        registerCategoryWindows(app.navigator);
        app.modal.handlers.enqueue([&](QWidget& window) {
            auto* list = child<QListWidget>(window, "categoryList");
            auto* check = child<QCheckBox>(window, "titlesOnlyCheck");
            // The list is expected to hold 76 categories.
            QCOMPARE(list->count(), 76);
            // Nothing selected: "进入" does nothing.
            clickButton(window, "enterButton");
            // Only the index search window itself has opened so far.
            QCOMPARE(app.modal.opened.size(), 1);

            check->setChecked(true);
            QListWidgetItem* item = list->findItems(row, Qt::MatchExactly).value(0);
            QVERIFY(item);
            list->setCurrentItem(item);
            // Picking a 自定 row clears the titles-only check, even though it was just set.
            if (row.startsWith(QStringLiteral("自定")))
                QVERIFY(!check->isChecked());
            check->setChecked(titlesOnly);
            // An item view takes a double click only after the press that starts it.
            const QPoint centre = list->visualItemRect(item).center();
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
            // The index search window is still shown after the double click.
            QVERIFY(window.isVisible());
        });
        // The window opened shows the row's category (the chooser has none until a pick).
        QByteArray shown;
        // This handler runs for the window the double click opens. The custom chooser matches
        // neither cast, so shown stays empty, matching that row's empty key.
        app.modal.handlers.enqueue([&](QWidget& window) {
            if (const auto* browser = qobject_cast<BrowserWindow*>(&window))
                shown = browser->categoryKey();
            if (const auto* titles = qobject_cast<TitleListWindow*>(&window))
                shown = titles->categoryKey();
        });
        app.navigator.open(WindowId::IndexSearch, app.context);
        QCOMPARE(app.modal.opened, QStringList({"indexSearchWindow", opened}));
        QCOMPARE(shown, gb::encode(key));
    }
};

// QTEST_MAIN creates a QApplication, which these widget tests need.
QTEST_MAIN(TitleListTest)
#include "tst_titlelist.moc"
