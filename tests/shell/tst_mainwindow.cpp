/*
 * Drives the main window through start-up, its menus, and its quick-search and quick-record modes,
 * and checks the state each step leaves behind. Each test gets a fresh temporary library from
 * init() and a TestApp built on that library's folder. The TestApp's fake clipboard, screen,
 * navigator and category notifier replace the desktop. Windows the main window would open are
 * registered as navigator callbacks instead. These callbacks record the request they receive and
 * inspect the main window while the request is still open. makeWindow copies the library's
 * installation number into the shared state before building the window, and cleanup() destroys the
 * app before the library.
 */
#include "app/QuickRecordCapture.h"
#include "app/WindowRequests.h"
#include "categories/CustomCategoryTable.h"
#include "library/GbText.h"
#include "library/RecordStore.h"
#include "shell/MainControls.h"
#include "shell/MainWindow.h"
#include "shell/QuickSearchMode.h"
#include "shell/ReminderPopup.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// The items of the mode table, in the order of the expected-state strings below.
const QStringList kItems{
    "programMenuAction",
    "saveAsAction",
    "printPreviewAction",
    "printAction",
    "undoAction",
    "cutAction",
    "deleteAction",
    "copyAction",
    "pasteAction",
    "findAction",
    "findNextAction",
    "fontAction",
    "selectAllAction",
    "captureBoardAction",
    "entryAction",
    "quickRecordStartAction",
    "quickRecordStopAction",
    "copyExportAction",
    "copyImportAction",
    "indexMenuAction",
    "quickSearchStartAction",
    "quickSearchStopAction",
    "tidyAction",
    "customManagerAction",
    "backupAction",
    "backupImportAction",
    "siblingToolAction",
    "libraryMenu1Action",
    "libraryMenu2Action",
    "libraryMenu3Action",
    "libraryMenu4Action",
    "copyManagerAction",
    "externalNumbersAction",
    "exitAction",
    "helpAction",
    "aboutAction",
    "shortcutAction",
    "hint1Action",
};

} // namespace

// QtTest runs each private slot between init() and cleanup(). A slot ending in _data supplies the
// rows for the slot of the same name without the suffix.
class TstMainWindow : public QObject
{
    Q_OBJECT

private:
    // Owns the temporary library folder. cleanup() resets it only after m_app, so the app never
    // refers to a folder that is already gone.
    std::unique_ptr<TempLibrary> m_lib;
    std::unique_ptr<TestApp> m_app;

    // The number has to be in the state before construction, because the title test shows the
    // window reads it when it is built.
    std::unique_ptr<MainWindow> makeWindow()
    {
        m_app->state.installationNumber = m_lib->installationNumber();
        return std::make_unique<MainWindow>(m_app->context);
    }

private Q_SLOTS:
    void init()
    {
        m_lib = std::make_unique<TempLibrary>();
        QVERIFY(m_lib->isValid());
        // The app's context and state are shared by every window a test builds, so settings
        // written to m_app->state before makeWindow reach the window.
        m_app = std::make_unique<TestApp>(m_lib->folder());
    }
    void cleanup()
    {
        // The order matters: the app goes first, while the library files it points at still exist.
        m_app.reset();
        m_lib.reset();
    }

    void titleCarriesTheInstallationNumber()
    {
        // The window is built directly rather than through makeWindow, so this number is not
        // overwritten by the library's own number.
        m_app->state.installationNumber = "12345";
        MainWindow window(m_app->context);
        QCOMPARE(window.windowTitle(), QStringLiteral("集萃星盒正式版 2.41          （本机库号  12345）"));
    }

