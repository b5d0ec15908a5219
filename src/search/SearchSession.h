#pragma once

#include "search/ResultPages.h"
#include "search/SearchProgress.h"
#include "search/SearchRequest.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

// One search at a time off the caller's thread: checks a form, scans on a worker thread, reports the
// bar's value at a steady pace, can be stopped, and hands the pages back only once the scan has ended,
// so a page is never seen half placed.
class SearchSession final : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        SearchRequest request;
        ResultPages pages;
        QStringList skipped; // what could not be read
        bool stopped = false;
    };
    // The scan itself: the engine by default; returns false when stop ended it early.
    using Scan =
        std::function<bool(const SearchRequest& request, ResultPages& pages, SearchProgress& progress,
                           QStringList* skipped, const std::atomic<bool>* stop)>;

    explicit SearchSession(QString programFolder, QObject* parent = nullptr);
    // A scan still running is stopped and waited for.
    ~SearchSession() override;
    SearchSession(const SearchSession&) = delete;
    SearchSession& operator=(const SearchSession&) = delete;

    // Checks the form against the catalogue; a refusal starts nothing. Otherwise the scan starts and
    // finished() follows; a start while a scan runs is refused with an empty message.
    SearchCheck start(const SearchForm& form, const CategoryCatalog& catalog);
    // The scan ends between two files; finished() follows with the hits placed so far.
    void stop();
    bool running() const { return m_run != nullptr; }
    // The last finished search.
    const Result& result() const { return m_result; }
    // Lets a test stand in for the engine.
    void setScan(Scan scan) { m_scan = std::move(scan); }

    // How often progressed() reports: fluid to the eye, a few repaints per second.
    static constexpr int kProgressPaceMs = 50;

Q_SIGNALS:
    void progressed(int value);
    void finished();

private:
    struct Run;
    void done();

    QString m_programFolder;
    Scan m_scan;
    std::shared_ptr<Run> m_run;
    Result m_result;
    QTimer m_pace;
};
