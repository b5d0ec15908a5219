#include "backup/FolderCopy.h"

#include "library/OutsideFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderCopy {

namespace {

bool inside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

enum class Copied
{
    Done,
    Failed,
    Cancelled
};

bool writeAll(int out, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(out, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// The bytes of in to out, in pieces large enough that the copy runs at the disk's pace and small enough
// that a cancel is seen within a fraction of a second.
Copied copyBytes(int in, int out, const std::function<bool()>& cancelled, QString* error)
{
    constexpr size_t kPiece = 8 << 20;
    bool inKernel = true;
    std::vector<char> buffer;
    for (;;) {
        if (cancelled())
            return Copied::Cancelled;
        if (inKernel) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kPiece, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return Copied::Done;
            if (errno == EINTR)
                continue;
            // Not between these file systems: the same through a buffer, from where it stopped.
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                errno == EPERM) {
                inKernel = false;
                buffer.resize(1 << 20);
                continue;
            }
            *error = reason();
            return Copied::Failed;
        }
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            return Copied::Done;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || !writeAll(out, buffer.data(), n)) {
            *error = reason();
            return Copied::Failed;
        }
    }
}

// A new file beside target that no other writer picked: O_EXCL on a random name.
int createAside(const QByteArray& target, QByteArray* aside)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *aside = target + ".jcxh-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::open(aside->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool syncFileSystem(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

Copy::~Copy()
{
    if (!m_committed)
        discard();
}

void Copy::discard()
{
    for (const Staged& staged : m_staged)
        ::unlink(staged.aside.constData());
    m_staged.clear();
    // Innermost first; a folder that holds anything else stays.
    for (auto folder = m_madeFolders.crbegin(); folder != m_madeFolders.crend(); ++folder)
        QDir().rmdir(*folder);
    m_madeFolders.clear();
}

Outcome Copy::stage(const QString& source, const QString& destinationParent, const Progress& progress)
{
    Outcome outcome;
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir() || sourceInfo.isSymLink()) {
        outcome.error = source + QStringLiteral("：目录不存在");
        return outcome;
    }
    const QString from = sourceInfo.canonicalFilePath();
    QDir parent(destinationParent);
    if (!parent.exists()) {
        outcome.error = destinationParent + QStringLiteral("：目录不存在");
        return outcome;
    }
    const QString to = parent.canonicalPath() + '/' + sourceInfo.fileName();
    if (inside(to, from) || inside(from, to)) {
        outcome.error = QStringLiteral("不能把目录复制到它自身之中：") + source;
        return outcome;
    }
    m_destinations.append(parent.canonicalPath());

    // Count first, so that a large library shows how far the copy has come.
    QStringList files;
    QStringList folders;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories); // does not descend through links
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !(info.isDir() || info.isFile()))
            outcome.leftOut.append(sourceInfo.fileName() + '/' + QDir(from).relativeFilePath(path));
        else if (info.isDir())
            folders.append(path);
        else
            files.append(path);
    }
    const QDir base(from);
    // A link already standing at the destination would carry the copy elsewhere: every folder written
    // into must really lie where its name says.
    auto makeFolder = [this, &outcome, &to](const QString& target) {
        const bool existed = QFileInfo(target).isDir();
        if (!QDir().mkpath(target)) {
            outcome.error = target + QStringLiteral("：无法建立目录");
            return false;
        }
        if (!existed)
            m_madeFolders.append(target);
        if (QFileInfo(target).canonicalFilePath() != QDir::cleanPath(target) || !inside(target, to)) {
            outcome.error = target + QStringLiteral("：目标处是链接");
            return false;
        }
        return true;
    };
    if (!makeFolder(to))
        return outcome;
    for (const QString& folder : std::as_const(folders)) {
        if (!makeFolder(to + '/' + base.relativeFilePath(folder)))
            return outcome;
    }
    const qint64 total = files.size();
    const std::function<bool()> stop = [this] { return cancelled(); };
    for (const QString& file : std::as_const(files)) {
        const QString target = to + '/' + base.relativeFilePath(file);
        if (QFileInfo(target).isSymLink() || QFileInfo(target).isDir()) {
            outcome.error = target + QStringLiteral("：目标处已有同名的目录或链接");
            return outcome;
        }
        if (cancelled()) {
            outcome.cancelled = true;
            return outcome;
        }
        // A backup to restore comes from elsewhere: a FIFO or device in it must not hold the copy.
        QString problem;
        const int in = outsidefile::openRegular(file, &problem);
        if (in < 0) {
            outcome.error = file + QStringLiteral("：") + problem;
            return outcome;
        }
        Staged staged;
        staged.target = QFile::encodeName(target);
        const int out = createAside(staged.target, &staged.aside);
        if (out < 0) {
            outcome.error = target + QStringLiteral("：") + reason();
            ::close(in);
            return outcome;
        }
        m_staged.push_back(staged);
        const Copied copied = copyBytes(in, out, stop, &problem);
        ::close(in);
        if (::close(out) != 0 && copied == Copied::Done) {
            outcome.error = target + QStringLiteral("：") + reason();
            return outcome;
        }
        if (copied == Copied::Cancelled) {
            outcome.cancelled = true;
            return outcome;
        }
        if (copied == Copied::Failed) {
            outcome.error = target + QStringLiteral("：") + problem;
            return outcome;
        }
        ++outcome.files;
        if (progress)
            progress(outcome.files, total);
    }
    outcome.ok = true;
    return outcome;
}

bool Copy::commit(QString* error)
{
    // One pass of the disk for every file, rather than a wait per file.
    for (const QString& destination : std::as_const(m_destinations)) {
        if (!syncFileSystem(destination)) {
            *error = destination + QStringLiteral("：无法写入磁盘：") + reason();
            return false;
        }
    }
    for (const Staged& staged : m_staged) {
        if (::rename(staged.aside.constData(), staged.target.constData()) != 0) {
            *error = QFile::decodeName(staged.target) + QStringLiteral("：") + reason();
            return false;
        }
    }
    m_committed = true;
    m_staged.clear();
    for (const QString& destination : std::as_const(m_destinations)) {
        if (!syncFileSystem(destination)) {
            *error = destination + QStringLiteral("：无法写入磁盘：") + reason();
            return false;
        }
    }
    return true;
}

Outcome copyInto(const QString& source, const QString& destinationParent, const Progress& progress)
{
    Copy copy;
    Outcome outcome = copy.stage(source, destinationParent, progress);
    if (outcome.ok && !copy.commit(&outcome.error))
        outcome.ok = false;
    return outcome;
}

} // namespace FolderCopy
