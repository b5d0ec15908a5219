/*
 * Runs the search panel of a real MainWindow over a temporary card library, and reads results
 * through the MainControls widget accessors and the app's prompt, print and state objects. Those
 * objects record each message, chosen folder and printed text, and take queued answers for file,
 * font and colour dialogs. Each test builds its own Fixture, which writes card files, opens quick
 * search and picks category entries by clicking. The search runs off the user-interface thread, so
 * a test reads the result pages only after searchAndWait or a QTRY macro has seen searching() turn
 * false.
 */
#include "library/CardFormat.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "search/ResultPages.h"
#include "search/SearchPanel.h"
#include "shell/MainControls.h"
#include "shell/MainWindow.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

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
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>

namespace {

// Members are initialised in declaration order, so the library exists before the app that reads
// its folder, and the window exists before panel and controls are taken from it.
struct Fixture
{
    TempLibrary lib;
    // The tests steer and inspect this app's prompt, print and state members, for example by
    // queuing dialog answers or reading the prompts shown.
    TestApp app{lib.folder()};
    MainWindow window{app.context};
    // Points into the window, so it is valid only while this Fixture lives.
    SearchPanel* panel = &window.searchPanel();
    MainControls& controls = window.controls();

    Fixture()
    {
        window.show();
        // Every test begins with quick search already open; tests that close it with the close
        // cross then check what the panel hides or disables.
        window.action(MenuMap::QuickSearchStart)->trigger();
    }
    void writeCards(const char* key, const char* year, const char* name, const QByteArray& text)
    {
        // The folder comes from the library for the category and year, so a card written under
        // "新闻" is found only when that category is searched.
        const QString folder = lib.library().cardFolder(gb::u8(key), gb::u8(year));
        // mkpath also succeeds when the folder already exists, so several cards may be written
        // under one category and year.
        QDir().mkpath(folder);
        TempLibrary::writeFile(folder + '/' + QString::fromUtf8(name), text);
    }
    // The search runs on a worker: the pages are filled once it has ended.
    void searchAndWait(bool click = false)
    {
        // A click goes through the real search button and its wiring, while the direct call skips
        // the button.
        if (click)
            QTest::mouseClick(controls.searchButton(), Qt::LeftButton);
        else
            panel->search();
        // Returns at once when the request is refused and no search starts, which is why
        // refusedRequests can use it; otherwise it polls for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!panel->searching(), 20000);
    }
    void clickEntry(int row)
    {
        // The current row is set before the click, so the list reports the clicked row as current,
        // as keyboardChoosesAndSearches also expects.
        controls.categoryList()->setCurrentRow(row);
        clickRow(controls.categoryList(), row);
    }
};

QByteArray card(const char* title, const QByteArray& content)
{
    // Only title and content vary; region, category, year and number are fixed, so every hit line
    // reads "title/北京/政治/2006/00000001/…", even for cards written under another category's folder.
    return formatCardRecord(
        {gb::u8(title), gb::u8("北京"), gb::u8("政治"), gb::u8("2006"), "00000001", content});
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
        Fixture fixture;
        // Only 甲 contains the keyword, so page 1 below holds just that card; its CRLF becomes a
        // newline, and a row of 60 asterisks closes the hit.
        fixture.writeCards("政治", "2006", "n北京0000001.txt",
                           card("甲", gb::u8("第一行\r\n关键")) + card("乙", gb::u8("无")));
        // Stale text on page 3 and a later tab shown first; the checks below prove a new search
        // empties old pages and goes back to the first tab.
        fixture.controls.resultPage(3)->setPlainText(QStringLiteral("旧"));
        fixture.controls.resultTabs()->setCurrentIndex(4);
        fixture.clickEntry(0);
        QCOMPARE(fixture.controls.selectedCategoryEdit()->text(), QStringLiteral("政治"));
        fixture.controls.keyword1Edit()->setText(QStringLiteral("关 键"));
        fixture.controls.yearEdit()->setText(QStringLiteral("2006"));
        fixture.searchAndWait(true);
        // resultPage numbers start at 1, so page 1 is tab index 0.
        QCOMPARE(fixture.controls.resultPage(1)->toPlainText(),
                 QStringLiteral("\n甲/北京/政治/2006/00000001/第一行\n关键\n") + QString(60, '*') + '\n');
        QVERIFY(fixture.controls.resultPage(3)->toPlainText().isEmpty());
        QCOMPARE(fixture.controls.resultTabs()->currentIndex(), 0);
        // The bar stays at 100 when the search ends, until progressResetTick sets it back to 0.
        QCOMPARE(fixture.controls.progressBar()->value(), 100);
        fixture.panel->progressResetTick();
        QCOMPARE(fixture.controls.progressBar()->value(), 0);
        // A search with hits shows no prompt.
        QVERIFY(fixture.app.prompt.shown.isEmpty());

        fixture.controls.keyword1Edit()->setText(QStringLiteral("没有"));
        fixture.searchAndWait();
        // With no hit, page 1 shows the not-found text built for the year list {"2006"} and an
        // empty second list, decoded for display.
        QCOMPARE(fixture.controls.resultPage(1)->toPlainText(),
                 gb::decode(ResultPages::notFoundText({"2006"}, {})));
    }

