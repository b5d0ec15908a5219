#pragma once

#include <QByteArray>
#include <QString>

// One writer at a time: an advisory lock on a file in the program folder, held for a whole save,
// import, rewrite, relocation or restore. Readers take none. Taking it again inside the same process
// (a window that locks and then calls logic that locks) nests instead of waiting on itself.
class LibraryLock final
{
public:
    // Waits up to waitMs for another writer to finish ($JCXH_LOCK_WAIT_MS, else 5 s, when negative).
    // With settle, the first holder in this process also finishes or undoes what a killed writer left.
    explicit LibraryLock(const QString& programFolder, bool settle = true, int waitMs = -1);
    ~LibraryLock();
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;

    bool isHeld() const { return m_held; }
    // Why it is not held (GB18030): another writer is busy, the lock file cannot be made or opened (a
    // read-only library, a link or special file at its name), or a killed writer's note cannot be settled.
    const QByteArray& message() const { return m_message; }
    // Not held because another writer holds the library.
    bool busy() const { return m_busy; }

    static QByteArray busyMessage();

private:
    void release();

    QString m_key;
    bool m_held = false;
    bool m_busy = false;
    QByteArray m_message;
};
