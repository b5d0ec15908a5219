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

// A name beside `name` that no other writer picked, for a new folder or file written aside.
QByteArray asideName(const QByteArray& name)
{
    return name + ".jcxh-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// A new file beside its target that no other writer picked: O_EXCL on a random name, made beneath the
// target's folder without following a link.
int createAside(int folder, const QByteArray& name, QByteArray* aside)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *aside = asideName(name);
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

QString joined(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : folder + '/' + name;
}

// Renames a folder without replacing anything that stands at its new name.
bool renameNoReplace(int folder, const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: the name is looked at first.
    struct stat standing;
    if (::fstatat(folder, to.constData(), &standing, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(folder, from.constData(), folder, to.constData()) == 0;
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
                             joined(staged.asideFolder, QFile::decodeName(staged.aside)), nullptr);
    m_staged.clear();
    for (const Built& built : m_built)
        confined::removeTree(m_roots[built.root], QFile::decodeName(built.aside));
    m_built.clear();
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
    const QString name = sourceInfo.fileName();
    const QString to = parent.canonicalPath() + '/' + name;
    if (inside(to, from) || inside(from, to))
        return refused(QStringLiteral("不能把目录复制到它自身之中：") + source);
    // Both sides are opened beneath their folders: a link standing anywhere at the destination (or
    // appearing in the source) is refused, never followed.
    m_roots.emplace_back(parent.canonicalPath());
    const std::size_t rootIndex = m_roots.size() - 1;
    const confined::Root into = m_roots.back();
    const confined::Root fromRoot(from);

    // Every folder of the source, each before the folders in it, with its files: counted first, so that
    // a large library shows how far the copy has come.
    struct SourceFolder
    {
        QString relative;
        QStringList files;
    };
    std::vector<SourceFolder> folders{{QString(), {}}};
    qint64 total = 0;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        QString problem;
        const std::optional<QList<confined::Entry>> entries =
            confined::list(fromRoot, folders[i].relative, &problem);
        if (!entries)
            return failed(problem);
        for (const confined::Entry& entry : *entries) {
            const QString relative = joined(folders[i].relative, entry.name);
            if (entry.kind == confined::Kind::Folder) {
                folders.push_back({relative, {}});
            } else if (entry.kind == confined::Kind::File) {
                folders[i].files.append(entry.name);
                ++total;
            } else {
                report.leftOut.append(name + '/' + relative);
            }
        }
    }

    // A folder new at the destination is built whole aside and renamed into place at commit: one name
    // to bring to the disk rather than one per file.
    QString top = name;
    const confined::Kind standing = confined::kindOf(into, name);
    const bool fresh = standing == confined::Kind::Missing;
    if (fresh) {
        const confined::Fd parentFolder(into.openSelf());
        if (!parentFolder.valid())
            return failed(destinationParent + QStringLiteral("：") + reason());
        Built built{rootIndex, {}, QFile::encodeName(name)};
        for (int attempt = 0;; ++attempt) {
            built.aside = asideName(built.target);
            if (::mkdirat(parentFolder.get(), built.aside.constData(), 0755) == 0)
                break;
            if (errno != EEXIST || attempt == 100)
                return failed(to + QStringLiteral("：") + reason());
        }
        m_built.push_back(built);
        top = QFile::decodeName(built.aside);
    } else if (standing != confined::Kind::Folder) {
        return failed(to + QStringLiteral("：目标处已有同名的文件、链接或特殊文件"));
    }

    const std::function<bool()> stop = [this] { return cancelled(); };
    for (const SourceFolder& folder : folders) {
        const QString target = joined(top, folder.relative);
        const bool existed = !fresh && confined::kindOf(into, target) == confined::Kind::Folder;
        const confined::Opened out = confined::openFolder(into, target, true);
        if (!out.ok())
            return failed(out.problem);
        if (!fresh && !existed)
            m_madeFolders.append(into.absolute(target));
        const confined::Opened in = confined::openFolder(fromRoot, folder.relative);
        if (!in.ok())
            return failed(in.problem);
        for (const QString& file : folder.files) {
            if (cancelled()) {
                report.outcome = Outcome::cancelled();
                return report;
            }
            const QString shown = joined(to, joined(folder.relative, file));
            const QByteArray fileName = QFile::encodeName(file);
            // A backup to restore comes from elsewhere: a link, FIFO or device in it must not hold the copy.
            const confined::Opened input =
                confined::openIn(in.fd.get(), file, joined(from, joined(folder.relative, file)));
            if (!input.ok())
                return failed(input.problem);
            int output = -1;
            if (fresh) {
                output = ::openat(out.fd.get(), fileName.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            } else {
                struct stat standingFile;
                if (::fstatat(out.fd.get(), fileName.constData(), &standingFile, AT_SYMLINK_NOFOLLOW) == 0 &&
                    !S_ISREG(standingFile.st_mode))
                    return failed(shown + QStringLiteral("：目标处已有同名的目录、链接或特殊文件"));
                Staged staged{rootIndex, target, {}, joined(target, file)};
                output = createAside(out.fd.get(), fileName, &staged.aside);
                if (output >= 0)
                    m_staged.push_back(staged);
            }
            if (output < 0)
                return failed(shown + QStringLiteral("：") + reason());
            QString problem;
            const Copied copied = copyBytes(input.fd.get(), output, stop, &problem);
            if (::close(output) != 0 && copied == Copied::Done)
                return failed(shown + QStringLiteral("：") + reason());
            if (copied == Copied::Cancelled) {
                report.outcome = Outcome::cancelled();
                return report;
            }
            if (copied == Copied::Failed)
                return failed(shown + QStringLiteral("：") + problem);
            ++report.files;
            if (progress)
                progress(report.files, total);
        }
    }
    return report;
}

Outcome Copy::commit()
{
    const auto notOnDisk = [](const QString& destination) {
        return Outcome::failure(QStringLiteral("写入磁盘"),
                                destination + QStringLiteral("：无法写入磁盘：") + reason());
    };
    QStringList destinations;
    for (const confined::Root& root : m_roots) {
        if (!destinations.contains(root.path()))
            destinations.append(root.path());
    }
    // One pass of the disk for every file, rather than a wait per file.
    for (const QString& destination : std::as_const(destinations)) {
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
    // Each new folder renamed whole, never over anything that appeared at its name meanwhile.
    for (const Built& built : m_built) {
        const confined::Root& root = m_roots[built.root];
        const confined::Fd parent(root.openSelf());
        if (!parent.valid() || !renameNoReplace(parent.get(), built.aside, built.target))
            return Outcome::failure(QStringLiteral("移入目标位置"),
                                    root.absolute(QFile::decodeName(built.target)) + QStringLiteral("：") +
                                        reason());
    }
    const bool renamedFiles = !m_staged.empty();
    m_committed = true;
    m_staged.clear();
    m_built.clear();
    // The new names down too: the whole file system after file renames, only the folders renamed into.
    for (const QString& destination : std::as_const(destinations)) {
        if (renamedFiles ? !syncFileSystem(destination)
                         : !confined::syncFolder(confined::Root(destination), QString()))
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