    // While a search runs the window answers: 停止 stands in the search button's place, and it or Esc
    // ends the scan; the pages then show the hits found so far, whole, and say the search was stopped.
    // Esc during a search stops it without leaving quick search; leaving quick search stops it too.
    void stopEndsARunningSearch()
    {
        Fixture fixture;
        MainControls& c = fixture.controls;
        // Busy until told to stop, after one hit: as a search over a large library.
        fixture.panel->session().setScan([](const SearchRequest&, ResultPages& pages,
                                            SearchProgress& progress, QStringList*,
                                            const std::atomic<bool>* stop) {
            progress.start();
            progress.setScope(2);
            pages.place(gb::u8("甲/北京/政治/2006/00000001/早先查到"), false);
            progress.fileScanned();
            // Polls the stop flag every 200 microseconds, so the scan ends only once the panel
            // sets it; pages.stop() then adds the stopped notice checked later.
            while (!stop->load())
                QThread::usleep(200);
            pages.stop();
            return false;
        });
        // Found by object name among the search button's siblings, so renaming the widget breaks
        // this lookup.
        QPushButton* stopButton = c.searchButton()->parentWidget()->findChild<QPushButton*>("stopButton");
        QVERIFY(stopButton);
        fixture.clickEntry(0);
        c.keyword1Edit()->setText(QStringLiteral("早先"));
        c.yearEdit()->setText(QStringLiteral("2006"));
        // Taken before any search, so the stop button can be checked to sit where the search
        // button was.
        const QRect searchPlace = c.searchButton()->geometry();
        // One full round of starting a search and stopping it with how; the two runs below prove
        // the panel can search again after a stop.
        const auto stopBy = [&](const std::function<void()>& how) {
            QTest::mouseClick(c.searchButton(), Qt::LeftButton);
            QVERIFY(fixture.panel->searching());
            QVERIFY(stopButton->isVisible());
            QVERIFY(!c.searchButton()->isVisible());
            // Polled, because the stop button's geometry may settle only after layout runs.
            QTRY_VERIFY2(stopButton->geometry().intersects(searchPlace),
                         qPrintable(QDebug::toString(stopButton->geometry())));
            QTRY_COMPARE(c.progressBar()->value(), 50);
            // Typing into another box mid-scan proves the event loop still runs; the box is then
            // cleared so the next round's request is unchanged.
            c.keyword2Edit()->setFocus();
            QTest::keyClicks(c.keyword2Edit(), QStringLiteral("ab")); // input is taken meanwhile
            QCOMPARE(c.keyword2Edit()->text(), QStringLiteral("ab"));
            c.keyword2Edit()->clear();
            how();
            QTRY_VERIFY(!fixture.panel->searching());
            QVERIFY(!stopButton->isVisible());
            QVERIFY(c.searchButton()->isVisible());
            // The hit placed before the stop stays whole, followed by the stopped notice with its
            // CRLFs turned to newlines.
            QCOMPARE(c.resultPage(1)->toPlainText(),
                     QStringLiteral("\n甲/北京/政治/2006/00000001/早先查到\n") +
                         gb::decode(gb::fromCrLf(ResultPages::stoppedNotice())));
            QCOMPARE(c.progressBar()->value(), 0);
            // The close cross still showing means the stop did not leave quick search.
            QVERIFY(c.closeCrossButton()->isVisible());
            QVERIFY(fixture.app.prompt.shown.isEmpty());
        };
        stopBy([&] { QTest::mouseClick(stopButton, Qt::LeftButton); });
        // Esc goes to a keyword box, the place a user's focus would be.
        stopBy([&] { QTest::keyClick(c.keyword1Edit(), Qt::Key_Escape); });

        QTest::mouseClick(c.searchButton(), Qt::LeftButton);
        QVERIFY(fixture.panel->searching());
        // A third search is ended by leaving quick search, which also hides the result tabs.
        QTest::mouseClick(c.closeCrossButton(), Qt::LeftButton);
        QTRY_VERIFY(!fixture.panel->searching());
        QVERIFY(!c.resultTabs()->isVisible());
    }

