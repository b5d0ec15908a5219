/*
 * SearchSession::start checks the form first and refuses without starting anything, or else scans
 * on a worker thread. While scanning it emits progressed with a percentage and then finished once,
 * after which result() holds the request, the pages and whether the scan was stopped. running() is
 * true between an accepted start and finished. setScan replaces the scan function, which lets a
 * test hold the worker until stop() or destruction.
 */
#include "library/CardFormat.h"
#include "library/GbText.h"
#include "search/SearchEngine.h"
#include "search/SearchSession.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <thread>

namespace {

// A single-mode form with a fixed category and year; only the keyword varies, so "" triggers the
// no-keyword refusal.
SearchForm form(const char* keyword)
{
    SearchForm built;
    built.categories = {gb::u8("政治.z")};
    built.keyword1 = gb::u8(keyword);
    built.years = {gb::u8("2006")};
    return built;
}

// A scan that keeps its worker busy until it is told to stop, as a search over a large library does.
bool scanUntilStopped(const SearchRequest&, ResultPages& pages, SearchProgress& progress, QStringList*,
                      const std::atomic<bool>* stop)
{
    progress.start();
    progress.setScope(1000);
    // One hit is placed before waiting, so a stop has something to hand back in page 0.
    pages.place(gb::u8("甲/北京/政治/2006/00000001/先查到的"), false);
    while (!stop->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // After this, page 0 ends with ResultPages::stoppedNotice(), as the stop test checks.
    pages.stop();
    return false;
}

} // namespace

// The search off the caller's thread: the form checked first, the pages handed back whole at the end,
// a stop honoured, and a session let go while it scans.
class TestSearchSession final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusalStartsNothing()
    {
        TempLibrary lib;
        SearchSession session(lib.folder());
        QSignalSpy finished(&session, &SearchSession::finished);
        // The refusal comes back from start itself, and even after a 20 ms wait no finished signal
        // is emitted.
        const SearchCheck check = session.start(form(""), CategoryCatalog());
        QVERIFY(!check.ok());
        QCOMPARE(check.outcome.message, gb::decode(searchText::noKeywordMessage()));
        QVERIFY(!session.running());
        QTest::qWait(20);
        QCOMPARE(finished.count(), 0);
    }

    void pagesAsTheEngineFillsThem()
    {
        TempLibrary lib;
        const QString folder = lib.library().cardFolder(gb::u8("政治"), gb::u8("2006"));
        QVERIFY(QDir().mkpath(folder));
        QByteArray cards;
        // There are 200 cards, each carrying a 300-byte keyword field, so the hits overflow past
        // page 0; the last check below relies on this.
        for (int i = 0; i < 200; ++i)
            cards += formatCardRecord({gb::u8("题") + QByteArray::number(i), gb::u8("北京"), gb::u8("政治"),
                                       gb::u8("2006"), gb::zeroPadded(i + 1, 8),
                                       gb::u8("关键") + QByteArray(300, 'x')});
        QVERIFY(TempLibrary::writeFile(folder + QStringLiteral("/n北京0000001.txt"), cards));

        SearchSession session(lib.folder());
        QSignalSpy finished(&session, &SearchSession::finished);
        QSignalSpy progressed(&session, &SearchSession::progressed);
        // The keyword "关 键" still matches 关键 because keywords lose their spaces.
        QVERIFY(session.start(form("关 键"), CategoryCatalog()).ok());
        QVERIFY(session.running());
        // A second start while the first still runs is refused.
        QVERIFY(!session.start(form("关键"), CategoryCatalog()).ok()); // one search at a time
        QVERIFY(finished.wait(10000));
        QVERIFY(!session.running());
        QVERIFY(!session.result().stopped);
        // Progress is reported from 0 up to 100.
        QCOMPARE(progressed.first().first().toInt(), 0);
        QCOMPARE(progressed.last().first().toInt(), 100);

        // A direct run of SearchEngine on the same request must fill exactly the same pages as the
        // threaded session.
        ResultPages expected;
        SearchProgress progress;
        QVERIFY(SearchEngine(lib.library()).run(session.result().request, expected, progress));
        for (int i = 0; i < ResultPages::kCount; ++i)
            QCOMPARE(session.result().pages.page(i), expected.page(i));
        QVERIFY(!expected.page(1).isEmpty());
    }

    void stopHandsBackTheHitsSoFar()
    {
        TempLibrary lib;
        SearchSession session(lib.folder());
        session.setScan(&scanUntilStopped);
        QSignalSpy finished(&session, &SearchSession::finished);
        QSignalSpy progressed(&session, &SearchSession::progressed);
        QVERIFY(session.start(form("甲"), CategoryCatalog()).ok());
        // The substitute scan waits for the stop flag, so no finished signal arrives within 100
        // ms.
        QVERIFY(!finished.wait(100)); // still scanning
        session.stop();
        QVERIFY(finished.wait(5000));
        QVERIFY(session.result().stopped);
        QVERIFY(session.result().pages.page(0).endsWith(ResultPages::stoppedNotice()));
        // The substitute scan never advances progress, so the last report is still 0.
        QCOMPARE(progressed.last().first().toInt(), 0);

        // Let go while it scans: the worker is stopped and waited for, nothing is reported.
        auto running = std::make_unique<SearchSession>(lib.folder());
        running->setScan(&scanUntilStopped);
        QSignalSpy never(running.get(), &SearchSession::finished);
        QVERIFY(running->start(form("甲"), CategoryCatalog()).ok());
        QTest::qWait(20);
        running.reset();
        QTest::qWait(20);
        QCOMPARE(never.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSearchSession)
#include "tst_searchsession.moc"