    void creationPreparesTheWindow()
    {
        // The clipboard holds text from before start-up, to show that building the window empties
        // it.
        m_app->clipboard.content = QStringLiteral("启动前复制的文字");
        m_app->screen.screenSize = QSize(1920, 1080);
        // One record is added to the custom table before the window exists. It should then appear
        // after the built-in categories in the list.
        RecordFile custom;
        QVERIFY(custom.open(m_lib->library().customTablePath()));
        QVERIFY(custom.append({gb::u8("宠物.vvv01"), gb::u8("vv01")}));
        custom.close();

        auto window = makeWindow();
        QVERIFY(!m_app->clipboard.hasText());
        // A 1920x1080 screen gives a 1918x1050 window: the width loses 2 and the height loses 30.
        QCOMPARE(m_app->state.screenWidth, 1918);
        QCOMPARE(m_app->state.screenHeight, 1050);
        QCOMPARE(window->size(), QSize(1918, 1050));
        // The layouts put "搜索查询" where it has always been: 167 from the right, 23 above the bottom.
        window->layout()->activate();
        window->centralWidget()->layout()->activate();
        window->searchPanel().layout()->activate();
        const QRect search = window->controls().searchButton()->geometry();
        // There is a 4-pixel tolerance either way. For example, x must lie within 1751 ± 4, where
        // 1751 = 1918 - 167.
        QVERIFY2(qAbs(search.x() - (1918 - 167)) <= 4, qPrintable(QString::number(search.x())));
        // bottom() is inclusive, so bottom()+1 is the edge that sits 23 pixels above the bottom of
        // the central widget.
        QVERIFY2(qAbs(search.bottom() + 1 - (window->centralWidget()->height() - 23)) <= 4,
                 qPrintable(QString::number(search.bottom())));
        QCOMPARE(window->controls().yearEdit()->text(), QStringLiteral("2008"));
        QCOMPARE(window->quickRecordTimer().interval(), 900);
        QCOMPARE(window->searchPanel().progressResetTimer().interval(), 300);
        // The quick-record timer runs from creation even while the mode is off. The tick test
        // shows that a tick in that state opens nothing.
        QVERIFY(window->quickRecordTimer().isActive());

        QListWidget* list = window->controls().categoryList();
        // 75 built-in categories (the menu test counts 75 category actions) plus the one custom
        // record makes 76. The stored name "宠物.vvv01" is listed as "宠物.v".
        QCOMPARE(list->count(), 76);
        QCOMPARE(list->item(0)->text(), QStringLiteral("政治.z"));
        QCOMPARE(list->item(74)->text(), QStringLiteral("股票.g"));
        QCOMPARE(list->item(75)->text(), QStringLiteral("宠物.v"));
        QVERIFY(list->item(75)->flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(window->controls().resultPage(1)->font().family(), QStringLiteral("宋体"));
        QCOMPARE(window->controls().resultTabs()->tabText(0), QStringLiteral("查到有↑"));
        QCOMPARE(window->controls().resultTabs()->tabText(8), QStringLiteral("到最后"));
    }

    void menuStatesFollowTheModes_data()
    {
        // The steps column holds action object names, triggered in order. expected has one
        // character per entry of kItems: E means enabled and D means disabled.
        QTest::addColumn<bool>("siblingTool");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        // clang-format off
        // program, 另存/打印预览/打印, nine edit items, 快摘板/录入/启动快录, 关闭快录, 导出/导入, 目录索引,
        // 启动快查, 关闭快查, 整理/自定义管理, 备份/备份导入, 墨池文枢, 库1-4, 副本管理/外机/退出/帮助 x3,
        // hint
        QTest::newRow("start")               << false << QStringList{}                                                                            << "E" "DDD" "DDDDDDDDD" "EEE" "D" "EE" "E" "E" "D" "EE" "EE" "D" "EEEE" "EEEEEE" "D";
        // Only the sibling-tool item differs from the "start" row: it is enabled when the tool's
        // file exists.
        QTest::newRow("start, tool present") << true << QStringList{}                                                                             << "E" "DDD" "DDDDDDDDD" "EEE" "D" "EE" "E" "E" "D" "EE" "EE" "E" "EEEE" "EEEEEE" "D";
        QTest::newRow("quick search on")     << false << QStringList{"quickSearchStartAction"}                                                    << "E" "EEE" "EEEEEEEEE" "DDD" "D" "DD" "D" "D" "E" "DD" "DD" "D" "DDDD" "EEEEEE" "D";
        QTest::newRow("quick search off")    << false << QStringList{"quickSearchStartAction", "quickSearchStopAction"}                           << "E" "DDD" "DDDDDDDDD" "EEE" "D" "EE" "E" "E" "D" "EE" "EE" "E" "EEEE" "EEEEEE" "D";
        // With quick record on, only the stop-record item and the final help group stay enabled.
        // The "search, then record" row expects the same string, so a finished search leaves no
        // trace.
        QTest::newRow("quick record on")     << false << QStringList{"quickRecordStartAction"}                                                    << "D" "DDD" "DDDDDDDDD" "DDD" "E" "DD" "D" "D" "D" "DD" "DD" "D" "DDDD" "EEEEEE" "D";
        QTest::newRow("quick record off")    << false << QStringList{"quickRecordStartAction", "quickRecordStopAction"}                           << "E" "DDD" "DDDDDDDDD" "EEE" "D" "EE" "E" "E" "D" "EE" "EE" "E" "EEEE" "EEEEEE" "D";
        QTest::newRow("search, then record") << false << QStringList{"quickSearchStartAction", "quickSearchStopAction", "quickRecordStartAction"} << "D" "DDD" "DDDDDDDDD" "DDD" "E" "DD" "D" "D" "D" "DD" "DD" "D" "DDDD" "EEEEEE" "D";
        // clang-format on
    }
    void menuStatesFollowTheModes()
    {
        QFETCH(bool, siblingTool);
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        // The adjacent literals concatenate into one string. It must have exactly 38 characters,
        // matching kItems position for position.
        QCOMPARE(expected.size(), kItems.size());
        if (siblingTool) {
            // The tool file is written into a folder beside the library, before the window is
            // built, so it is there when the window is created.
            QVERIFY(QDir().mkpath(m_lib->folder() + "/../墨池文枢"));
            QVERIFY(TempLibrary::writeFile(m_lib->folder() + "/../墨池文枢/墨池文枢", "#!/bin/sh\n"));
        }
        auto window = makeWindow();
        for (const QString& step : steps)
            triggerAction(*window, step);
        QString actual;
        for (const QString& item : kItems)
            actual += child<QAction>(*window, item)->isEnabled() ? 'E' : 'D';
        // The comparison goes character by character, so a failure names the action that differs.
        for (qsizetype i = 0; i < kItems.size(); ++i)
            QVERIFY2(actual[i] == expected[i], qPrintable(kItems[i] + ": " + actual[i]));
    }

    void menuTreeCaptions()
    {
        auto window = makeWindow();
        QStringList titles;
        for (QAction* action : window->menuBar()->actions())
            titles.append(action->text());
        // The '&' in a caption marks the menu's mnemonic letter.
        QCOMPARE(titles, (QStringList{"&c.程序", "&B.编辑", "&X.资料信息管理", "库1", "库2", "库3", "库4",
                                      "&H.帮助"}));
        QStringList program;
        for (QAction* action : child<QMenu>(*window, "programMenu")->actions())
            program.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(program, (QStringList{"另存", "-", "打印预览", "打印", "-", "退出"}));
        QStringList index;
        for (QAction* action : child<QMenu>(*window, "indexMenu")->actions())
            index.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(index, (QStringList{"全部目录", "分类一点击菜单库1", "分类二点击菜单库2",
                                     "分类三点击菜单库3", "分类四点击菜单库4", "-"}));
        // These 75 actions are the built-in categories spread over the library menus. Library menu
        // 4 ends with a separator and then the custom-category item.
        QCOMPARE(window->menus().categoryActions().size(), 75);
        const QList<QAction*> library4 = child<QMenu>(*window, "libraryMenu4")->actions();
        QCOMPARE(library4.last()->text(), QStringLiteral("自定义分类"));
        QVERIFY(library4.at(library4.size() - 2)->isSeparator());
    }

    void categoryItemsOpenTheBrowser()
    {
        QList<QByteArray> keys;
        // Registered before the window exists, so category items triggered later are routed here.
        // Every request must be a non-custom one.
        m_app->navigator.registerWindow<BrowserRequest>(
            [&keys](AppContext&, const BrowserRequest& request, QWidget*) {
                QVERIFY(!request.custom);
                keys.append(request.key);
            });
        bool chooserItemEnabled = true;
        auto window = makeWindow();
        int chooserRuns = 0;
        // This callback is registered after the window is built because it reads the window's
        // custom-category action. That action should be disabled while the chooser is open.
        m_app->navigator.registerWindow(WindowId::CustomChooser, [&](AppContext&, QWidget*) {
            ++chooserRuns;
            chooserItemEnabled = window->action(MenuMap::CustomCategory)->isEnabled();
        });
        for (QAction* action : window->menus().categoryActions()) {
            // The actions are walked in menu order, so "IT业.a" fires before "伊妹.x". The recorded
            // keys drop the ".letter" suffix.
            if (action->text() == QStringLiteral("伊妹.x") || action->text() == QStringLiteral("IT业.a"))
                action->trigger();
        }
        triggerAction(*window, "customCategoryAction");
        QCOMPARE(keys, (QList<QByteArray>{gb::u8("IT业"), gb::u8("伊妹")}));
        QCOMPARE(chooserRuns, 1);
        QVERIFY(!chooserItemEnabled);
        // The action is enabled again once the chooser callback has returned.
        QVERIFY(window->action(MenuMap::CustomCategory)->isEnabled());
    }

    void categoryListFollowsTheCatalogue()
    {
        auto window = makeWindow();
        QListWidget* list = window->controls().categoryList();
        // Item 0 is checked first, to show later reloads keep check marks.
        list->item(0)->setCheckState(Qt::Checked);
        // The manager's changes, as it tells them.
        CustomCategoryTable table(m_lib->library());
        for (const char* name : {"宠物", "摄影"}) {
            const CustomCategoryTable::Change added = table.add(gb::u8(name));
            QVERIFY(added.outcome.ok());
            // The table reports each change, and the test passes it on to the notifier, as the
            // manager window would. The list reacts only to these notes.
            m_app->categories.noteAdded(added.entry);
        }
        // The rename source "宠物.v" shows that added names get the ".v" suffix.
        QVERIFY(table.rename(gb::u8("宠物.v"), gb::u8("花鸟")).outcome.ok());
        m_app->categories.noteRenamed(gb::u8("宠物.v"), gb::u8("花鸟.v"));
        // Removal is judged by an empty message list rather than by an outcome.
        QVERIFY(table.remove(gb::u8("摄影.v")).messages().isEmpty());
        m_app->categories.noteRemoved(gb::u8("摄影.v"));
        // Two were added and one was removed, so the count is back to 75 + 1 = 76, with the
        // renamed entry last.
        QCOMPARE(list->count(), 76);
        QCOMPARE(list->item(75)->text(), QStringLiteral("花鸟.v"));

        // Another process adds one: the list follows when the user comes back, keeping its check marks.
        RecordFile custom;
        QVERIFY(custom.open(m_lib->library().customTablePath()));
        QVERIFY(custom.append({gb::u8("园艺.vvv09"), gb::u8("vv09")}));
        custom.close();
        // activated() rereads the custom table, picking up the record another process wrote: 77
        // items, with the check on item 0 kept.
        window->activated();
        QCOMPARE(list->count(), 77);
        QCOMPARE(list->item(76)->text(), QStringLiteral("园艺.v"));
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);

        QAction* chooser = window->action(MenuMap::CustomCategory);
        chooser->setEnabled(false);
        // Releasing the custom menu is what turns the chooser item back on.
        m_app->categories.releaseCustomMenu();
        QVERIFY(chooser->isEnabled());
    }

