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
    // Why it is not held (GB18030): another writer is busy, or the lock file cannot be made.
    const QByteArray& message() const { return m_message; }

    static QByteArray busyMessage();

private:
    QString m_key;
    bool m_held = false;
    QByteArray m_message;
};
