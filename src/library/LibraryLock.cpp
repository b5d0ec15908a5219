/*
 * Takes an exclusive flock on the library's lock file and records it in a per-process table keyed
 * by program folder, so a second LibraryLock in the same process shares the first one's descriptor
 * and only raises its depth. The constructor retries a non-blocking flock every 10 ms until its
 * deadline, then optionally settles a killed writer's note. release() unlocks only when the last
 * nested holder lets go, and the destructor calls it.
 */
#include "library/LibraryLock.h"

#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "library/WriteIntent.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// One descriptor per program folder; depth counts the LibraryLock objects in this process sharing
// it.
struct Held
{
    int fd = -1;
    int depth = 0;
};

// Locks held by this process, by program folder; flock would make a second open wait on the first.
QMutex heldMutex;
QHash<QString, Held>& heldLocks()
{
    static QHash<QString, Held> locks;
    return locks;
}

int defaultWait()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("JCXH_LOCK_WAIT_MS", &ok);
    // A missing, unparsable or negative value gives 5000 ms; 0 means a single try, then busy.
    return ok && fromEnvironment >= 0 ? fromEnvironment : 5000;
}

} // namespace

QByteArray LibraryLock::busyMessage()
{
    return gb::u8("信息库正被另一个程序或窗口写入，请稍候再试。");
}

LibraryLock::LibraryLock(const QString& programFolder, bool settle, int waitMs)
    : m_key(InfoLibrary(programFolder).programFolder())
{
    {
        QMutexLocker locker(&heldMutex);
        auto it = heldLocks().find(m_key);
        if (it != heldLocks().end()) {
            // A nested holder never settles: only the first holder in the process does.
            ++it->depth;
            m_held = true;
            return;
        }
    }
    const InfoLibrary library(m_key);
    confined::Opened file =
        confined::openFile(library.files(), library.lockPath(), confined::Access::ReadWriteCreate);
    if (!file.ok()) {
        m_message = gb::u8("无法建立信息库的写入锁文件：") + gb::encode(file.problem);
        return;
    }
    // The duplicate is the descriptor the table keeps; the confined handle is let go on the next
    // line.
    const int fd = ::dup(file.fd.get());
    file.fd = confined::Fd();
    if (fd < 0) {
        m_message = gb::u8("无法锁定信息库以写入。");
        return;
    }
    QDeadlineTimer deadline(waitMs < 0 ? defaultWait() : waitMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // EINTR is retried like a lock held elsewhere; any other error fails at once.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            m_message = gb::u8("无法锁定信息库以写入。");
            return;
        }
        if (deadline.hasExpired()) {
            ::close(fd);
            m_message = busyMessage();
            m_busy = true;
            return;
        }
        QThread::msleep(10);
    }
    {
        QMutexLocker locker(&heldMutex);
        heldLocks().insert(m_key, Held{fd, 1});
    }
    m_held = true;
    // What a killed writer left is finished or undone first; while it cannot be, no writer goes on, so
    // no new note replaces the old one before its appends are judged.
    QString error;
    if (settle && !WriteIntent::settlePending(library, &error)) {
        // The lock is given up before reporting, so a failed settle leaves isHeld() false.
        release();
        m_message = gb::u8("上次被中断的写入未能了结，信息库暂不能写入：") + gb::encode(error) +
                    gb::u8("请用“jcxh check --repair”检查信息库。");
    }
}

void LibraryLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    QMutexLocker locker(&heldMutex);
    auto it = heldLocks().find(m_key);
    // An inner release only lowers depth; the last one unlocks, closes and drops the entry.
    if (it == heldLocks().end() || --it->depth > 0)
        return;
    ::flock(it->fd, LOCK_UN);
    ::close(it->fd);
    heldLocks().erase(it);
}

LibraryLock::~LibraryLock()
{
    release();
}
