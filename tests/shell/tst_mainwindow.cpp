#include "library/GbText.h"
#include "library/RecordStore.h"
#include "shell/MainControls.h"
#include "shell/MainWindow.h"
#include "shell/QuickSearchMode.h"
#include "shell/ReminderPopup.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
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

class TstMainWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempLibrary> m_lib;
    std::unique_ptr<TestApp> m_app;

    std::unique_ptr<MainWindow> makeWindow()
    {
        m_app->state.installationNumber = m_lib->installationNumber();
        return std::make_unique<MainWindow>(m_app->context);
    }
    static QAction* find(MainWindow& w, const QString& name)
    {
        auto* a = w.findChild<QAction*>(name);
        if (!a)
            qFatal("no action %s", qPrintable(name));
        return a;
    }
    static void trigger(MainWindow& w, const QString& name)
    {
        QAction* a = find(w, name);
        QVERIFY2(a->isEnabled(), qPrintable(name + " is disabled"));
        a->trigger();
    }

private Q_SLOTS:
    void init()
    {
        m_lib = std::make_unique<TempLibrary>();
        QVERIFY(m_lib->isValid());
        m_app = std::make_unique<TestApp>(m_lib->folder());
    }
    void cleanup()
    {
        m_app.reset();
        m_lib.reset();
    }

    void titleCarriesTheInstallationNumber()
    {
        m_app->state.installationNumber = "12345";
        MainWindow w(m_app->context);
        QCOMPARE(w.windowTitle(), QStringLiteral("集萃星盒正式版 2.41          （本机库号  12345）"));
    }

    void creationPreparesTheWindow()
    {
        m_app->clipboard.content = QStringLiteral("启动前复制的文字");
        m_app->screen.screenSize = QSize(1920, 1080);
        RecordFile custom;
        QVERIFY(custom.open(m_lib->library().customTablePath()));
        QVERIFY(custom.append({g("宠物.vvv01"), g("vv01")}));
        custom.close();

        m_app->state.fromCaptureBoard = true;
        auto w = makeWindow();
        QVERIFY(!m_app->clipboard.hasText());
        QVERIFY(!m_app->state.fromCaptureBoard);
        QCOMPARE(m_app->state.screenWidth, 1918);
        QCOMPARE(m_app->state.screenHeight, 1050);
        QCOMPARE(w->size(), QSize(1918, 1050));
        QCOMPARE(w->controls().searchButton()->pos(), QPoint(1918 - 167, 1050 - 71));
        QCOMPARE(w->controls().yearEdit()->text(), QStringLiteral("2008"));
        QCOMPARE(w->quickRecordTimer().interval(), 900);
        QCOMPARE(w->progressResetTimer().interval(), 300);
        QVERIFY(w->quickRecordTimer().isActive());

        QListWidget* list = w->controls().categoryList();
        QCOMPARE(list->count(), 76);
        QCOMPARE(list->item(0)->text(), QStringLiteral("政治.z"));
        QCOMPARE(list->item(74)->text(), QStringLiteral("股票.g"));
        QCOMPARE(list->item(75)->text(), QStringLiteral("宠物.v"));
        QVERIFY(list->item(75)->flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(w->controls().resultPage(1)->font().family(), QStringLiteral("宋体"));
        QCOMPARE(w->controls().resultTabs()->tabText(0), QStringLiteral("查到有↑"));
        QCOMPARE(w->controls().resultTabs()->tabText(8), QStringLiteral("到最后"));
    }

    void menuStatesFollowTheModes_data()
    {
        QTest::addColumn<bool>("siblingTool");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        // program, 另存/打印预览/打印, nine edit items, 快摘板/录入/启动快录, 关闭快录, 导出/导入, 目录索引,
        // 启动快查, 关闭快查, 整理/自定义管理, 备份/备份导入, 墨池文枢, 库1-4, 副本管理/外机/退出/帮助 x3,
        // hint
        QTest::newRow("start") << false << QStringList{}
                               << "E"
                                  "DDD"
                                  "DDDDDDDDD"
                                  "EEE"
                                  "D"
                                  "EE"
                                  "E"
                                  "E"
                                  "D"
                                  "EE"
                                  "EE"
                                  "D"
                                  "EEEE"
                                  "EEEEEE"
                                  "D";
        QTest::newRow("start, tool present") << true << QStringList{}
                                             << "E"
                                                "DDD"
                                                "DDDDDDDDD"
                                                "EEE"
                                                "D"
                                                "EE"
                                                "E"
                                                "E"
                                                "D"
                                                "EE"
                                                "EE"
                                                "E"
                                                "EEEE"
                                                "EEEEEE"
                                                "D";
        QTest::newRow("quick search on") << false << QStringList{"quickSearchStartAction"}
                                         << "E"
                                            "EEE"
                                            "EEEEEEEEE"
                                            "DDD"
                                            "D"
                                            "DD"
                                            "D"
                                            "D"
                                            "E"
                                            "DD"
                                            "DD"
                                            "D"
                                            "DDDD"
                                            "EEEEEE"
                                            "D";
        QTest::newRow("quick search off")
            << false << QStringList{"quickSearchStartAction", "quickSearchStopAction"}
            << "E"
               "DDD"
               "DDDDDDDDD"
               "EEE"
               "D"
               "EE"
               "E"
               "E"
               "D"
               "EE"
               "EE"
               "E"
               "EEEE"
               "EEEEEE"
               "D";
        QTest::newRow("quick record on") << false << QStringList{"quickRecordStartAction"}
                                         << "D"
                                            "DDD"
                                            "DDDDDDDDD"
                                            "DDD"
                                            "E"
                                            "DD"
                                            "D"
                                            "D"
                                            "D"
                                            "DD"
                                            "DD"
                                            "D"
                                            "DDDD"
                                            "EEEEEE"
                                            "D";
        QTest::newRow("quick record off")
            << false << QStringList{"quickRecordStartAction", "quickRecordStopAction"}
            << "E"
               "DDD"
               "DDDDDDDDD"
               "EEE"
               "D"
               "EE"
               "E"
               "E"
               "D"
               "EE"
               "EE"
               "E"
               "EEEE"
               "EEEEEE"
               "D";
        QTest::newRow("search, then record")
            << false
            << QStringList{"quickSearchStartAction", "quickSearchStopAction", "quickRecordStartAction"}
            << "D"
               "DDD"
               "DDDDDDDDD"
               "DDD"
               "E"
               "DD"
               "D"
               "D"
               "D"
               "DD"
               "DD"
               "D"
               "DDDD"
               "EEEEEE"
               "D";
    }
    void menuStatesFollowTheModes()
    {
        QFETCH(bool, siblingTool);
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        QCOMPARE(expected.size(), kItems.size());
        if (siblingTool) {
            QVERIFY(QDir().mkpath(m_lib->folder() + "/../墨池文枢"));
            QVERIFY(TempLibrary::writeFile(m_lib->folder() + "/../墨池文枢/墨池文枢", "#!/bin/sh\n"));
        }
        auto w = makeWindow();
        for (const QString& step : steps)
            trigger(*w, step);
        QString actual;
        for (const QString& item : kItems)
            actual += find(*w, item)->isEnabled() ? 'E' : 'D';
        for (qsizetype i = 0; i < kItems.size(); ++i)
            QVERIFY2(actual[i] == expected[i], qPrintable(kItems[i] + ": " + actual[i]));
    }

    void menuTreeCaptions()
    {
        auto w = makeWindow();
        QStringList titles;
        for (QAction* a : w->menuBar()->actions())
            titles.append(a->text());
        QCOMPARE(titles, (QStringList{"&c.程序", "&B.编辑", "&X.资料信息管理", "库1", "库2", "库3", "库4",
                                      "&B.帮助"}));
        QStringList program;
        for (QAction* a : w->findChild<QMenu*>("programMenu")->actions())
            program.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(program, (QStringList{"另存", "-", "打印预览", "打印", "-", "退出"}));
        QStringList index;
        for (QAction* a : w->findChild<QMenu*>("indexMenu")->actions())
            index.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(index, (QStringList{"全部目录", "分类一点击菜单库1", "分类二点击菜单库2",
                                     "分类三点击菜单库3", "分类四点击菜单库4", "-"}));
        QCOMPARE(w->menus().categoryActions().size(), 75);
        const QList<QAction*> library4 = w->findChild<QMenu*>("libraryMenu4")->actions();
        QCOMPARE(library4.last()->text(), QStringLiteral("自定义分类"));
        QVERIFY(library4.at(library4.size() - 2)->isSeparator());
    }

    void categoryItemsOpenTheBrowser()
    {
        QList<QByteArray> keys;
        m_app->navigator.registerWindow(
            WindowId::Browser, [&keys](AppContext& c, QWidget*) { keys.append(c.state.currentCategoryKey); });
        bool chooserItemEnabled = true;
        auto w = makeWindow();
        m_app->navigator.registerWindow(WindowId::CustomChooser, [&](AppContext& c, QWidget*) {
            keys.append(c.state.currentCategoryKey);
            chooserItemEnabled = w->action(MenuMap::CustomCategory)->isEnabled();
        });
        for (QAction* a : w->menus().categoryActions()) {
            if (a->text() == QStringLiteral("伊妹.x") || a->text() == QStringLiteral("IT业.a"))
                a->trigger();
        }
        trigger(*w, "customCategoryAction");
        QCOMPARE(keys, (QList<QByteArray>{g("IT业"), g("伊妹"), g("自定")}));
        QVERIFY(!chooserItemEnabled);
        QVERIFY(w->action(MenuMap::CustomCategory)->isEnabled());
    }

    void customCategoryWindowsUpdateTheListAtOnce()
    {
        auto w = makeWindow();
        const CustomCategoryEvents events = w->customCategoryEvents();
        QListWidget* list = w->controls().categoryList();
        events.added(g("宠物.v"));
        events.added(g("摄影.v"));
        events.renamed(g("宠物.v"), g("花鸟.v"));
        events.removed(g("摄影.v"));
        QCOMPARE(list->count(), 76);
        QCOMPARE(list->item(75)->text(), QStringLiteral("花鸟.v"));
        QAction* chooser = w->action(MenuMap::CustomCategory);
        chooser->setEnabled(false);
        events.customMenuEnabled();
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
        const BackupMode other = mode == BackupMode::Backup ? BackupMode::Restore : BackupMode::Backup;
        m_app->state.backupMode = other;
        auto w = makeWindow();
        bool enabledWhileOpen = true;
        BackupMode seen = other;
        m_app->navigator.registerWindow(WindowId::Backup, [&](AppContext& c, QWidget*) {
            seen = c.state.backupMode;
            enabledWhileOpen = find(*w, item)->isEnabled();
        });
        trigger(*w, item);
        QCOMPARE(seen, mode);
        QVERIFY(!enabledWhileOpen);
        QVERIFY(find(*w, item)->isEnabled());
    }

    void quickSearchShowsAndEnablesThePanel()
    {
        auto w = makeWindow();
        MainControls& c = w->controls();
        QVERIFY(c.categoryList()->isHidden() && c.resultTabs()->isHidden() && c.progressBar()->isHidden());
        QVERIFY(!c.keyword1Edit()->isEnabled() && !c.searchButton()->isEnabled());
        QVERIFY(c.selectedCategoryEdit()->isEnabled());
        c.yearEdit()->clear();
        trigger(*w, "quickSearchStartAction");
        QCOMPARE(c.yearEdit()->text(), QStringLiteral("2008"));
        for (QWidget* shown :
             std::initializer_list<QWidget*>{c.categoryList(), c.resultTabs(), c.multiModeCheck(),
                                             c.widenCheck(), c.progressBar(), c.closeCrossButton()})
            QVERIFY2(!shown->isHidden(), qPrintable(shown->objectName()));
        for (QWidget* on :
             std::initializer_list<QWidget*>{c.keyword1Edit(), c.keyword2Edit(), c.yearEdit(), c.regionEdit(),
                                             c.yearsCombo(), c.yearBrowseRadio(), c.regionBrowseRadio(),
                                             c.searchButton(), c.clearButton(), c.closeButton()})
            QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    }

    void leavingQuickSearch_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("progressVisible");
        QTest::newRow("menu") << "menu" << true;
        QTest::newRow("close cross") << "cross" << true;
        QTest::newRow("close button") << "button" << false;
    }
    void leavingQuickSearch()
    {
        QFETCH(QString, way);
        QFETCH(bool, progressVisible);
        auto w = makeWindow();
        MainControls& c = w->controls();
        trigger(*w, "quickSearchStartAction");
        c.keyword1Edit()->setText("新闻");
        c.keyword2Edit()->setText("北京");
        c.selectedCategoryEdit()->setText("政治");
        c.regionEdit()->setText("上海");
        c.yearEdit()->setText("1999");
        c.yearsCombo()->setCurrentIndex(1);
        c.categoryList()->setCurrentRow(3);
        c.resultPage(1)->setPlainText("第一页");
        c.resultPage(2)->setPlainText("第二页");
        if (way == "menu")
            trigger(*w, "quickSearchStopAction");
        else if (way == "cross")
            c.closeCrossButton()->click();
        else
            c.closeButton()->click();

        QCOMPARE(!c.progressBar()->isHidden(), progressVisible);
        QVERIFY(c.keyword1Edit()->text().isEmpty() && c.keyword2Edit()->text().isEmpty());
        QVERIFY(c.selectedCategoryEdit()->text().isEmpty() && c.regionEdit()->text().isEmpty());
        QCOMPARE(c.yearEdit()->text(), QStringLiteral("2008"));
        QCOMPARE(c.yearsCombo()->currentIndex(), -1);
        QCOMPARE(c.categoryList()->currentRow(), -1);
        QVERIFY(c.resultPage(1)->toPlainText().isEmpty());
        QCOMPARE(c.resultPage(2)->toPlainText(), QStringLiteral("第二页"));
        QVERIFY(c.categoryList()->isHidden() && c.resultTabs()->isHidden() &&
                c.closeCrossButton()->isHidden());
        QVERIFY(c.multiModeCheck()->isHidden() && c.widenCheck()->isHidden());
        for (QWidget* off : std::initializer_list<QWidget*>{
                 c.keyword1Edit(), c.keyword2Edit(), c.yearEdit(), c.regionEdit(), c.yearsCombo(),
                 c.searchButton(), c.clearButton(), c.closeButton(), c.yearBrowseRadio()})
            QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
        QVERIFY(!w->action(MenuMap::Undo)->isEnabled());
        QVERIFY(w->action(MenuMap::QuickSearchStart)->isEnabled());
    }

    void clearKeepsTheModeAndTheLaterPages()
    {
        auto w = makeWindow();
        MainControls& c = w->controls();
        trigger(*w, "quickSearchStartAction");
        c.multiModeCheck()->setChecked(true);
        c.keyword1Edit()->setText("新闻");
        c.resultPage(1)->setPlainText("第一页");
        c.resultPage(2)->setPlainText("第二页");
        c.clearButton()->click();
        QVERIFY(c.keyword1Edit()->text().isEmpty());
        QVERIFY(c.resultPage(1)->toPlainText().isEmpty());
        QCOMPARE(c.resultPage(2)->toPlainText(), QStringLiteral("第二页"));
        QVERIFY(c.multiModeCheck()->isChecked());
        QVERIFY(w->quickSearch().isOn() && !c.resultTabs()->isHidden() && c.searchButton()->isEnabled());
    }

    void editCommandsActOnTheFocusedPage()
    {
        auto w = makeWindow();
        trigger(*w, "quickSearchStartAction");
        QTextEdit* page = w->controls().resultPage(3);
        page->setPlainText("要删去的文字");
        trigger(*w, "selectAllAction"); // no page had the focus yet: nothing happens
        QVERIFY(!page->textCursor().hasSelection());
        QFocusEvent focus(QEvent::FocusIn);
        QCoreApplication::sendEvent(page, &focus);
        QCOMPARE(m_app->state.focusedResultPage.data(), page);
        trigger(*w, "selectAllAction");
        trigger(*w, "deleteAction");
        QVERIFY(page->toPlainText().isEmpty());
        trigger(*w, "undoAction");
        QCOMPARE(page->toPlainText(), QStringLiteral("要删去的文字"));

        w->show();
        QTest::mouseRelease(page->viewport(), Qt::RightButton, {}, QPoint(10, 10));
        QTRY_VERIFY(w->menus().editMenu()->isVisible());
        w->menus().editMenu()->hide();
    }

    void quickRecordTickOpensTheWindowOnce()
    {
        int opened = 0;
        auto w = makeWindow();
        m_app->navigator.registerWindow(WindowId::QuickRecord, [&](AppContext&, QWidget*) {
            ++opened;
            m_app->clipboard.clear(); // the window takes the capture
            // The user went to another program and copied twice: the running timer keeps taking the
            // clipboard (a window run from inside the tick would stop it) and never opens a second one.
            m_app->state.quickRecordArmed = true;
            m_app->clipboard.setText(QStringLiteral("第二段"));
            QTRY_COMPARE_WITH_TIMEOUT(m_app->state.capturedClipboardText, g("第二段\r\n"), 5000);
            m_app->clipboard.setText(QStringLiteral("第三段"));
            QTRY_COMPARE_WITH_TIMEOUT(m_app->state.capturedClipboardText, g("第三段\r\n"), 5000);
            m_app->clipboard.clear();
        });
        m_app->clipboard.setText(QStringLiteral("启动前"));
        w->quickRecordTick();
        QCOMPARE(opened, 0); // mode off

        trigger(*w, "quickRecordStartAction");
        QVERIFY(!m_app->clipboard.hasText()); // text from before is never captured
        QCOMPARE(w->controls().quickRecordLabel()->text(), QStringLiteral("快录启动"));
        QVERIFY(m_app->state.quickRecordOn);
        w->quickRecordTick();
        QCoreApplication::processEvents();
        QCOMPARE(opened, 0); // nothing copied yet

        m_app->clipboard.setText(QStringLiteral("  一段新闻 \n"));
        QTRY_COMPARE_WITH_TIMEOUT(opened, 1, 5000);
        QCOMPARE(m_app->state.capturedClipboardText, g("第三段\r\n"));

        trigger(*w, "quickRecordStopAction");
        QCOMPARE(w->controls().quickRecordLabel()->text(), QStringLiteral("快录暂停"));
        QVERIFY(!m_app->state.quickRecordOn);
        m_app->clipboard.setText(QStringLiteral("之后"));
        w->quickRecordTick();
        QCoreApplication::processEvents();
        QCOMPARE(opened, 1);
    }

    void theProgramsOwnCopyIsNotCaptured()
    {
        int opened = 0;
        auto w = makeWindow();
        m_app->navigator.registerWindow(WindowId::QuickRecord, [&](AppContext&, QWidget*) { ++opened; });
        trigger(*w, "quickRecordStartAction");
        m_app->clipboard.setText(QStringLiteral("结果页上复制的"));
        m_app->clipboard.owned = true;
        w->quickRecordTick();
        QCoreApplication::processEvents();
        QCOMPARE(opened, 0);
    }

    void progressResetTickZeroesTheBar()
    {
        auto w = makeWindow();
        w->controls().progressBar()->setValue(100);
        w->progressResetTick();
        QCOMPARE(w->controls().progressBar()->value(), 0);
    }

    void activationShowsTheHiddenWindowAndTheReminder()
    {
        auto w = makeWindow();
        w->hide();
        w->activated();
        QVERIFY(w->isVisible());
        QVERIFY(!w->reminder().isVisible());
        m_app->state.quickRecordOn = true;
        w->activated();
        QVERIFY(w->reminder().isVisible());
        QCOMPARE(w->reminder().text(), MainWindow::balloonText());
        // The focus moving on right after the activation leaves the reminder for its 7 seconds.
        w->deactivated();
        QTest::qWait(300);
        QVERIFY(w->reminder().isVisible());
        w->showMinimized();
        QTRY_VERIFY(!w->reminder().isVisible());
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