    void backupItemsSetTheModeAndStayOffWhileOpen_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<BackupMode>("mode");
        QTest::newRow("backup") << "backupAction" << BackupMode::Backup;
        QTest::newRow("restore") << "backupImportAction" << BackupMode::Restore;
    }
    void backupItemsSetTheModeAndStayOffWhileOpen()
    {
        QFETCH(QString, item);
        QFETCH(BackupMode, mode);
        // seen starts at the opposite mode, so the comparison fails unless the request really
        // carries the expected mode.
        const BackupMode other = mode == BackupMode::Backup ? BackupMode::Restore : BackupMode::Backup;
        auto window = makeWindow();
        bool enabledWhileOpen = true;
        BackupMode seen = other;
        m_app->navigator.registerWindow<BackupRequest>(
            [&](AppContext&, const BackupRequest& request, QWidget*) {
                seen = request.mode;
                // This is read while the backup window is open, through the captured window
                // pointer.
                enabledWhileOpen = child<QAction>(*window, item)->isEnabled();
            });
        triggerAction(*window, item);
        QCOMPARE(seen, mode);
        QVERIFY(!enabledWhileOpen);
        QVERIFY(child<QAction>(*window, item)->isEnabled());
    }

    void quickSearchShowsAndEnablesThePanel()
    {
        auto window = makeWindow();
        MainControls& controls = window->controls();
        // Before the mode starts, the panel is hidden and its inputs are disabled. The
        // selected-category edit is the exception and is already enabled.
        QVERIFY(controls.categoryList()->isHidden() && controls.resultTabs()->isHidden() &&
                controls.progressBar()->isHidden());
        QVERIFY(!controls.keyword1Edit()->isEnabled() && !controls.searchButton()->isEnabled());
        QVERIFY(controls.selectedCategoryEdit()->isEnabled());
        // The year is cleared so that entering the mode visibly refills 2008.
        controls.yearEdit()->clear();
        triggerAction(*window, "quickSearchStartAction");
        QCOMPARE(controls.yearEdit()->text(), QStringLiteral("2008"));
        for (QWidget* shown : std::initializer_list<QWidget*>{
                 controls.categoryList(), controls.resultTabs(), controls.multiModeCheck(),
                 controls.widenCheck(), controls.progressBar(), controls.closeCrossButton()})
            QVERIFY2(!shown->isHidden(), qPrintable(shown->objectName()));
        for (QWidget* on : std::initializer_list<QWidget*>{
                 controls.keyword1Edit(), controls.keyword2Edit(), controls.yearEdit(), controls.regionEdit(),
                 controls.yearsCombo(), controls.yearBrowseRadio(), controls.regionBrowseRadio(),
                 controls.searchButton(), controls.clearButton(), controls.closeButton()})
            QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    }

    void leavingQuickSearch_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("progressVisible");
        // Leaving by the menu or the cross keeps the progress bar visible, but leaving by the
        // close button hides it.
        QTest::newRow("menu") << "menu" << true;
        QTest::newRow("close cross") << "cross" << true;
        QTest::newRow("close button") << "button" << false;
    }
    void leavingQuickSearch()
    {
        QFETCH(QString, way);
        QFETCH(bool, progressVisible);
        auto window = makeWindow();
        MainControls& controls = window->controls();
        triggerAction(*window, "quickSearchStartAction");
        controls.keyword1Edit()->setText("新闻");
        controls.keyword2Edit()->setText("北京");
        controls.selectedCategoryEdit()->setText("政治");
        controls.regionEdit()->setText("上海");
        controls.yearEdit()->setText("1999");
        // Every field is given a non-default value, so the checks below prove that leaving resets
        // each one.
        controls.yearsCombo()->setCurrentIndex(1);
        controls.categoryList()->setCurrentRow(3);
        controls.resultPage(1)->setPlainText("第一页");
        controls.resultPage(2)->setPlainText("第二页");
        if (way == "menu")
            triggerAction(*window, "quickSearchStopAction");
        else if (way == "cross")
            controls.closeCrossButton()->click();
        else
            controls.closeButton()->click();

        QCOMPARE(!controls.progressBar()->isHidden(), progressVisible);
        QVERIFY(controls.keyword1Edit()->text().isEmpty() && controls.keyword2Edit()->text().isEmpty());
        QVERIFY(controls.selectedCategoryEdit()->text().isEmpty() && controls.regionEdit()->text().isEmpty());
        QCOMPARE(controls.yearEdit()->text(), QStringLiteral("2008"));
        // -1 means no combo entry and no list row is selected after leaving.
        QCOMPARE(controls.yearsCombo()->currentIndex(), -1);
        QCOMPARE(controls.categoryList()->currentRow(), -1);
        QVERIFY(controls.resultPage(1)->toPlainText().isEmpty());
        // Only the first result page is cleared; later pages keep their text.
        QCOMPARE(controls.resultPage(2)->toPlainText(), QStringLiteral("第二页"));
        QVERIFY(controls.categoryList()->isHidden() && controls.resultTabs()->isHidden() &&
                controls.closeCrossButton()->isHidden());
        QVERIFY(controls.multiModeCheck()->isHidden() && controls.widenCheck()->isHidden());
        for (QWidget* off : std::initializer_list<QWidget*>{
                 controls.keyword1Edit(), controls.keyword2Edit(), controls.yearEdit(), controls.regionEdit(),
                 controls.yearsCombo(), controls.searchButton(), controls.clearButton(),
                 controls.closeButton(), controls.yearBrowseRadio()})
            QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
        // Undo is disabled again and quick search can be started anew.
        QVERIFY(!window->action(MenuMap::Undo)->isEnabled());
        QVERIFY(window->action(MenuMap::QuickSearchStart)->isEnabled());
    }

    void clearKeepsTheModeAndTheLaterPages()
    {
        auto window = makeWindow();
        MainControls& controls = window->controls();
        triggerAction(*window, "quickSearchStartAction");
        controls.multiModeCheck()->setChecked(true);
        controls.keyword1Edit()->setText("新闻");
        controls.resultPage(1)->setPlainText("第一页");
        controls.resultPage(2)->setPlainText("第二页");
        // Clear empties the inputs and page 1 but stays in the mode. It also keeps the multi-mode
        // check and the later pages.
        controls.clearButton()->click();
        QVERIFY(controls.keyword1Edit()->text().isEmpty());
        QVERIFY(controls.resultPage(1)->toPlainText().isEmpty());
        QCOMPARE(controls.resultPage(2)->toPlainText(), QStringLiteral("第二页"));
        QVERIFY(controls.multiModeCheck()->isChecked());
        QVERIFY(window->quickSearch().isOn() && !controls.resultTabs()->isHidden() &&
                controls.searchButton()->isEnabled());
    }

    void editCommandsActOnTheFocusedPage()
    {
        auto window = makeWindow();
        triggerAction(*window, "quickSearchStartAction");
        QTextEdit* page = window->controls().resultPage(3);
        page->setPlainText("要删去的文字");
        // Edit actions act on state.focusedResultPage, which is set only by a FocusIn event on a
        // result page.
        triggerAction(*window, "selectAllAction"); // no page had the focus yet: nothing happens
        QVERIFY(!page->textCursor().hasSelection());
        QFocusEvent focus(QEvent::FocusIn);
        // Sending the event directly sets the focused page without showing the window.
        QCoreApplication::sendEvent(page, &focus);
        QCOMPARE(m_app->state.focusedResultPage.data(), page);
        triggerAction(*window, "selectAllAction");
        triggerAction(*window, "deleteAction");
        QVERIFY(page->toPlainText().isEmpty());
        // Undo after delete brings back the text, so delete goes through the page's undo stack.
        triggerAction(*window, "undoAction");
        QCOMPARE(page->toPlainText(), QStringLiteral("要删去的文字"));

        // The context menu needs a shown window. QTRY_VERIFY polls because the popup can appear
        // after the event returns.
        window->show();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                  page->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(page, &menuKey);
        QTRY_VERIFY(window->menus().editMenu()->isVisible());
        // Hidden so the popup does not outlive the test.
        window->menus().editMenu()->hide();
    }

    void quickRecordTickOpensTheWindowOnce()
    {
        int opened = 0;
        auto window = makeWindow();
        QByteArray capturedAtClose;
        // The callback runs while the 900 ms timer keeps ticking. It waits for later copies and
        // expects each one to replace capture.text rather than open a second window.
        m_app->navigator.registerWindow<QuickRecordRequest>(
            [&](AppContext&, const QuickRecordRequest& request, QWidget*) {
                ++opened;
                QVERIFY(request.capture && !request.fromBoard);
                QuickRecordCapture& capture = *request.capture;
                // Emptied before arming, so the text that opened the window is not taken again.
                m_app->clipboard.clear(); // the window takes the capture
                // The user went to another program and copied twice: the running timer keeps taking the
                // clipboard (a window run from inside the tick would stop it) and never opens a second one.
                capture.armed = true;
                m_app->clipboard.setText(QStringLiteral("第二段"));
                // A capture is the clipboard text with "\r\n" appended, converted with gb::u8. For
                // example, "第二段" becomes "第二段\r\n".
                QTRY_COMPARE_WITH_TIMEOUT(capture.text, gb::u8("第二段\r\n"), 5000);
                m_app->clipboard.setText(QStringLiteral("第三段"));
                QTRY_COMPARE_WITH_TIMEOUT(capture.text, gb::u8("第三段\r\n"), 5000);
                m_app->clipboard.clear();
                capturedAtClose = capture.text;
            });
        m_app->clipboard.setText(QStringLiteral("启动前"));
        window->quickRecordTick();
        QCOMPARE(opened, 0); // mode off

        triggerAction(*window, "quickRecordStartAction");
        // Starting the mode empties the clipboard, so text copied earlier is never taken.
        QVERIFY(!m_app->clipboard.hasText()); // text from before is never captured
        QCOMPARE(window->controls().quickRecordLabel()->text(), QStringLiteral("快录启动"));
        window->quickRecordTick();
        QCoreApplication::processEvents();
        QCOMPARE(opened, 0); // nothing copied yet

        m_app->clipboard.setText(QStringLiteral("  一段新闻 \n"));
        // The running timer notices the new text within the 5 s limit and opens the window exactly
        // once, even though two more copies follow inside the callback.
        QTRY_COMPARE_WITH_TIMEOUT(opened, 1, 5000);
        QCOMPARE(capturedAtClose, gb::u8("第三段\r\n"));

        triggerAction(*window, "quickRecordStopAction");
        QCOMPARE(window->controls().quickRecordLabel()->text(), QStringLiteral("快录暂停"));
        m_app->clipboard.setText(QStringLiteral("之后"));
        // After stopping, a tick with fresh clipboard text opens nothing, so opened stays at 1.
        window->quickRecordTick();
        QCoreApplication::processEvents();
        QCOMPARE(opened, 1);
    }

    void theProgramsOwnCopyIsNotCaptured()
    {
        int opened = 0;
        auto window = makeWindow();
        m_app->navigator.registerWindow<QuickRecordRequest>(
            [&](AppContext&, const QuickRecordRequest&, QWidget*) { ++opened; });
        triggerAction(*window, "quickRecordStartAction");
        m_app->clipboard.setText(QStringLiteral("结果页上复制的"));
        // owned marks the text as put there by this program. A tick then ignores it and opens no
        // window.
        m_app->clipboard.owned = true;
        window->quickRecordTick();
        QCoreApplication::processEvents();
        QCOMPARE(opened, 0);
    }

    void progressResetTickZeroesTheBar()
    {
        auto window = makeWindow();
        // Any non-zero value shows that the tick resets the bar to 0.
        window->controls().progressBar()->setValue(100);
        window->searchPanel().progressResetTick();
        QCOMPARE(window->controls().progressBar()->value(), 0);
    }

    void activationShowsTheHiddenWindowAndTheReminder()
    {
        auto window = makeWindow();
        // Activation of a hidden window shows it again. With quick record off, no reminder
        // appears.
        window->hide();
        window->activated();
        QVERIFY(window->isVisible());
        QVERIFY(!window->reminder().isVisible());
        triggerAction(*window, "quickRecordStartAction");
        // QTRY waits because the change of window state comes back from the window system later.
        window->showNormal(); // the user restored it from the task bar
        QTRY_VERIFY(!window->isMinimized());
        QCoreApplication::processEvents();
        window->activated();
        QVERIFY(window->reminder().isVisible());
        QCOMPARE(window->reminder().text(), MainWindow::balloonText());
        // The focus moving on right after the activation leaves the reminder for its 7 seconds.
        window->deactivated();
        // A 300 ms wait is far below the reminder's time, so it must still be visible. Minimising
        // then hides it.
        QTest::qWait(300);
        QVERIFY(window->reminder().isVisible());
        window->showMinimized();
        QTRY_VERIFY(!window->reminder().isVisible());
    }
};

// QTEST_MAIN provides main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
