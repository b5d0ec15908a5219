#include "search/SearchSession.h"

#include "app/WorkerRun.h"
#include "library/CategoryCatalog.h"
#include "library/InfoLibrary.h"
#include "search/SearchEngine.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

// What the worker shares with the session: it reads the stop flag and stores the bar's value.
struct SearchSession::Run : WorkerRun<bool>
{
    std::atomic<int> reached{0};
    Result result;
};

SearchSession::SearchSession(QString programFolder, QObject* parent)
    : QObject(parent), m_programFolder(std::move(programFolder))
{
    m_scan = [folder = m_programFolder](const SearchRequest& request, ResultPages& pages,
                                        SearchProgress& progress, QStringList* skipped,
                                        const std::atomic<bool>* stop) {
        return SearchEngine(InfoLibrary(folder)).run(request, pages, progress, skipped, stop);
    };
    // The bar is read from the scan at a steady pace: a repaint per step would take the scan's processor.
    m_pace.setInterval(kProgressPaceMs);
    connect(&m_pace, &QTimer::timeout, this, [this] {
        if (m_run)
            Q_EMIT progressed(m_run->reached.load(std::memory_order_relaxed));
    });
}

SearchSession::~SearchSession()
{
    if (m_run)
        m_run->stopAndWait(this);
}

SearchCheck SearchSession::start(const SearchForm& form, const CategoryCatalog& catalog)
{
    if (m_run)
        return {};
    const QString folder = m_programFolder;
    SearchCheck check = checkSearchRequest(form, catalog, [&folder] { return rememberedYears(folder); });
    if (!check.ok())
        return check;

    auto run = std::make_shared<Run>();
    run->result.request = check.request;
    m_run = run;
    connect(&run->watcher, &QFutureWatcherBase::finished, this, &SearchSession::done);
    run->reached = SearchProgress::kStart;
    Q_EMIT progressed(0);
    Q_EMIT progressed(SearchProgress::kStart);
    // The worker holds no share of the run: the run, its watcher with it, is let go on this thread,
    // and only after the worker has returned.
    Run* shared = run.get();
    run->watcher.setFuture(QtConcurrent::run([shared, scan = m_scan] {
        SearchProgress progress(
            [shared](int value) { shared->reached.store(value, std::memory_order_relaxed); });
        return scan(shared->result.request, shared->result.pages, progress, &shared->result.skipped,
                    &shared->cancel);
    }));
    m_pace.start();
    return check;
}

void SearchSession::stop()
{
    if (m_run)
        m_run->cancel = true;
}

void SearchSession::done()
{
    const std::shared_ptr<Run> run = std::exchange(m_run, nullptr);
    m_pace.stop();
    m_result = std::move(run->result);
    m_result.stopped = !run->watcher.result();
    Q_EMIT progressed(m_result.stopped ? 0 : 100);
    Q_EMIT finished();
}
