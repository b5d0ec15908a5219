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
            ++it->depth;
            m_held = true;
            return;
        }
    }
    const QString path = InfoLibrary(m_key).lockPath();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_message = gb::u8("无法建立信息库的写入锁文件：") + gb::encode(path);
        return;
    }
    QDeadlineTimer deadline(waitMs < 0 ? defaultWait() : waitMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            m_message = gb::u8("无法锁定信息库以写入。");
            return;
        }
        if (deadline.hasExpired()) {
            ::close(fd);
            m_message = busyMessage();
            return;
        }
        QThread::msleep(10);
    }
    {
        QMutexLocker locker(&heldMutex);
        heldLocks().insert(m_key, Held{fd, 1});
    }
    m_held = true;
    if (settle)
        WriteIntent::settlePending(InfoLibrary(m_key));
}

LibraryLock::~LibraryLock()
{
    if (!m_held)
        return;
    QMutexLocker locker(&heldMutex);
    auto it = heldLocks().find(m_key);
    if (it == heldLocks().end() || --it->depth > 0)
        return;
    ::flock(it->fd, LOCK_UN);
    ::close(it->fd);
    heldLocks().erase(it);
}
