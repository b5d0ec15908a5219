#include "library/CardFormat.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "search/ResultPages.h"
#include "search/SearchPanel.h"
#include "shell/MainControls.h"
#include "shell/MainWindow.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

namespace {

struct Fixture
{
    TempLibrary lib;
    TestApp app{lib.folder()};
    MainWindow window{app.context};
    SearchPanel* panel = SearchPanel::attach(window, app.context);
    MainControls& c = window.controls();

    Fixture()
    {
        window.show();
        window.action(MenuMap::QuickSearchStart)->trigger();
    }
    void writeCards(const char* key, const char* year, const char* name, const QByteArray& text)
    {
        const QString folder = lib.library().cardFolder(g(key), g(year));
        QDir().mkpath(folder);
        TempLibrary::writeFile(folder + '/' + QString::fromUtf8(name), text);
    }
    void clickEntry(int row)
    {
        QListWidgetItem* item = c.categoryList()->item(row);
        c.categoryList()->setCurrentItem(item);
        const QRect rect = c.categoryList()->visualItemRect(item);
        QTest::mouseClick(c.categoryList()->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

QByteArray card(const char* title, const QByteArray& content)
{
    return formatCardRecord({g(title), g("北京"), g("政治"), g("2006"), "00000001", content});
}

} // namespace

// The search panel on the real main window: picks, the search off the user-interface thread, pickers
// and the page commands, with the desktop seams faked.
class TestSearchPanel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchFillsThePages()
    {
        Fixture f;
        f.writeCards("政治", "2006", "n北京0000001.txt",
                     card("甲", g("第一行\r\n关键")) + card("乙", g("无")));
        f.c.resultPage(3)->setPlainText(QStringLiteral("旧"));
        f.c.resultTabs()->setCurrentIndex(4);
        f.clickEntry(0);
        QCOMPARE(f.c.selectedCategoryEdit()->text(), QStringLiteral("政治"));
        f.c.keyword1Edit()->setText(QStringLiteral("关 键"));
        f.c.yearEdit()->setText(QStringLiteral("2006"));
        QTest::mouseClick(f.c.searchButton(), Qt::LeftButton);
        QCOMPARE(f.c.resultPage(1)->toPlainText(),
                 QStringLiteral("\n甲/北京/政治/2006/00000001/第一行\n关键\n") + QString(60, '*') + '\n');
        QVERIFY(f.c.resultPage(3)->toPlainText().isEmpty());
        QCOMPARE(f.c.resultTabs()->currentIndex(), 0);
        QCOMPARE(f.c.progressBar()->value(), 100);
        f.window.progressResetTick();
        QCOMPARE(f.c.progressBar()->value(), 0);
        QVERIFY(f.app.prompt.shown.isEmpty());

        f.c.keyword1Edit()->setText(QStringLiteral("没有"));
        f.panel->search();
        QCOMPARE(f.c.resultPage(1)->toPlainText(), gb::decode(ResultPages::notFoundText()));
    }

    void refusedRequests()
    {
        Fixture f;
        f.c.keyword1Edit()->setText(QStringLiteral("甲"));
        f.panel->search();
        QCOMPARE(f.app.prompt.lastText(),
                 QStringLiteral("分类项目未被选中，点击想选择的项目，使选择项文本颜色变深。"));
        f.clickEntry(1);
        f.c.keyword1Edit()->clear();
        f.panel->search();
        QCOMPARE(f.app.prompt.lastText(), QStringLiteral("请在上方填妥查询关键词，2格中至少填1格。"));
        QCOMPARE(f.app.prompt.shown.last().title, QStringLiteral("提示"));
    }

    void multiPicksAndWiden()
    {
        Fixture f;
        f.c.multiModeCheck()->setChecked(true);
        for (int row = 0; row < 6; ++row)
            f.clickEntry(row);
        QCOMPARE(f.app.prompt.texts(), QStringList({"最多只能选择5项分类，最近一次选择无效。"}));
        QCOMPARE(gb::encode(f.c.selectedCategoryEdit()->text()).size(), 30);
        QCOMPARE(f.c.selectedCategoryEdit()->width(), 184);
        f.c.widenCheck()->setChecked(true);
        QCOMPARE(f.c.categoryList()->width(), 734);
        QCOMPARE(f.c.widenCheck()->text(), QStringLiteral("←"));
        QVERIFY(!f.c.searchButton()->isEnabled());
        f.clickEntry(0); // refused again, but returns the list to its width
        QCOMPARE(f.c.categoryList()->width(), 184);
        QVERIFY(f.c.searchButton()->isEnabled());
        f.c.multiModeCheck()->setChecked(false);
        QVERIFY(f.c.selectedCategoryEdit()->text().isEmpty());
        QCOMPARE(f.c.selectedCategoryEdit()->width(), 40);
    }

    void yearsAndHistoryPickers()
    {
        Fixture f;
        HistoryLists history(f.lib.library().historyPath());
        QVERIFY(history.remember(g("2005"), g("北京")));
        QVERIFY(history.remember(g("近代"), g("上海")));
        QVERIFY(history.remember(g("2005"), g("北京")));

        // Typing stops at 8 bytes; a longer list set by the program can still be shortened.
        f.c.yearEdit()->clear();
        for (const QChar ch : QStringLiteral("2006，20071"))
            QTest::sendKeyEvent(QTest::Click, f.c.yearEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QCOMPARE(f.c.yearEdit()->text(), QStringLiteral("2006，20"));
        f.c.yearEdit()->setText(QStringLiteral("2006，2007，2008"));
        QTest::keyClick(f.c.yearEdit(), Qt::Key_Backspace);
        QCOMPARE(f.c.yearEdit()->text(), QStringLiteral("2006，2007，200"));

        f.c.yearEdit()->setText(QStringLiteral("2006"));
        const int ten = f.c.yearsCombo()->findText(QStringLiteral("10"));
        QVERIFY(ten >= 0);
        f.c.yearsCombo()->setCurrentIndex(ten);
        Q_EMIT f.c.yearsCombo()->activated(ten);
        QCOMPARE(f.c.yearEdit()->text(),
                 QStringLiteral("2006，2007，2008，2009，2010，2011，2012，2013，2014，2015"));

        f.clickEntry(0);
        QTest::mouseClick(f.c.regionBrowseRadio(), Qt::LeftButton);
        QVERIFY(f.panel->historyList()->isVisible());
        QCOMPARE(f.panel->historyCaption()->text(),
                 QStringLiteral("    以前输入过的地区和单位列表（点击选中可自动输入）："));
        QCOMPARE(f.panel->historyList()->count(), 2);
        QVERIFY(!f.c.searchButton()->isEnabled());
        f.panel->pickModeCheck()->click(); // multiple picks: the field starts empty
        QCOMPARE(f.panel->pickModeCheck()->text(), QStringLiteral("多选中"));
        f.panel->takeHistoryValue(f.panel->historyList()->item(1));
        f.panel->takeHistoryValue(f.panel->historyList()->item(0));
        QCOMPARE(f.c.regionEdit()->text(), QStringLiteral("上海，北京，"));
        QVERIFY(f.panel->historyList()->isVisible());
        QTest::mouseClick(f.c.backButton(), Qt::LeftButton);
        QVERIFY(!f.panel->historyList()->isVisible());
        QVERIFY(f.c.searchButton()->isEnabled());

        f.c.regionBrowseRadio()->setChecked(false);
        QTest::mouseClick(f.c.yearBrowseRadio(), Qt::LeftButton);
        QCOMPARE(f.panel->historyList()->count(), 2);
        f.panel->takeHistoryValue(f.panel->historyList()->item(1));
        QCOMPARE(f.c.yearEdit()->text(), QStringLiteral("近代"));
        QVERIFY(!f.panel->historyList()->isVisible());
        QCOMPARE(f.c.yearsCombo()->currentIndex(), 0);
    }

    void pageCommands()
    {
        Fixture f;
        QTemporaryDir dir;
        QTextEdit* page = f.c.resultPage(1);
        page->setPlainText(QStringLiteral("x甲乙丙 abcd 甲乙丙"));
        f.c.resultPage(2)->setPlainText(QStringLiteral("二"));
        f.app.state.focusedResultPage = page;

        f.app.prompt.fileAnswers.enqueue(dir.filePath(QStringLiteral("cx000.txt")));
        f.window.action(MenuMap::SaveAs)->trigger();
        QCOMPARE(TempLibrary::readFile(dir.filePath(QStringLiteral("cx000续2.txt"))), g("二"));
        f.app.prompt.fileAnswers.enqueue(QString());
        f.window.action(MenuMap::SaveAs)->trigger(); // cancelled: nothing more
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

        f.window.action(MenuMap::FindNext)->trigger();
        QCOMPARE(f.app.prompt.lastText(), QStringLiteral("请按寻找钮先输入寻找内容。"));
        f.window.action(MenuMap::Find)->trigger();
        FindDialog* find = f.panel->findDialog();
        QVERIFY(find && find->isVisible() && !find->isModal());
        QCOMPARE(find->windowTitle(), QStringLiteral("寻找什么？"));
        find->textEdit()->setText(QStringLiteral("甲乙丙"));
        QTest::mouseClick(find->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        QCOMPARE(page->textCursor().selectionStart(), 1);
        QCOMPARE(page->textCursor().selectedText(), QStringLiteral("甲乙丙"));
        f.window.action(MenuMap::FindNext)->trigger();
        QCOMPARE(page->textCursor().selectionStart(), 10);
        f.window.action(MenuMap::FindNext)->trigger();
        QCOMPARE(page->textCursor().selectionStart(), 10);

        f.window.action(MenuMap::PrintPreview)->trigger();
        f.window.action(MenuMap::Print)->trigger();
        QCOMPARE(f.app.print.previewed, QStringList({page->toPlainText()}));
        QCOMPARE(f.app.print.printed, QStringList({page->toPlainText()}));

        QFont font(QStringLiteral("Noto Sans CJK SC"), 14);
        font.setItalic(true);
        f.app.prompt.fontAnswers.enqueue(font);
        f.app.prompt.colorAnswers.enqueue(QColor(Qt::red));
        f.window.action(MenuMap::Font)->trigger();
        QVERIFY(page->textCursor().charFormat().fontItalic());
        QCOMPARE(page->textCursor().charFormat().fontPointSize(), 14.0);
        QCOMPARE(page->textCursor().charFormat().foreground().color(), QColor(Qt::red));
        // Cancelling the colour cancels the whole command.
        f.app.prompt.fontAnswers.enqueue(QFont(QStringLiteral("Noto Sans CJK SC"), 20));
        f.app.prompt.colorAnswers.enqueue(std::nullopt);
        f.window.action(MenuMap::Font)->trigger();
        QCOMPARE(page->textCursor().charFormat().fontPointSize(), 14.0);
        QCOMPARE(page->textCursor().charFormat().foreground().color(), QColor(Qt::red));
    }
};

QTEST_MAIN(TestSearchPanel)
#include "tst_searchpanel.moc"
