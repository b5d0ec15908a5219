#include "backup/FolderCopy.h"

#include "library/ConfinedFiles.h"
#include "library/FailureText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace FolderCopy {

namespace {

bool inside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

QString reason()
{
    return failure::ofErrno(errno);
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

// A new file beside its target that no other writer picked: O_EXCL on a random name, made beneath the
// target's folder without following a link.
int createAside(int folder, const QByteArray& name, QByteArray* aside)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *aside = name + ".jcxh-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd =
            ::openat(folder, aside->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The folder part and the name of a path relative to a root.
std::pair<QString, QByteArray> splitName(const QString& relative)
{
    const qsizetype slash = relative.lastIndexOf('/');
    return {slash < 0 ? QString() : relative.left(slash), QFile::encodeName(relative.mid(slash + 1))};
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
        confined::removeFile(m_roots[staged.root],
                             (staged.asideFolder.isEmpty() ? QString() : staged.asideFolder + '/') +
                                 QFile::decodeName(staged.aside),
                             nullptr);
    m_staged.clear();
    // Innermost first; a folder that holds anything else stays.
    for (auto folder = m_madeFolders.crbegin(); folder != m_madeFolders.crend(); ++folder)
        QDir().rmdir(*folder);
    m_madeFolders.clear();
}

Report Copy::stage(const QString& source, const QString& destinationParent, const Progress& progress)
{
    Report report;
    const auto refused = [&report](const QString& why) {
        report.outcome = Outcome::refused(why);
        return report;
    };
    const auto failed = [&report](const QString& why) {
        report.outcome = Outcome::failure(QStringLiteral("复制文件"), why);
        return report;
    };
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir() || sourceInfo.isSymLink())
        return refused(source + QStringLiteral("：目录不存在"));
    const QString from = sourceInfo.canonicalFilePath();
    QDir parent(destinationParent);
    if (!parent.exists())
        return refused(destinationParent + QStringLiteral("：目录不存在"));
    const QString to = parent.canonicalPath() + '/' + sourceInfo.fileName();
    if (inside(to, from) || inside(from, to))
        return refused(QStringLiteral("不能把目录复制到它自身之中：") + source);
    m_destinations.append(parent.canonicalPath());
    // Both sides are opened beneath their folders: a link standing anywhere at the destination (or
    // appearing in the source) is refused, never followed.
    m_roots.emplace_back(parent.canonicalPath());
    const std::size_t rootIndex = m_roots.size() - 1;
    const confined::Root& into = m_roots.back();
    const confined::Root fromRoot(from);

    // Count first, so that a large library shows how far the copy has come.
    QStringList files;
    QStringList folders;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories); // does not descend through links
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !(info.isDir() || info.isFile()))
            report.leftOut.append(sourceInfo.fileName() + '/' + QDir(from).relativeFilePath(path));
        else if (info.isDir())
            folders.append(path);
        else
            files.append(path);
    }
    const QDir base(from);
    auto makeFolder = [this, &failed, &into](const QString& target) {
        const bool existed = confined::kindOf(into, target) == confined::Kind::Folder;
        const confined::Opened made = confined::openFolder(into, target, true);
        if (!made.ok()) {
            failed(made.problem);
            return false;
        }
        if (!existed)
            m_madeFolders.append(target);
        return true;
    };
    if (!makeFolder(to))
        return report;
    for (const QString& folder : std::as_const(folders)) {
        if (!makeFolder(to + '/' + base.relativeFilePath(folder)))
            return report;
    }
    const qint64 total = files.size();
    const std::function<bool()> stop = [this] { return cancelled(); };
    for (const QString& file : std::as_const(files)) {
        const QString target = to + '/' + base.relativeFilePath(file);
        if (cancelled()) {
            report.outcome = Outcome::cancelled();
            return report;
        }
        // A backup to restore comes from elsewhere: a link, FIFO or device in it must not hold the copy.
        const confined::Opened in = confined::openFile(fromRoot, file, confined::Access::Read);
        if (!in.ok())
            return failed(in.problem);
        const std::optional<QString> relative = into.relative(target);
        if (!relative || relative->isEmpty())
            return failed(target + QStringLiteral("：不在目标目录之中"));
        Staged staged;
        staged.root = rootIndex;
        QByteArray name;
        std::tie(staged.asideFolder, name) = splitName(*relative);
        staged.target = *relative;
        const confined::Opened folder = confined::openFolder(into, staged.asideFolder);
        if (!folder.ok())
            return failed(folder.problem);
        struct stat standing;
        if (::fstatat(folder.fd.get(), name.constData(), &standing, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(standing.st_mode))
            return failed(target + QStringLiteral("：目标处已有同名的目录、链接或特殊文件"));
        QString problem;
        const int out = createAside(folder.fd.get(), name, &staged.aside);
        if (out < 0)
            return failed(target + QStringLiteral("：") + reason());
        m_staged.push_back(staged);
        const Copied copied = copyBytes(in.fd.get(), out, stop, &problem);
        if (::close(out) != 0 && copied == Copied::Done)
            return failed(target + QStringLiteral("：") + reason());
        if (copied == Copied::Cancelled) {
            report.outcome = Outcome::cancelled();
            return report;
        }
        if (copied == Copied::Failed)
            return failed(target + QStringLiteral("：") + problem);
        ++report.files;
        if (progress)
            progress(report.files, total);
    }
    return report;
}

Outcome Copy::commit()
{
    const auto notOnDisk = [](const QString& destination) {
        return Outcome::failure(QStringLiteral("写入磁盘"),
                                destination + QStringLiteral("：无法写入磁盘：") + reason());
    };
    // One pass of the disk for every file, rather than a wait per file.
    for (const QString& destination : std::as_const(m_destinations)) {
        if (!syncFileSystem(destination))
            return notOnDisk(destination);
    }
    // Each file renamed beneath its folder, opened confined once for the files it holds.
    confined::Opened folder;
    const Staged* folderOf = nullptr;
    for (const Staged& staged : m_staged) {
        if (!folderOf || folderOf->root != staged.root || folderOf->asideFolder != staged.asideFolder) {
            folder = confined::openFolder(m_roots[staged.root], staged.asideFolder);
            folderOf = &staged;
        }
        const QByteArray name = splitName(staged.target).second;
        if (!folder.ok() ||
            ::renameat(folder.fd.get(), staged.aside.constData(), folder.fd.get(), name.constData()) != 0)
            return Outcome::failure(QStringLiteral("移入目标位置"),
                                    m_roots[staged.root].absolute(staged.target) + QStringLiteral("：") +
                                        (folder.ok() ? reason() : folder.problem));
    }
    m_committed = true;
    m_staged.clear();
    for (const QString& destination : std::as_const(m_destinations)) {
        if (!syncFileSystem(destination))
            return notOnDisk(destination);
    }
    return Outcome::done();
}

Report copyInto(const QString& source, const QString& destinationParent, const Progress& progress)
{
    Copy copy;
    Report report = copy.stage(source, destinationParent, progress);
    if (report.outcome.ok())
        report.outcome = copy.commit();
    return report;
}

} // namespace FolderCopy
