#pragma once

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <atomic>

// Long work a window or a search session runs on a worker thread: the flag the work polls to stop, and
// the watcher that tells its owner the work has ended.
template <typename Result> struct WorkerRun
{
    std::atomic<bool> cancel{false};
    QFutureWatcher<Result> watcher;
    bool closeWhenDone = false; // the window was asked to close; it does once the work has tidied up

    // Closing the window stops the work first, so it never leaves half a file behind.
    void stopThenClose()
    {
        cancel = true;
        closeWhenDone = true;
    }

    // For a window going away: the work is stopped and waited for, and its end reaches no one.
    void stopAndWait(QObject* window)
    {
        cancel = true;
        watcher.disconnect(window);
        watcher.waitForFinished();
    }
};

// Paces the steps a worker posts to its window: painting costs more than a step of the work, so a step
// goes at most every kIntervalMs, and the last one always.
class ProgressPacer final
{
public:
    static constexpr int kIntervalMs = 50;

    bool due(bool last = false)
    {
        if (!last && m_sincePosted.isValid() && m_sincePosted.elapsed() < kIntervalMs)
            return false;
        m_sincePosted.start();
        return true;
    }

private:
    QElapsedTimer m_sincePosted;
};
