#pragma once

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
