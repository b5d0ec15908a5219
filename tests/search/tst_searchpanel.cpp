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
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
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

    // The keywords are marked on every page, in two colours; what is saved is the plain text, byte for
    // byte as the terminal prints it; the marks go once the page is edited or a new search starts.
    void keywordsMarkedForDisplayOnly()
    {
        Fixture f;
        QByteArray cards;
        for (int i = 0; i < 60; ++i)
            cards += card("甲", g("议案 Qt qt\r\n") + QByteArray(600, 'x') + g("QT议案"));
        f.writeCards("政治", "2006", "n北京0000001.txt", cards + card("乙", g("只有Qt")));
        f.clickEntry(0);
        f.c.keyword1Edit()->setText(QStringLiteral("qT"));
        f.c.keyword2Edit()->setText(QStringLiteral("议案"));
        f.c.yearEdit()->setText(QStringLiteral("2006"));
        QTest::mouseClick(f.c.searchButton(), Qt::LeftButton);
        QTextEdit* page1 = f.c.resultPage(1);
        QTextEdit* page2 = f.c.resultPage(2);
        f.c.resultTabs()->setCurrentIndex(1); // a page is filled and marked once it is shown
        QVERIFY(!page2->toPlainText().isEmpty());
        for (QTextEdit* page : {page1, page2}) {
            const QList<QTextEdit::ExtraSelection> marks = page->extraSelections();
            const int hits = int(page->toPlainText().count(QString(60, '*')));
            QCOMPARE(marks.size(), hits * 5);
            QSet<QRgb> colours;
            for (const QTextEdit::ExtraSelection& mark : marks) {
                const QString marked = mark.cursor.selectedText();
                QVERIFY2(marked.compare(QStringLiteral("qt"), Qt::CaseInsensitive) == 0 ||
                             marked == QStringLiteral("议案"),
                         qPrintable(marked));
                colours.insert(mark.format.background().color().rgb());
            }
            QCOMPARE(colours.size(), 2);
        }

        QTemporaryDir dir;
        f.app.prompt.fileAnswers.enqueue(dir.filePath(QStringLiteral("cx000.txt")));
        f.window.action(MenuMap::SaveAs)->trigger();
        QProcess jcxh;
        jcxh.start(QStringLiteral(JCXH_BINARY),
                   {"--library", f.lib.folder(), "--gbk", "search", "--category", "政治", "--keyword", "qT",
                    "--keyword", "议案", "--year", "2006"});
        QVERIFY(jcxh.waitForFinished(60000));
        const QByteArray printed = jcxh.readAllStandardOutput();
        QByteArray saved;
        for (const auto& [caption, file] :
             {std::pair{"查到有↑", "cx000.txt"}, std::pair{"续 2", "cx000续2.txt"}}) {
            const QByteArray page = TempLibrary::readFile(dir.filePath(QString::fromUtf8(file)));
            saved += "==== " + g(caption) + '\n' + page + (page.endsWith('\n') ? "" : "\n");
        }
        QCOMPARE(saved, printed);

        page1->moveCursor(QTextCursor::End);
        QTest::keyClicks(page1, QStringLiteral("x"));
        QVERIFY(page1->extraSelections().isEmpty());
        QVERIFY(!page2->extraSelections().isEmpty());
        f.c.keyword2Edit()->setText(QStringLiteral("无此词"));
        f.panel->search();
        QVERIFY(page2->extraSelections().isEmpty());
        QVERIFY(page1->extraSelections().isEmpty()); // the not-found text is not marked
    }

    // Nothing of the panel hides an entry of the category list (a custom one added), a line of a page or
    // its scroll bar; the history caption covers the tab captions instead of being drawn over them.
    void nothingCovered()
    {
        Fixture f;
        QListWidget* list = f.c.categoryList();
        list->addItem(QStringLiteral("宠物.v"));
        list->scrollToBottom();
        QVERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(list->count() - 1))));
        for (QWidget* strip :
             {static_cast<QWidget*>(f.c.multiModeCheck()), static_cast<QWidget*>(f.c.widenCheck())})
            QVERIFY(!strip->geometry().intersects(list->geometry()));

        QTabWidget* tabs = f.c.resultTabs();
        QCOMPARE(tabs->tabText(8), QStringLiteral("到最后"));
        for (int i = 0; i < ResultPages::kCount; ++i) {
            tabs->setCurrentIndex(i);
            QTextEdit* page = f.c.resultPage(i + 1);
            QVERIFY(page->parentWidget()->rect().contains(page->geometry()));
            QVERIFY(tabs->rect().contains(QRect(page->mapTo(tabs, QPoint(0, 0)), page->size())));
        }
        QCOMPARE(f.c.resultPage(3)->width(), f.c.resultPage(1)->width() - 11);

        f.clickEntry(0);
        QTest::mouseClick(f.c.yearBrowseRadio(), Qt::LeftButton);
        QWidget* caption = f.panel->historyCaption();
        const QRect tabBar(tabs->tabBar()->mapTo(tabs->parentWidget(), QPoint(0, 0)), tabs->tabBar()->size());
        QVERIFY(caption->autoFillBackground());
        QVERIFY((QRegion(tabBar) - caption->geometry() - f.panel->historyList()->geometry()).isEmpty());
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
        // A paste keeps the whole characters that fit, wherever it lands.
        f.c.yearEdit()->clear();
        f.c.yearEdit()->insert(QStringLiteral("2006，2007，2008"));
        QCOMPARE(f.c.yearEdit()->text(), QStringLiteral("2006，20"));
        f.c.yearEdit()->setText(QStringLiteral("2006"));
        f.c.yearEdit()->setCursorPosition(0);
        f.c.yearEdit()->insert(QStringLiteral("近代，"));
        QCOMPARE(f.c.yearEdit()->text(), QStringLiteral("近代2006"));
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