    // The keywords are marked on every page, in two colours; what is saved is the plain text, byte for
    // byte as the terminal prints it; the marks go once the page is edited or a new search starts.
    void keywordsMarkedForDisplayOnly()
    {
        Fixture fixture;
        QByteArray cards;
        // Sixty cards of over 600 bytes each fill more than page 1, so page 2 gets hits too.
        for (int i = 0; i < 60; ++i)
            cards += card("甲", gb::u8("议案 Qt qt\r\n") + QByteArray(600, 'x') + gb::u8("QT议案"));
        // 乙 holds Qt but not 议案; the count of marks below equals hits times five only if 乙 is not
        // listed as a hit.
        fixture.writeCards("政治", "2006", "n北京0000001.txt", cards + card("乙", gb::u8("只有Qt")));
        fixture.clickEntry(0);
        fixture.controls.keyword1Edit()->setText(QStringLiteral("qT"));
        fixture.controls.keyword2Edit()->setText(QStringLiteral("议案"));
        fixture.controls.yearEdit()->setText(QStringLiteral("2006"));
        fixture.searchAndWait(true);
        QTextEdit* page1 = fixture.controls.resultPage(1);
        QTextEdit* page2 = fixture.controls.resultPage(2);
        // Page 2 is read only after its tab is shown, since a page is filled and marked then.
        fixture.controls.resultTabs()->setCurrentIndex(1); // a page is filled and marked once it is shown
        QVERIFY(!page2->toPlainText().isEmpty());
        for (QTextEdit* page : {page1, page2}) {
            const QList<QTextEdit::ExtraSelection> marks = page->extraSelections();
            // Hits are counted by their 60-asterisk separators; each 甲 hit has Qt, qt, QT and 议案
            // twice, which gives the five marks per hit checked next.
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
            // Over all the marks on a page there are exactly two background colours.
            QCOMPARE(colours.size(), 2);
        }

        QTemporaryDir dir;
        // The queued answer is taken by the save dialog; page 1 goes to cx000.txt and page 2 to
        // cx000续2.txt, as read back below.
        fixture.app.prompt.fileAnswers.enqueue(dir.filePath(QStringLiteral("cx000.txt")));
        fixture.window.action(MenuMap::SaveAs)->trigger();
        QProcess jcxh;
        // The command-line program runs the same request over the same library in --gbk mode; its
        // standard output is the reference for the saved bytes.
        jcxh.start(QStringLiteral(JCXH_BINARY),
                   {"--library", fixture.lib.folder(), "--gbk", "search", "--category", "政治", "--keyword",
                    "qT", "--keyword", "议案", "--year", "2006"});
        QVERIFY(jcxh.waitForFinished(60000));
        const QByteArray printed = jcxh.readAllStandardOutput();
        QByteArray saved;
        for (const auto& [caption, file] :
             {std::pair{"查到有↑", "cx000.txt"}, std::pair{"续 2", "cx000续2.txt"}}) {
            const QByteArray page = TempLibrary::readFile(dir.filePath(QString::fromUtf8(file)));
            // Each saved page gets the header the terminal prints before it, and a newline only
            // when the page does not already end with one.
            saved += "==== " + gb::u8(caption) + '\n' + page + (page.endsWith('\n') ? "" : "\n");
        }
        QCOMPARE(saved, printed);

        page1->moveCursor(QTextCursor::End);
        // Editing page 1 removes its marks and leaves page 2's.
        QTest::keyClicks(page1, QStringLiteral("x"));
        QVERIFY(page1->extraSelections().isEmpty());
        QVERIFY(!page2->extraSelections().isEmpty());
        // A new search for a word no card holds removes the marks on page 2, and the not-found
        // text on page 1 gets none.
        fixture.controls.keyword2Edit()->setText(QStringLiteral("无此词"));
        fixture.searchAndWait();
        QVERIFY(page2->extraSelections().isEmpty());
        QVERIFY(page1->extraSelections().isEmpty()); // the not-found text is not marked
    }

