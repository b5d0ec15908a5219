// The library browser listing one year of one category, at 1,000 and at 1,000,000 cards: the time from
// a change of the year box to the painted list, the time of "至尾" to the last row in sight, and the
// peak memory of a process that lists the year, against a raw SQLite read of the same rows.
//
//   browse_bench [small large]        (offscreen; default 1000 1000000)
//
// Limits: listing the large year within 50 ms, peak memory at most 50 MB above the small year's.
// Exits 1 past a limit. Each listing runs in a process of its own so that its peak memory is its own.
#include "app/SharedState.h"
#include "browse/BrowserWindow.h"
#include "library/GbText.h"
#include "platform/Platform.h"
#include "support/Fakes.h"
#include "support/LargeYear.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The floor: every entry of the year read straight from SQLite, as a list filled at once would need.
double rawReadMs(const QString& database)
{
    QList<double> times;
    for (int run = 0; run < 3; ++run) {
        sqlite3* db = nullptr;
        QElapsedTimer timer;
        timer.start();
        sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT id, \"索引\" FROM records WHERE deleted = 0 ORDER BY id", -1,
                           &statement, nullptr);
        qint64 bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            bytes += sqlite3_column_bytes(statement, 1);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        times.append(timer.nsecsElapsed() / 1e6);
        if (bytes == 0)
            return -1;
    }
    return median(times);
}

// In the child: list the year nine times and go to its end after each, then report.
int listYear(const QString& root, int cards)
{
    TestApp app(root);
    BrowserWindow window(app.context, BrowserRequest{gb::u8("政治"), false});
    window.show();
    QApplication::processEvents();
    auto* view = window.findChild<QTableView*>(QStringLiteral("titleTree"));
    auto* year = window.findChild<QLineEdit*>(QStringLiteral("yearEdit"));
    QList<double> listing;
    QList<double> last;
    for (int run = 0; run < 9; ++run) {
        year->setText(QStringLiteral("2007"));
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        year->setText(QStringLiteral("2008"));
        view->repaint();
        QApplication::processEvents();
        listing.append(timer.nsecsElapsed() / 1e6);
        timer.restart();
        clickButton(window, "lastButton");
        view->repaint();
        QApplication::processEvents();
        last.append(timer.nsecsElapsed() / 1e6);
    }
    if (view->model()->rowCount() != cards || view->currentIndex().row() != cards - 1) {
        std::fprintf(stderr, "listed %d of %d cards\n", view->model()->rowCount(), cards);
        return 1;
    }
    std::printf("%.2f %.2f %lld\n", median(listing), median(last), peakKb());
    return 0;
}

struct Listed
{
    double listMs = -1;
    double lastMs = -1;
    qint64 peakKb = 0;
};

Listed listInChild(const QString& root, int cards)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--list"), root, QString::number(cards)});
    Listed listed;
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return listed;
    }
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    listed = {parts.value(0).toDouble(), parts.value(1).toDouble(), parts.value(2).toLongLong()};
    return listed;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--list"))
        return listYear(args.value(2), args.value(3).toInt());
    const int small = args.size() > 2 ? args[1].toInt() : 1000;
    const int large = args.size() > 2 ? args[2].toInt() : 1000000;

    TempLibrary smallLibrary;
    TempLibrary largeLibrary;
    const QByteArray key = gb::u8("政治");
    if (!fillYearIndex(smallLibrary.library(), "2008", key, small) ||
        !fillYearIndex(largeLibrary.library(), "2008", key, large)) {
        std::fprintf(stderr, "cannot build the test libraries\n");
        return 1;
    }
    const Listed few = listInChild(smallLibrary.folder(), small);
    const Listed many = listInChild(largeLibrary.folder(), large);
    const double floorSmall = rawReadMs(smallLibrary.library().indexDatabasePath("2008", key));
    const double floorLarge = rawReadMs(largeLibrary.library().indexDatabasePath("2008", key));
    if (few.listMs < 0 || many.listMs < 0 || floorLarge <= 0)
        return 1;
    const double growthMb = double(many.peakKb - few.peakKb) / 1024.0;
    std::printf(
        "%9d cards: list year %.1f ms, to last row %.1f ms, peak %.1f MB; raw read of the year %.1f ms\n",
        small, few.listMs, few.lastMs, few.peakKb / 1024.0, floorSmall);
    std::printf(
        "%9d cards: list year %.1f ms, to last row %.1f ms, peak %.1f MB; raw read of the year %.1f ms\n",
        large, many.listMs, many.lastMs, many.peakKb / 1024.0, floorLarge);
    std::printf("list / raw read at %d: %.3f; list %d / list %d: %.2f\n", large, many.listMs / floorLarge,
                large, small, many.listMs / few.listMs);
    std::printf("limits: list at %d <= 50 ms: %s; memory growth %.1f MB <= 50 MB: %s\n", large,
                many.listMs <= 50 ? "yes" : "NO", growthMb, growthMb <= 50 ? "yes" : "NO");
    return many.listMs <= 50 && growthMb <= 50 ? 0 : 1;
}
