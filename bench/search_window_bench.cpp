// The window against the terminal on the benchmark corpus, side by side in one run: the median wall
// time of `jcxh search`, the median time from the click on "搜索查询" to the nine pages filled, laid out
// and painted, and their ratio; for a search that fills all nine pages and for one with a few hits.
// Run: QT_QPA_PLATFORM=offscreen build/bench/jcxh_search_window_bench [CORPUS_DIR] [RUNS]
// (make the corpus first: build/bench/jcxh_make_corpus /tmp/jcxh-bench/集萃星舟)
// Under an X server (QT_QPA_PLATFORM=xcb) with JCXH_BENCH_HOLD_MS=N the window stays up N ms at the end.
#include "library/GbText.h"
#include "search/ResultPages.h"
#include "shell/FontSetup.h"
#include "shell/MainControls.h"
#include "shell/MainWindow.h"
#include "support/Fakes.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>

namespace {

struct Case
{
    const char* name;
    QStringList categories;
    QString keyword1;
    QString keyword2;
};

const QString kYears =
    QStringLiteral("2000，2001，2002，2003，2004，2005，2006，2007，2008，2009，2010，2011，2012");

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double terminalSearch(const QString& folder, const Case& c)
{
    QStringList arguments{QStringLiteral("--library"), folder, QStringLiteral("search")};
    for (const QString& category : c.categories)
        arguments << QStringLiteral("--category") << category;
    arguments << QStringLiteral("--keyword") << c.keyword1;
    if (!c.keyword2.isEmpty())
        arguments << QStringLiteral("--keyword") << c.keyword2;
    arguments << QStringLiteral("--year") << kYears;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(JCXH_EXE), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("jcxh search failed");
    return double(timer.nsecsElapsed()) / 1e6;
}

struct WindowTimes
{
    double clickToPages = 0;   // click until the first page is filled, laid out in full and painted
    double handler = 0;        // click until the search handler returned
    double firstShowOfTab = 0; // median over tabs 2 to 9 of choosing the tab: its page laid out and painted
    int filledPages = 0;
};

// Fills the panel as a user would, clicks "搜索查询" and waits until the first page is filled, laid out
// in full and painted. The other pages are filled when their tab is first chosen; that time is measured
// on its own, for each tab with hits.
WindowTimes windowSearch(MainWindow& window, const Case& c)
{
    MainControls& controls = window.controls();
    controls.multiModeCheck()->setChecked(c.categories.size() > 1);
    controls.selectedCategoryEdit()->clear();
    QListWidget* list = controls.categoryList();
    for (const QString& category : c.categories) {
        const QList<QListWidgetItem*> found = list->findItems(category + '.', Qt::MatchStartsWith);
        if (found.isEmpty())
            qFatal("no category %s", qPrintable(category));
        list->setCurrentItem(found.first());
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    controls.keyword1Edit()->setText(c.keyword1);
    controls.keyword2Edit()->setText(c.keyword2);
    controls.yearEdit()->setText(kYears);
    QApplication::processEvents();

    WindowTimes times;
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(controls.searchButton(), Qt::LeftButton);
    times.handler = double(timer.nsecsElapsed()) / 1e6;
    // The size of the whole document needs every block laid out.
    controls.resultPage(1)->document()->documentLayout()->documentSize();
    window.repaint();
    QApplication::processEvents();
    times.clickToPages = double(timer.nsecsElapsed()) / 1e6;
    times.filledPages = controls.resultPage(1)->document()->isEmpty() ? 0 : 1;

    std::vector<double> tabs;
    for (int i = 1; i < ResultPages::kCount; ++i) {
        timer.restart();
        controls.resultTabs()->setCurrentIndex(i);
        controls.resultPage(i + 1)->document()->documentLayout()->documentSize();
        window.repaint();
        QApplication::processEvents();
        if (!controls.resultPage(i + 1)->document()->isEmpty()) {
            tabs.push_back(double(timer.nsecsElapsed()) / 1e6);
            ++times.filledPages;
        }
    }
    controls.resultTabs()->setCurrentIndex(0);
    times.firstShowOfTab = tabs.empty() ? 0 : median(tabs);
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FontSetup::install();
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/jcxh-bench/集萃星舟");
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

    TestApp testApp(folder);
    MainWindow window(testApp.context);
    window.show();
    window.action(MenuMap::QuickSearchStart)->trigger();
    QApplication::processEvents();

    const QStringList five{QStringLiteral("政治"), QStringLiteral("经济"), QStringLiteral("法律"),
                           QStringLiteral("科技"), QStringLiteral("文化")};
    const Case cases[] = {
        {"nine pages", five, QStringLiteral("量子"), QString()},
        {"a few hits", five, QStringLiteral("量子"), QStringLiteral("敦煌")},
    };
    for (const Case& c : cases) {
        std::vector<double> terminal;
        std::vector<double> clickToPages;
        std::vector<double> handler;
        std::vector<double> tabShow;
        terminalSearch(folder, c); // warms the page cache
        WindowTimes times = windowSearch(window, c);
        for (int i = 0; i < runs; ++i) {
            terminal.push_back(terminalSearch(folder, c));
            times = windowSearch(window, c);
            clickToPages.push_back(times.clickToPages);
            handler.push_back(times.handler);
            tabShow.push_back(times.firstShowOfTab);
        }
        const double t = median(terminal);
        const double w = median(clickToPages);
        std::printf("%s (%d pages filled), medians of %d runs:\n"
                    "  terminal search %.1f ms; window click to pages %.1f ms (handler %.1f ms); ratio %.2f; "
                    "limit 1.5 x terminal + 30 ms = %.1f ms: %s\n"
                    "  first showing of each further tab (layout and paint of its page): %.1f ms\n",
                    c.name, times.filledPages, runs, t, w, median(handler), w / t, 1.5 * t + 30,
                    w <= 1.5 * t + 30 ? "met" : "NOT MET", median(tabShow));
    }
    // JCXH_BENCH_HOLD_MS=N keeps the window open N ms after a last nine-page search, for a screenshot.
    if (const int hold = qEnvironmentVariableIntValue("JCXH_BENCH_HOLD_MS"); hold > 0) {
        windowSearch(window, cases[0]);
        QTest::qWait(hold);
    }
    return 0;
}