    // Nothing of the panel hides an entry of the category list (a custom one added), a line of a page or
    // its scroll bar; the history caption covers the tab captions instead of being drawn over them.
    void nothingCovered()
    {
        Fixture fixture;
        QListWidget* list = fixture.controls.categoryList();
        // A custom entry is added at the end and scrolled to, so the last row must lie fully
        // inside the viewport.
        list->addItem(QStringLiteral("宠物.v"));
        list->scrollToBottom();
        QVERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(list->count() - 1))));
        // Neither check box may overlap the category list.
        for (QWidget* strip : {static_cast<QWidget*>(fixture.controls.multiModeCheck()),
                               static_cast<QWidget*>(fixture.controls.widenCheck())})
            QVERIFY(!strip->geometry().intersects(list->geometry()));

        QTabWidget* tabs = fixture.controls.resultTabs();
        QCOMPARE(tabs->tabText(8), QStringLiteral("到最后"));
        // For each page, shown in turn, the page must lie inside its parent and inside the tab
        // widget.
        for (int i = 0; i < ResultPages::kCount; ++i) {
            tabs->setCurrentIndex(i);
            QTextEdit* page = fixture.controls.resultPage(i + 1);
            QVERIFY(page->parentWidget()->rect().contains(page->geometry()));
            QVERIFY(tabs->rect().contains(QRect(page->mapTo(tabs, QPoint(0, 0)), page->size())));
        }
        // Page 3 is expected to be exactly 11 pixels narrower than page 1.
        QCOMPARE(fixture.controls.resultPage(3)->width(), fixture.controls.resultPage(1)->width() - 11);

        fixture.clickEntry(0);
        // Opening the year picker shows the history caption and list over the tab area.
        QTest::mouseClick(fixture.controls.yearBrowseRadio(), Qt::LeftButton);
        QWidget* caption = fixture.panel->historyCaption();
        const QRect tabBar(tabs->tabBar()->mapTo(tabs->parentWidget(), QPoint(0, 0)), tabs->tabBar()->size());
        QVERIFY(caption->autoFillBackground());
        // The tab bar's region minus the caption and the history list is empty, so together they
        // cover the whole bar; autoFillBackground keeps the captions from showing through.
        QVERIFY((QRegion(tabBar) - caption->geometry() - fixture.panel->historyList()->geometry()).isEmpty());
    }

    void refusedRequests()
    {
        Fixture fixture;
        fixture.controls.keyword1Edit()->setText(QStringLiteral("甲"));
        // No category is picked, so the search is refused with the first prompt and never starts.
        fixture.searchAndWait();
        QCOMPARE(fixture.app.prompt.lastText(),
                 QStringLiteral("分类项目未被选中，点击想选择的项目，使选择项文本颜色变深。"));
        fixture.clickEntry(1);
        fixture.controls.keyword1Edit()->clear();
        // An entry is now picked but both keyword boxes are empty, which gives the second prompt.
        fixture.searchAndWait();
        QCOMPARE(fixture.app.prompt.lastText(), QStringLiteral("请在上方填妥查询关键词，2格中至少填1格。"));
        QCOMPARE(fixture.app.prompt.shown.last().title, QStringLiteral("提示"));
    }

    void multiPicksAndWiden()
    {
        Fixture fixture;
        fixture.controls.multiModeCheck()->setChecked(true);
        // In multi mode each click adds an entry; the sixth click is refused with exactly one
        // prompt.
        for (int row = 0; row < 6; ++row)
            fixture.clickEntry(row);
        QCOMPARE(fixture.app.prompt.texts(), QStringList({"最多只能选择5项分类，最近一次选择无效。"}));
        // The box keeps only the five accepted names, 30 bytes when encoded, and is 184 pixels
        // wide.
        QCOMPARE(gb::encode(fixture.controls.selectedCategoryEdit()->text()).size(), 30);
        QCOMPARE(fixture.controls.selectedCategoryEdit()->width(), 184);
        // Widening makes the list 734 pixels wide, turns the check's text into an arrow and
        // disables search until the list returns to its width.
        fixture.controls.widenCheck()->setChecked(true);
        QCOMPARE(fixture.controls.categoryList()->width(), 734);
        QCOMPARE(fixture.controls.widenCheck()->text(), QStringLiteral("←"));
        QVERIFY(!fixture.controls.searchButton()->isEnabled());
        // The click is refused as a sixth pick, yet it still brings the list back to 184 pixels
        // and enables search.
        fixture.clickEntry(0); // refused again, but returns the list to its width
        QCOMPARE(fixture.controls.categoryList()->width(), 184);
        QVERIFY(fixture.controls.searchButton()->isEnabled());
        // Leaving multi mode forgets the picks and shrinks the box back to 40 pixels.
        fixture.controls.multiModeCheck()->setChecked(false);
        QVERIFY(fixture.controls.selectedCategoryEdit()->text().isEmpty());
        QCOMPARE(fixture.controls.selectedCategoryEdit()->width(), 40);
    }

    // With several categories the search takes the names picked and the names typed into the box, in
    // the box's order; "清屏" and leaving the mode forget them.
    void multiModeSearchesTheNamesChosen()
    {
        Fixture fixture;
        // Each category gets one card with its own title; since card() always writes 政治 into the
        // record, the title shows which folder was searched.
        fixture.writeCards("政治", "2006", "n北京0000001.txt", card("甲", gb::u8("关键")));
        fixture.writeCards("新闻", "2006", "n北京0000001.txt", card("乙", gb::u8("关键")));
        fixture.writeCards("经济", "2006", "n北京0000001.txt", card("丙", gb::u8("关键")));
        MainControls& c = fixture.controls;
        const auto pick = [&](const char* name) {
            const QList<QListWidgetItem*> found =
                c.categoryList()->findItems(QString::fromUtf8(name) + '.', Qt::MatchStartsWith);
            QVERIFY(!found.isEmpty());
            fixture.clickEntry(c.categoryList()->row(found.first()));
        };
        // Lists the titles found on page 1 in 甲乙丙 order; searching 政治 and 新闻 gives "甲乙".
        const auto found = [&] {
            QString titles;
            for (const char* title : {"甲", "乙", "丙"}) {
                if (c.resultPage(1)->toPlainText().contains(QString::fromUtf8(title) + '/'))
                    titles += QString::fromUtf8(title);
            }
            return titles;
        };
        c.multiModeCheck()->setChecked(true);
        pick("政治");
        pick("新闻");
        // Picked names are joined by a full-width comma, each with one after it.
        QCOMPARE(c.selectedCategoryEdit()->text(), QStringLiteral("政治，新闻，"));
        QCOMPARE(fixture.panel->chosenCategories(), QList<QByteArray>({gb::u8("政治"), gb::u8("新闻")}));
        c.keyword1Edit()->setText(QStringLiteral("关键"));
        c.yearEdit()->setText(QStringLiteral("2006"));
        fixture.searchAndWait(true);
        QCOMPARE(found(), QStringLiteral("甲乙"));

        QLineEdit* box = c.selectedCategoryEdit();
        box->setFocus();
        box->end(false);
        // Typed characters go through key events, so the box's own input handling adds 经济 to the
        // chosen list.
        for (const QChar ch : QStringLiteral("经济，"))
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QCOMPARE(fixture.panel->chosenCategories().last(), gb::u8("经济"));
        fixture.searchAndWait(true);
        QCOMPARE(found(), QStringLiteral("甲乙丙"));

        // 清屏 forgets the picks but keeps multi mode on.
        QTest::mouseClick(c.clearButton(), Qt::LeftButton);
        QVERIFY(fixture.panel->chosenCategories().isEmpty());
        QVERIFY(c.multiModeCheck()->isChecked());
        pick("经济");
        c.multiModeCheck()->setChecked(false);
        QVERIFY(fixture.panel->chosenCategories().isEmpty());
        c.multiModeCheck()->setChecked(true);
        c.keyword1Edit()->setText(QStringLiteral("关键"));
        // Clearing the recorded prompts first means lastText must come from this search.
        fixture.app.prompt.shown.clear();
        fixture.searchAndWait(true);
        QCOMPARE(fixture.app.prompt.lastText(),
                 QStringLiteral("分类项目未被选中，点击想选择的项目，使选择项文本颜色变深。"));
    }

    void yearsAndHistoryPickers()
    {
        Fixture fixture;
        // The history file is written before any picker opens, so the pickers list these values.
        HistoryLists history(fixture.lib.library().historyPath());
        QVERIFY(history.remember(gb::u8("2005"), gb::u8("北京")));
        QVERIFY(history.remember(gb::u8("近代"), gb::u8("上海")));
        // Remembering a pair a second time is accepted, but each list still shows two values
        // below, so a repeat adds no entry.
        QVERIFY(history.remember(gb::u8("2005"), gb::u8("北京")));

        // Typing stops at 8 bytes; a longer list set by the program can still be shortened.
        fixture.controls.yearEdit()->clear();
        // The year box stops at 8 bytes: "2006" takes 4 and "，" plus "20" the other 4, so the
        // full-width comma counts as 2 bytes.
        for (const QChar ch : QStringLiteral("2006，20071"))
            QTest::sendKeyEvent(QTest::Click, fixture.controls.yearEdit(), Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
        QCOMPARE(fixture.controls.yearEdit()->text(), QStringLiteral("2006，20"));
        // A paste keeps the whole characters that fit, wherever it lands.
        fixture.controls.yearEdit()->clear();
        fixture.controls.yearEdit()->insert(QStringLiteral("2006，2007，2008"));
        QCOMPARE(fixture.controls.yearEdit()->text(), QStringLiteral("2006，20"));
        fixture.controls.yearEdit()->setText(QStringLiteral("2006"));
        fixture.controls.yearEdit()->setCursorPosition(0);
        // Inserted before "2006", "近代" takes the 4 bytes left and the comma no longer fits.
        fixture.controls.yearEdit()->insert(QStringLiteral("近代，"));
        QCOMPARE(fixture.controls.yearEdit()->text(), QStringLiteral("近代2006"));
        // setText bypasses the limit, and Backspace still shortens the longer list by one
        // character.
        fixture.controls.yearEdit()->setText(QStringLiteral("2006，2007，2008"));
        QTest::keyClick(fixture.controls.yearEdit(), Qt::Key_Backspace);
        QCOMPARE(fixture.controls.yearEdit()->text(), QStringLiteral("2006，2007，200"));

        fixture.controls.yearEdit()->setText(QStringLiteral("2006"));
        const int ten = fixture.controls.yearsCombo()->findText(QStringLiteral("10"));
        QVERIFY(ten >= 0);
        fixture.controls.yearsCombo()->setCurrentIndex(ten);
        // activated is emitted by hand, as a user's choice would; "10" expands the year 2006 into
        // ten years ending at 2015.
        Q_EMIT fixture.controls.yearsCombo()->activated(ten);
        QCOMPARE(fixture.controls.yearEdit()->text(),
                 QStringLiteral("2006，2007，2008，2009，2010，2011，2012，2013，2014，2015"));

        fixture.clickEntry(0);
        QTest::mouseClick(fixture.controls.regionBrowseRadio(), Qt::LeftButton);
        QVERIFY(fixture.panel->historyList()->isVisible());
        QCOMPARE(fixture.panel->historyCaption()->text(),
                 QStringLiteral("    以前输入过的地区和单位列表（点击选中可自动输入）："));
        QCOMPARE(fixture.panel->historyList()->count(), 2);
        // Search stays disabled while a history list is open.
        QVERIFY(!fixture.controls.searchButton()->isEnabled());
        fixture.panel->pickModeCheck()->click(); // multiple picks: the field starts empty
        QCOMPARE(fixture.panel->pickModeCheck()->text(), QStringLiteral("多选中"));
        // In multi mode each taken value is appended with a comma; item 1 then item 0 gives
        // "上海，北京，", and the list stays open.
        fixture.panel->takeHistoryValue(fixture.panel->historyList()->item(1));
        fixture.panel->takeHistoryValue(fixture.panel->historyList()->item(0));
        QCOMPARE(fixture.controls.regionEdit()->text(), QStringLiteral("上海，北京，"));
        QVERIFY(fixture.panel->historyList()->isVisible());
        // The back button closes the list and enables search again.
        QTest::mouseClick(fixture.controls.backButton(), Qt::LeftButton);
        QVERIFY(!fixture.panel->historyList()->isVisible());
        QVERIFY(fixture.controls.searchButton()->isEnabled());

        fixture.controls.regionBrowseRadio()->setChecked(false);
        QTest::mouseClick(fixture.controls.yearBrowseRadio(), Qt::LeftButton);
        QCOMPARE(fixture.panel->historyList()->count(), 2);
        // In single mode taking a value closes the list and sets the year box to it alone; the
        // years combo goes back to index 0.
        fixture.panel->takeHistoryValue(fixture.panel->historyList()->item(1));
        QCOMPARE(fixture.controls.yearEdit()->text(), QStringLiteral("近代"));
        QVERIFY(!fixture.panel->historyList()->isVisible());
        QCOMPARE(fixture.controls.yearsCombo()->currentIndex(), 0);
    }

    // The picker clicked fills its own box however often either is clicked; leaving quick search
    // takes an open list, its caption and buttons away, and leaves the commands off.
    void pickersFillTheirOwnBox()
    {
        Fixture fixture;
        HistoryLists history(fixture.lib.library().historyPath());
        QVERIFY(history.remember(gb::u8("2001"), gb::u8("北京")));
        QVERIFY(history.remember(gb::u8("2002"), gb::u8("上海")));
        MainControls& c = fixture.controls;
        QListWidget* list = fixture.panel->historyList();
        // Opens the picker by clicking its radio, then clicks the centre of the row holding value,
        // as a user would.
        const auto pick = [&](QRadioButton* picker, const QString& value) {
            QTest::mouseClick(picker, Qt::LeftButton);
            QVERIFY(list->isVisible());
            const QList<QListWidgetItem*> found = list->findItems(value, Qt::MatchExactly);
            QVERIFY2(!found.isEmpty(), qPrintable(value));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(found.first()).center());
        };
        // Cleared first, so the year picks can be shown to leave the region box untouched.
        c.regionEdit()->clear();
        pick(c.yearBrowseRadio(), "2001");
        pick(c.yearBrowseRadio(), "2002");
        QCOMPARE(c.yearEdit()->text(), QStringLiteral("2002"));
        QCOMPARE(c.regionEdit()->text(), QString());
        pick(c.regionBrowseRadio(), "北京");
        pick(c.regionBrowseRadio(), "上海");
        // Switching pickers back and forth must still send each value to the box of the picker
        // clicked last.
        pick(c.yearBrowseRadio(), "2001");
        QCOMPARE(c.regionEdit()->text(), QStringLiteral("上海"));
        QCOMPARE(c.yearEdit()->text(), QStringLiteral("2001"));

        QTest::mouseClick(c.regionBrowseRadio(), Qt::LeftButton);
        QVERIFY(list->isVisible());
        // Closing quick search with the list open must hide the list, its caption, pick-mode check
        // and back button, and disable the commands checked next.
        QTest::mouseClick(c.closeCrossButton(), Qt::LeftButton); // quick search closed with the list open
        for (QWidget* w : std::initializer_list<QWidget*>{list, fixture.panel->historyCaption(),
                                                          fixture.panel->pickModeCheck(), c.backButton()})
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        for (QWidget* w : std::initializer_list<QWidget*>{c.searchButton(), c.clearButton(), c.closeButton(),
                                                          c.regionEdit()})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }

    // The keys choose a category as a click does, so the highlight the search uses is the name the box
    // shows; the focus arriving chooses nothing; Return in a box of the request searches.
    void keyboardChoosesAndSearches()
    {
        Fixture fixture;
        fixture.writeCards("新闻", "2006", "n北京0000001.txt", card("甲", gb::u8("关键")));
        QListWidget* list = fixture.controls.categoryList();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        // A Tab focus-in alone must not choose the entry the focus lands on.
        QCoreApplication::sendEvent(list, &in);
        QCOMPARE(fixture.controls.selectedCategoryEdit()->text(), QString());
        // Space chooses the current entry, the first row, as a click would.
        QTest::keyClick(list, Qt::Key_Space); // the entry the focus arrived on: 政治
        QCOMPARE(fixture.controls.selectedCategoryEdit()->text(), QStringLiteral("政治"));
        QTest::keyClick(list, Qt::Key_Down);
        // The selected entry and the current one stay the same, and the box shows the entry text
        // before its dot.
        QCOMPARE(list->selectedItems().value(0)->text(), list->currentItem()->text());
        QCOMPARE(fixture.controls.selectedCategoryEdit()->text(),
                 list->currentItem()->text().section('.', 0, 0));
        QCOMPARE(fixture.controls.selectedCategoryEdit()->text(), QStringLiteral("新闻"));
        fixture.controls.yearEdit()->setText(QStringLiteral("2006"));
        fixture.controls.keyword1Edit()->setText(QStringLiteral("关键"));
        // Return in a keyword box starts the search; 新闻 is searched, but the record still reads 政治
        // because card() writes it.
        QTest::keyClick(fixture.controls.keyword1Edit(), Qt::Key_Return);
        QTRY_VERIFY(!fixture.panel->searching());
        QVERIFY(fixture.controls.resultPage(1)->toPlainText().contains(QStringLiteral("甲/北京/政治/2006")));
    }

    // A name typed in the box highlights the entry it names, or none, so the search uses what the box
    // shows: never the entry highlighted before.
    void typedNameAndHighlightAgree()
    {
        Fixture fixture;
        fixture.writeCards("新闻", "2006", "n北京0000001.txt", card("甲", gb::u8("关键")));
        fixture.writeCards("政治", "2006", "n北京0000001.txt", card("乙", gb::u8("关键")));
        QListWidget* list = fixture.controls.categoryList();
        QLineEdit* box = fixture.controls.selectedCategoryEdit();
        fixture.controls.keyword1Edit()->setText(QStringLiteral("关键"));
        fixture.controls.yearEdit()->setText(QStringLiteral("2006"));
        // clang-format off
        const struct { const char* typed; const char* highlighted; const char* found; } cases[] = {
            {"新闻", "新闻", "甲/北京/政治"},
            {"政",   nullptr, nullptr},
            {"政治", "政治", "乙/北京/政治"},
            {"",     nullptr, nullptr},
        };
        // clang-format on
        for (const auto& c : cases) {
            // Each round first highlights entry 0, so a stale highlight exists and must be dropped
            // when the typed name does not match it.
            fixture.clickEntry(0);
            box->setFocus();
            // Ctrl+A then Delete empties the box before typing.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Delete);
            for (const QChar ch : QString::fromUtf8(c.typed))
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            const QList<QListWidgetItem*> selected = list->selectedItems();
            // A partial name such as "政" or an empty box must leave no entry highlighted.
            QCOMPARE(selected.isEmpty() ? QString() : selected.first()->text().section('.', 0, 0),
                     QString::fromUtf8(c.highlighted));
            fixture.app.prompt.shown.clear();
            fixture.searchAndWait(true);
            if (c.found)
                QVERIFY2(fixture.controls.resultPage(1)->toPlainText().contains(QString::fromUtf8(c.found)),
                         c.typed);
            else
                QCOMPARE(fixture.app.prompt.shown.size(), 1);
        }
    }

    // A page that had the focus before a new search is what the edit and page commands then act on:
    // it holds the new results although its tab is not shown.
    void focusedPageHoldsTheNewResults()
    {
        Fixture fixture;
        QByteArray cards;
        // Eighty large cards make the hits run onto page 2.
        for (int i = 0; i < 80; ++i)
            cards += card("甲", gb::u8("关键") + QByteArray(600, 'x'));
        fixture.writeCards("政治", "2006", "n北京0000001.txt", cards);
        QTextEdit* second = fixture.controls.resultPage(2);
        fixture.controls.resultTabs()->setCurrentIndex(1);
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        // A focus-in on page 2 makes it the page the edit and page commands act on.
        QCoreApplication::sendEvent(second, &in);
        QCOMPARE(fixture.app.state.focusedResultPage.data(), second);
        fixture.clickEntry(0);
        fixture.controls.keyword1Edit()->setText(QStringLiteral("关键"));
        fixture.controls.yearEdit()->setText(QStringLiteral("2006"));
        fixture.searchAndWait(true);
        QCOMPARE(fixture.controls.resultTabs()->currentIndex(), 0);
        // Reads page 2 while its tab is hidden, then shows it; "differs" means the text appeared
        // only on showing, so the check below fails.
        const QString shownLater = [&] {
            const QString now = second->toPlainText();
            fixture.controls.resultTabs()->setCurrentIndex(1);
            return now == second->toPlainText() ? now : QStringLiteral("differs");
        }();
        QVERIFY(shownLater.contains(QStringLiteral("甲/北京/政治")));

        // 寻找 finds on it, and 另存 opens in the documents folder, then where it saved last.
        fixture.app.state.textToFind = gb::u8("关键");
        // FindNext takes its text from the app state and searches the focused page, which is page
        // 2.
        fixture.window.action(MenuMap::FindNext)->trigger();
        QVERIFY(second->textCursor().hasSelection());
        QTemporaryDir dir;
        fixture.app.prompt.fileAnswers.enqueue(dir.filePath(QStringLiteral("cx000.txt")));
        fixture.window.action(MenuMap::SaveAs)->trigger();
        // The empty answer cancels the second dialog; the recorded start folders show the first
        // dialog began in Documents and the second where the first saved.
        fixture.app.prompt.fileAnswers.enqueue(QString());
        fixture.window.action(MenuMap::SaveAs)->trigger();
        QCOMPARE(
            fixture.app.prompt.folders,
            (QStringList{QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), dir.path()}));
    }

    void pageCommands()
    {
        Fixture fixture;
        QTemporaryDir dir;
        QTextEdit* page = fixture.controls.resultPage(1);
        page->setPlainText(QStringLiteral("x甲乙丙 abcd 甲乙丙"));
        fixture.controls.resultPage(2)->setPlainText(QStringLiteral("二"));
        // Page 1 is made the focused page directly, without a focus event.
        fixture.app.state.focusedResultPage = page;

        fixture.app.prompt.fileAnswers.enqueue(dir.filePath(QStringLiteral("cx000.txt")));
        fixture.window.action(MenuMap::SaveAs)->trigger();
        // Page 1 goes to cx000.txt and page 2 to cx000续2.txt.
        QCOMPARE(TempLibrary::readFile(dir.filePath(QStringLiteral("cx000续2.txt"))), gb::u8("二"));
        fixture.app.prompt.fileAnswers.enqueue(QString());
        fixture.window.action(MenuMap::SaveAs)->trigger(); // cancelled: nothing more
        // Cancelling saves nothing, so the folder still holds two files.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

        fixture.window.action(MenuMap::FindNext)->trigger();
        // With no find text yet, FindNext only prompts.
        QCOMPARE(fixture.app.prompt.lastText(), QStringLiteral("请按寻找钮先输入寻找内容。"));
        fixture.window.action(MenuMap::Find)->trigger();
        FindDialog* find = fixture.panel->findDialog();
        QVERIFY(find && find->isVisible() && !find->isModal());
        QCOMPARE(find->windowTitle(), QStringLiteral("寻找什么？"));
        find->textEdit()->setText(QStringLiteral("甲乙丙"));
        clickButton(*find, QStringLiteral("okButton"));
        // "x甲乙丙 abcd 甲乙丙" has its first match at index 1, after the x; the second starts at 10:
        // one space, four letters, one space after 丙.
        QCOMPARE(page->textCursor().selectionStart(), 1);
        QCOMPARE(page->textCursor().selectedText(), QStringLiteral("甲乙丙"));
        fixture.window.action(MenuMap::FindNext)->trigger();
        QCOMPARE(page->textCursor().selectionStart(), 10);
        fixture.window.action(MenuMap::FindNext)->trigger();
        // No match lies after index 10, so the selection stays where it was.
        QCOMPARE(page->textCursor().selectionStart(), 10);

        fixture.window.action(MenuMap::PrintPreview)->trigger();
        fixture.window.action(MenuMap::Print)->trigger();
        // Preview and print each pass the focused page's whole text once.
        QCOMPARE(fixture.app.print.previewed, QStringList({page->toPlainText()}));
        QCOMPARE(fixture.app.print.printed, QStringList({page->toPlainText()}));

        QFont font(QStringLiteral("Noto Sans CJK SC"), 14);
        font.setItalic(true);
        // The font answer is taken first and then the colour answer; both apply to the cursor's
        // character format.
        fixture.app.prompt.fontAnswers.enqueue(font);
        fixture.app.prompt.colorAnswers.enqueue(QColor(Qt::red));
        fixture.window.action(MenuMap::Font)->trigger();
        QVERIFY(page->textCursor().charFormat().fontItalic());
        QCOMPARE(page->textCursor().charFormat().fontPointSize(), 14.0);
        QCOMPARE(page->textCursor().charFormat().foreground().color(), QColor(Qt::red));
        // Cancelling the colour cancels the whole command.
        fixture.app.prompt.fontAnswers.enqueue(QFont(QStringLiteral("Noto Sans CJK SC"), 20));
        fixture.app.prompt.colorAnswers.enqueue(std::nullopt);
        fixture.window.action(MenuMap::Font)->trigger();
        QCOMPARE(page->textCursor().charFormat().fontPointSize(), 14.0);
        // The cancelled colour leaves the 14-point size and red colour from before.
        QCOMPARE(page->textCursor().charFormat().foreground().color(), QColor(Qt::red));
    }
};

// Creates the application and runs each private slot in turn; every test builds its own Fixture,
// so none relies on another.
QTEST_MAIN(TestSearchPanel)
#include "tst_searchpanel.moc"
