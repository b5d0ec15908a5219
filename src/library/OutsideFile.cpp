/*
 * Reads files from outside the library only once they are known to be regular files, without ever
 * blocking and never past a size limit. openNonBlocking does the checks both entry points share:
 * stat on the name, a non-blocking open, then fstat on the opened descriptor, filling in a status
 * and a message for the user at whichever step fails. openRegular passes the open descriptor to
 * its caller. read drains the descriptor through confined::readAll and turns the too-large and
 * failed cases into statuses and messages.
 */
#include "library/OutsideFile.h"

#include "library/ConfinedFiles.h"
#include "library/FailureText.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace outsidefile {

namespace {

QString notRegularProblem()
{
    return QStringLiteral("不是普通文件（可能是管道、设备或目录），不能读取。");
}

// Opens without blocking: a FIFO without a writer or a device would otherwise hold the program.
int openNonBlocking(const QString& path, Read::Status* status, QString* problem)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // stat follows links, so a link that leads to a regular file passes. ENOENT becomes Missing,
    // and any other errno becomes Failed with its text.
    if (::stat(name.constData(), &info) != 0) {
        *status = errno == ENOENT ? Read::Status::Missing : Read::Status::Failed;
        *problem = errno == ENOENT ? QStringLiteral("文件不存在。")
                                   : QStringLiteral("无法读取：") + failure::ofErrno(errno);
        return -1;
    }
    // Checked before opening too: opening some devices has effects of its own.
    if (!S_ISREG(info.st_mode)) {
        *status = Read::Status::NotRegular;
        *problem = notRegularProblem();
        return -1;
    }
    // O_NONBLOCK keeps the open itself from waiting. O_CLOEXEC keeps the descriptor out of any
    // program this one starts.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *status = Read::Status::Failed;
        *problem = QStringLiteral("无法读取：") + failure::ofErrno(errno);
        return -1;
    }
    // The name may have been replaced between the two looks: what was opened decides.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *status = Read::Status::NotRegular;
        *problem = notRegularProblem();
        return -1;
    }
    return fd;
}

QString tooLargeProblem(qint64 maxBytes)
{
    return QStringLiteral("文件过大（超过%1字节），不能读取。").arg(maxBytes);
}

} // namespace

int openRegular(const QString& path, QString* problem)
{
    // Only the reason leaves this function; the caller sees -1 and reads no status.
    Read::Status status = Read::Status::Failed;
    QString reason;
    const int fd = openNonBlocking(path, &status, &reason);
    if (fd < 0 && problem)
        *problem = reason;
    return fd;
}

Read read(const QString& path, qint64 maxBytes)
{
    Read result;
    const int fd = openNonBlocking(path, &result.status, &result.problem);
    if (fd < 0)
        return result;
    int error = 0;
    bool tooLarge = false;
    // readAll is given the limit and reports tooLarge itself. The descriptor is closed whatever
    // readAll returns.
    const bool read = confined::readAll(fd, maxBytes, &result.bytes, &error, &tooLarge);
    ::close(fd);
    // TooLarge is checked before the read result, so an oversize file is reported as too large
    // whatever readAll returned.
    if (tooLarge) {
        result.status = Read::Status::TooLarge;
        result.problem = tooLargeProblem(maxBytes);
    } else if (!read) {
        result.status = Read::Status::Failed;
        result.problem = QStringLiteral("无法读取：") + failure::ofErrno(error);
    } else {
        result.status = Read::Status::Read;
    }
    return result;
}

} // namespace outsidefile
