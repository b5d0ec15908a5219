// Median time to open the entry window with 70 custom categories, and to show the next card number after
// a click on a category whose year folder's index holds 100,000 records.
// Run: QT_QPA_PLATFORM=offscreen build/bench/jcxh_entry_open_bench   (limits: 200 ms and 50 ms)
#include "entry/EntryWindow.h"
#include "library/GbText.h"
#include "library/LibrarySetup.h"
#include "library/RecordStore.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

// Sorts its own copy and takes the element at index size/2, so of the 15 open times it is the 8th
// smallest and of the 21 click times the 11th.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The inner block ends the custom table's file and transaction before the index database is
// opened. Every index entry points at the same card file, which is never written; only the count
// of records matters here.
void seedLibrary(const QString& folder, int customCount, int indexRecords)
{
    {
        RecordFile custom;
        custom.open(InfoLibrary(folder).customTablePath());
        RecordTransaction transaction(custom);
        for (int i = 1; i <= customCount; ++i) {
            const QByteArray code = "vv" + gb::zeroPadded(i, 2);
            custom.append({gb::u8("自") + gb::zeroPadded(i, 2) + ".v" + code, code});
        }
        transaction.commit();
    }
    const InfoLibrary library(folder);
    const QByteArray year = "2008";
    const QByteArray key = gb::u8("政治");
    QDir().mkpath(library.cardFolder(key, year));
    QDir().mkpath(library.indexFolder(year));
    // The template copy gives the new index database its schema before RecordFile opens it.
    QFile::copy(library.indexTemplatePath(), library.indexDatabasePath(year, key));
    const QByteArray cardFile =
        gb::encode(library.cardFolder(key, year) + QStringLiteral("/n北京0000001.txt"));
    RecordFile index;
    index.open(library.indexDatabasePath(year, key));
    RecordTransaction transaction(index);
    for (int i = 1; i <= indexRecords; ++i)
        index.append({gb::u8("旧题&北京&政治&") + gb::zeroPadded(i, 8) + '&' + cardFile});
    transaction.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the caller is kept; offscreen is only the fallback.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/集萃星舟");
    if (!LibrarySetup::create(folder).ok())
        qFatal("cannot create a library");
    seedLibrary(folder, 70, 100000);

    TestApp testApp(folder);
    testApp.state.installationNumber = LibrarySetup::installationNumber(folder);
    QWidget mainWindow;
    mainWindow.show();

    std::vector<double> openTimes;
    // Each window is built and destroyed inside the loop, so every time covers construction, show
    // and one pass of pending events.
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        EntryWindow window(testApp.context, &mainWindow);
        window.show();
        QApplication::processEvents();
        openTimes.push_back(elapsedMs(timer));
        // The list must hold the 70 seeded custom categories on top of its other 75 entries, so
        // the timing includes loading them.
        if (window.findChild<QListWidget*>("categoryList")->count() != 75 + 70)
            qFatal("custom categories missing");
    }

    EntryWindow window(testApp.context, &mainWindow);
    window.show();
    QApplication::processEvents();
    auto* list = window.findChild<QListWidget*>("categoryList");
    auto* number = window.findChild<QLabel*>("numberLabel");
    QListWidgetItem* politics = list->item(0);
    // The click lands 40 pixels right of the first item's center, still inside that item.
    const QPoint where = list->visualItemRect(politics).center() + QPoint(40, 0);
    std::vector<double> clickTimes;
    for (int i = 0; i < 21; ++i) {
        // Clearing the label first makes the check below prove that this click set the number, not
        // an earlier one.
        number->clear();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
        clickTimes.push_back(elapsedMs(timer));
        if (number->text() != QStringLiteral("00100001"))
            qFatal("unexpected number %s", qPrintable(number->text()));
    }

    std::printf("open entry window, 70 custom categories: median %.1f ms (limit 200)\n", median(openTimes));
    std::printf("category click, 100000 index records:   median %.1f ms (limit 50)\n", median(clickTimes));
    // The limits are only printed beside the medians; the exit code is 0 whenever both loops
    // finish.
    return 0;
}
