/*
 * Confines every file operation to the inside of a library folder and refuses to pass through
 * symbolic links, pipes, devices or sockets. A Root keeps the folder as given and in canonical
 * form, and turns a path into a part relative to it. The open functions resolve that part from a
 * descriptor of the root, using openat2 where the system has it and otherwise a walk that opens
 * each folder with O_NOFOLLOW. Failed openings become messages through refusal. Whole-file writes
 * go through a temporary file, fsync and rename. Root resolutions and registered libraries are
 * shared process-wide under one mutex.
 */
#include "library/ConfinedFiles.h"

#include "library/FailureText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace confined {

namespace {

// With O_NONBLOCK, opening a FIFO does not wait for a writer, so a pipe can be refused after fstat
// instead of hanging the caller. O_CLOEXEC keeps descriptors out of child processes.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
// O_DIRECTORY makes a non-folder fail with ENOTDIR, and O_NOFOLLOW makes a link fail, at each step
// of a walk.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Set once openat2 reports ENOSYS. A relaxed load is enough: a thread that misses the store only
// tries openat2 one more time.
std::atomic<bool> noOpenat2{false};

// Resolved program folders, and the folders this process named as libraries (either form -> as given).
QMutex rootsMutex;
// Maps the cleaned given path to its canonical path. It is only touched while rootsMutex is held.
QHash<QString, QString>& resolvedRoots()
{
    static QHash<QString, QString> roots;
    return roots;
}
// Maps both the given and the resolved form of each registered library to the given form, so
// either spelling finds it.
QHash<QString, QString>& libraryRoots()
{
    static QHash<QString, QString> roots;
    return roots;
}

QList<QByteArray> components(const QString& relative)
{
    QList<QByteArray> parts;
    // Empty parts (from "//") and "." are dropped, but ".." is kept so the openers can refuse it.
    // For example, "a//./b" gives ["a","b"].
    for (const QByteArray& part : QFile::encodeName(relative).split('/')) {
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    }
    return parts;
}

Kind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::File;
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISLNK(mode))
        return Kind::Link;
    return Kind::Special;
}

// The O_NOFOLLOW walk: every folder on the way opened without following a link, then the last part.
int walkBeneath(int base, const QList<QByteArray>& parts, int flags, mode_t mode)
{
    // The caller must pass at least one part. Each assignment to owned closes the previous
    // intermediate folder; base itself is never closed here.
    int current = base;
    Fd owned;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == "..") {
            // ".." is refused with EXDEV, the same error openat2 gives under RESOLVE_BENEATH, so
            // callers see one error either way.
            errno = EXDEV;
            return -1;
        }
        const int next = ::openat(current, parts[i].constData(), kFolderFlags);
        if (next < 0)
            return -1;
        owned = Fd(next);
        current = next;
    }
    if (parts.last() == "..") {
        errno = EXDEV;
        return -1;
    }
    // Only the last part gets the caller's flags. Because of O_NOFOLLOW, a link standing there
    // fails with ELOOP.
    return ::openat(current, parts.last().constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Opens parts beneath base without following any link; -1 with errno.
int openBeneath(int base, const QList<QByteArray>& parts, int flags, mode_t mode)
{
    if (parts.isEmpty())
        return ::openat(base, ".", (flags & ~(O_CREAT | O_EXCL)) | O_CLOEXEC);
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = quint64(flags | O_NOFOLLOW | O_CLOEXEC);
        // openat2 rejects a nonzero mode without O_CREAT, so the mode is passed only when
        // creating.
        how.mode = (flags & O_CREAT) ? mode : 0;
        // RESOLVE_BENEATH refuses any escape from base, whether by ".." or by an absolute target.
        // RESOLVE_NO_SYMLINKS fails on a link at any depth, not just the last part.
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const QByteArray joined = parts.join('/');
        const long fd = ::syscall(SYS_openat2, base, joined.constData(), &how, sizeof how);
        // Any result other than ENOSYS is final, including an escape or link refusal. Only ENOSYS
        // falls back, and later calls then skip openat2.
        if (fd >= 0 || errno != ENOSYS)
            return int(fd);
        noOpenat2.store(true, std::memory_order_relaxed);
    }
    return walkBeneath(base, parts, flags, mode);
}

// What stands on the way to parts: the first part that is not a folder (or is missing), how many parts
// lead to it, and its size.
struct Found
{
    Kind kind = Kind::Folder;
    qsizetype count = 0;
    qint64 size = 0;
};
Found describe(int base, const QList<QByteArray>& parts)
{
    // Example: for a/b/c where b is a link, this returns {Link, 2}. If every part is a folder, it
    // returns the kind of c with count 3. No parts gives the default: Folder, 0.
    int current = base;
    Fd owned;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        struct stat info;
        if (::fstatat(current, parts[i].constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return {Kind::Missing, i + 1, 0};
        const Kind kind = kindOfMode(info.st_mode);
        if (i + 1 == parts.size() || kind != Kind::Folder)
            return {kind, i + 1, qint64(info.st_size)};
        // Each folder on the way is reopened without following links, so the next fstatat looks
        // inside the real folder.
        const int next = ::openat(current, parts[i].constData(), kFolderFlags);
        if (next < 0)
            return {Kind::Missing, i + 1, 0};
        owned = Fd(next);
        current = next;
    }
    return {};
}

QString joinedPath(const QList<QByteArray>& parts, qsizetype count)
{
    return QFile::decodeName(parts.mid(0, count).join('/'));
}

// Fills a failed opening: a link or special file on the way is named as such, any other error by its cause.
Opened failed(const Root& root, int base, const QList<QByteArray>& parts, int error, Kind wanted)
{
    Opened result;
    result.error = error;
    // These are the errors that a link, a special file or a wrong kind on the way can cause; only
    // then is the path described.
    if (error == ELOOP || error == ENXIO || error == ENOTDIR || error == EISDIR || error == EXDEV ||
        error == EEXIST) {
        const auto [kind, count, size] = describe(base, parts);
        Q_UNUSED(size);
        // A part is named only when something other than the wanted kind stands there and it is
        // not just a folder part-way. For example, opening a/b/f when b is a link names "a/b" as a
        // link, with error 0. A file found by CreateNew (EEXIST) falls through to the errno text.
        if (kind != Kind::Missing && kind != wanted && !(kind == Kind::Folder && count < parts.size())) {
            result.found = kind;
            result.error = 0;
            result.problem = refusal(root.absolute(joinedPath(parts, count)), kind, 0);
            return result;
        }
    }
    result.problem = refusal(root.absolute(joinedPath(parts, parts.size())), Kind::Missing, error);
    return result;
}

Opened outside(const Root& root, const QString& path)
{
    Opened result;
    result.error = EXDEV;
    result.problem = QStringLiteral("“%1”不在“%2”之中，不能读写。").arg(path, root.path());
    return result;
}

Opened rootUnavailable(const Root& root)
{
    Opened result;
    // errno must still hold openSelf's failure, so nothing may run between the failed open and
    // this line.
    result.error = errno;
    result.problem = refusal(root.path(), Kind::Missing, result.error);
    return result;
}

QByteArray randomSuffix()
{
    // 62 letters; sizeof minus one leaves out the terminating NUL from the random choice.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, Qt::Uninitialized);
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}

bool removeInside(int folder)
{
    // Duplicated because closedir closes the descriptor it was given, and the caller's folder must
    // stay open.
    const int listing = ::dup(folder);
    if (listing < 0)
        return false;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return false;
    }
    QList<std::pair<QByteArray, bool>> names;
    // All names are gathered first, and nothing is removed until the listing is closed, so the
    // folder does not change under readdir.
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info;
        const bool isFolder =
            ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        names.append({name, isFolder});
    }
    ::closedir(dir);
    bool ok = true;
    for (const auto& [name, isFolder] : std::as_const(names)) {
        if (isFolder) {
            const Fd inner(::openat(folder, name.constData(), kFolderFlags));
            // ok is tested last so each entry's removal is still tried after an earlier failure.
            // The result reports whether every removal worked.
            ok = inner.valid() && removeInside(inner.get()) &&
                 ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 && ok;
        } else {
            ok = ::unlinkat(folder, name.constData(), 0) == 0 && ok;
        }
    }
    return ok;
}

// The folder holding path, opened, and the last part of path.
struct Parent
{
    Opened folder;
    QByteArray name;
    QString shown;
};
Parent parentOf(const Root& root, const QString& path)
{
    Parent parent;
    const std::optional<QString> relative = root.relative(path);
    // The root itself has no parent inside the root, so it is refused like a path outside.
    if (!relative || relative->isEmpty()) {
        parent.folder = outside(root, path);
        return parent;
    }
    const qsizetype slash = relative->lastIndexOf('/');
    parent.name = QFile::encodeName(relative->mid(slash + 1));
    parent.shown = root.absolute(*relative);
    // A name at the top level has no slash, so the parent is the root; openFolder with an empty
    // path returns the root's own descriptor.
    parent.folder = openFolder(root, slash < 0 ? QString() : relative->left(slash));
    return parent;
}

} // namespace

Fd::~Fd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Fd& Fd::operator=(Fd&& other) noexcept
{
    if (this != &other) {
        // The self check keeps a descriptor from being closed and then kept. The source is left at
        // -1, so it closes nothing.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Root::Root(const QString& folder) : m_given(QDir::cleanPath(QDir(folder).absolutePath()))
{
    QMutexLocker locker(&rootsMutex);
    const auto known = resolvedRoots().constFind(m_given);
    if (known != resolvedRoots().constEnd()) {
        m_resolved = *known;
        return;
    }
    // Resolved once: a folder that does not exist yet is resolved when it is first named again.
    const QString real = QFileInfo(m_given).canonicalFilePath();
    m_resolved = real.isEmpty() ? m_given : real;
    if (!real.isEmpty())
        resolvedRoots().insert(m_given, real);
}

std::optional<QString> Root::relative(const QString& path) const
{
    // Empty and "." both mean the root itself, given as an empty relative part.
    if (path.isEmpty())
        return QString();
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith('/')) {
        if (clean == QLatin1String("."))
            return QString();
        if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")))
            return std::nullopt;
        return clean;
    }
    for (const QString& base : {m_given, m_resolved}) {
        if (clean == base)
            return QString();
        // The base must be followed by '/', so "/data/lib2/x" is not inside "/data/lib". For
        // example, "/data/lib/a/b" gives "a/b".
        if (clean.startsWith(base) && clean.size() > base.size() && clean.at(base.size()) == '/')
            return clean.mid(base.size() + 1);
    }
    return std::nullopt;
}

QString Root::absolute(const QString& relative) const
{
    if (relative.isEmpty())
        return m_given;
    // A path that is already absolute is returned as it stands.
    return relative.startsWith('/') ? relative : m_given + '/' + relative;
}

int Root::openSelf() const
{
    // The caller owns the descriptor, which is -1 on failure. Since the resolved path is
    // canonical, O_NOFOLLOW on its last part refuses only a link made later.
    return ::open(QFile::encodeName(m_resolved).constData(), kFolderFlags);
}

std::optional<Root> Root::libraryOf(const QString& path)
{
    QString folder = QDir::cleanPath(path);
    if (!folder.startsWith('/'))
        return std::nullopt;
    QMutexLocker locker(&rootsMutex);
    // Walks up one folder at a time: "/d/lib/x" tries "/d/lib/x", then "/d/lib", then "/d". "/"
    // itself is never tried.
    for (;;) {
        const auto known = libraryRoots().constFind(folder);
        if (known != libraryRoots().constEnd()) {
            const QString given = *known;
            // Unlocked before constructing the Root, because its constructor takes the same
            // non-recursive mutex.
            locker.unlock();
            return Root(given);
        }
        const qsizetype slash = folder.lastIndexOf('/');
        if (slash <= 0)
            return std::nullopt;
        folder.truncate(slash);
    }
}

void Root::registerAsLibrary() const
{
    QMutexLocker locker(&rootsMutex);
    libraryRoots().insert(m_given, m_given);
    libraryRoots().insert(m_resolved, m_given);
}

Opened openFile(const Root& root, const QString& path, Access access)
{
    const std::optional<QString> relative = root.relative(path);
    if (!relative)
        return outside(root, path);
    const QList<QByteArray> parts = components(*relative);
    // A path naming the root itself is refused as a folder, since only files are opened here.
    if (parts.isEmpty()) {
        Opened result;
        result.found = Kind::Folder;
        result.problem = refusal(root.path(), Kind::Folder, 0);
        return result;
    }
    const Fd base(root.openSelf());
    if (!base.valid())
        return rootUnavailable(root);
    int flags = O_RDONLY;
    switch (access) {
    case Access::Read:
    // Shared read-only access opens the same way as Read.
    case Access::ReadOnlyShared:
        flags = O_RDONLY;
        break;
    case Access::Append:
        flags = O_WRONLY | O_APPEND;
        break;
    case Access::Write:
        flags = O_WRONLY;
        break;
    case Access::CreateNew:
        flags = O_WRONLY | O_CREAT | O_EXCL;
        break;
    case Access::ReadWriteCreate:
        flags = O_RDWR | O_CREAT;
        break;
    }
    // The mode 0644 matters only when O_CREAT creates the file.
    const int fd = openBeneath(base.get(), parts, flags | kOpenFlags, 0644);
    if (fd < 0)
        return failed(root, base.get(), parts, errno, Kind::File);
    Opened result;
    result.fd = Fd(fd);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        result.error = errno;
        result.problem = refusal(root.absolute(*relative), Kind::Missing, result.error);
        result.fd = Fd();
        return result;
    }
    // A FIFO opens successfully because of O_NONBLOCK, so this descriptor check is where pipes,
    // devices and sockets are refused; resetting fd closes them.
    if (!S_ISREG(info.st_mode)) {
        result.found = kindOfMode(info.st_mode);
        result.problem = refusal(root.absolute(*relative), result.found, 0);
        result.fd = Fd();
        return result;
    }
    result.found = Kind::File;
    return result;
}

Opened openFolder(const Root& root, const QString& path, bool create)
{
    const std::optional<QString> relative = root.relative(path);
    if (!relative)
        return outside(root, path);
    const QList<QByteArray> parts = components(*relative);
    Fd base(root.openSelf());
    if (!base.valid())
        return rootUnavailable(root);
    Opened result;
    if (parts.isEmpty()) {
        result.found = Kind::Folder;
        result.fd = std::move(base);
        return result;
    }
    int fd = openBeneath(base.get(), parts, O_RDONLY | O_DIRECTORY, 0);
    // Folders are created only when a part is missing, not when a link or file is in the way.
    if (fd < 0 && errno == ENOENT && create) {
        int current = base.get();
        Fd owned;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (parts[i] == "..") {
                errno = EXDEV;
                break;
            }
            // An existing folder is accepted. The openat that follows still refuses a link or file
            // standing at that name.
            if (::mkdirat(current, parts[i].constData(), 0755) != 0 && errno != EEXIST)
                break;
            const int next = ::openat(current, parts[i].constData(), kFolderFlags);
            if (next < 0)
                break;
            owned = Fd(next);
            current = next;
            if (i + 1 == parts.size())
                fd = ::dup(next);
        }
    }
    if (fd < 0)
        return failed(root, base.get(), parts, errno, Kind::Folder);
    result.fd = Fd(fd);
    result.found = Kind::Folder;
    return result;
}

std::optional<Stat> statIn(int folder, const QString& name)
{
    struct stat info;
    if (::fstatat(folder, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    // Example: 3 s plus 5 ns gives 3000000005.
    const auto ns = [](const timespec& at) { return qint64(at.tv_sec) * 1000000000 + at.tv_nsec; };
    return Stat{kindOfMode(info.st_mode), qint64(info.st_size), ns(info.st_mtim), ns(info.st_ctim),
                quint64(info.st_ino)};
}

Kind kindOf(const Root& root, const QString& path, qint64* size)
{
    const std::optional<QString> relative = root.relative(path);
    if (!relative)
        return Kind::Missing;
    const QList<QByteArray> parts = components(*relative);
    const Fd base(root.openSelf());
    if (!base.valid())
        return Kind::Missing;
    if (parts.isEmpty())
        return Kind::Folder;
    const Found found = describe(base.get(), parts);
    // A file part-way along the path means nothing can exist below it. A missing folder part-way
    // is already Missing, and a link part-way stays Link.
    if (found.count < parts.size() && found.kind == Kind::File)
        return Kind::Missing; // a file where a folder belongs: nothing can stand below it
    if (size && found.kind == Kind::File)
        *size = found.size;
    return found.kind;
}

namespace {

// readAll once the descriptor's size is known.
bool readAllSized(int fd, qint64 size, qint64 maxBytes, QByteArray* bytes, int* error, bool* tooLarge)
{
    *tooLarge = false;
    // The size from fstat is checked first, so a file that is known to be too large is never read.
    if (size > maxBytes) {
        *tooLarge = true;
        return false;
    }
    // Bounded even so: the file may grow while it is read.
    QByteArray buffer(qsizetype(size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == buffer.size()) {
            if (got > maxBytes)
                break;
            // Example: size 10 and limit 100 give an 11-byte buffer. If the file grew, the buffer
            // is resized to min(101, 4118) = 101, and reading 101 bytes stops the loop as too
            // large.
            buffer.resize(qsizetype(std::min<qint64>(maxBytes + 1, got * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, buffer.data() + got, size_t(buffer.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes) {
        *tooLarge = true;
        return false;
    }
    buffer.truncate(qsizetype(got));
    *bytes = std::move(buffer);
    return true;
}

} // namespace

bool readAll(int fd, qint64 maxBytes, QByteArray* bytes, int* error, bool* tooLarge)
{
    *tooLarge = false;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        *error = errno;
        return false;
    }
    return readAllSized(fd, qint64(info.st_size), maxBytes, bytes, error, tooLarge);
}

Read readWhole(const Root& root, const QString& path, qint64 maxBytes)
{
    Read result;
    Opened file = openFile(root, path, Access::Read);
    if (!file.ok()) {
        result.found = file.found;
        result.error = file.error;
        result.problem = file.problem;
        return result;
    }
    result.found = Kind::File;
    if (!readAll(file.fd.get(), maxBytes, &result.bytes, &result.error, &result.tooLarge)) {
        // The message shows the absolute form when the path is inside the root, and the path as
        // passed otherwise.
        const QString shown = root.absolute(root.relative(path).value_or(path));
        result.problem = result.tooLarge
                             ? QStringLiteral("“%1”过大（超过%2字节），不能读取。").arg(shown).arg(maxBytes)
                             : refusal(shown, Kind::Missing, result.error);
        return result;
    }
    result.ok = true;
    return result;
}

Opened openIn(int folder, const QString& name, const QString& shownPath)
{
    Opened result;
    const QByteArray encoded = QFile::encodeName(name);
    // This opens one name directly inside an already open folder, with no walk. O_NOFOLLOW makes a
    // link fail.
    result.fd = Fd(::openat(folder, encoded.constData(), O_RDONLY | O_NOFOLLOW | kOpenFlags));
    if (!result.fd.valid()) {
        result.error = errno;
        struct stat info;
        // A link or special file standing at the name is named as such, as openFile names it.
        if ((result.error == ELOOP || result.error == ENXIO || result.error == EISDIR) &&
            ::fstatat(folder, encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            kindOfMode(info.st_mode) != Kind::File) {
            result.found = kindOfMode(info.st_mode);
            result.error = 0;
        }
        result.problem = refusal(shownPath, result.found, result.error);
        return result;
    }
    struct stat info;
    if (::fstat(result.fd.get(), &info) != 0) {
        result.error = errno;
        result.problem = refusal(shownPath, Kind::Missing, result.error);
        result.fd = Fd();
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.found = kindOfMode(info.st_mode);
        result.problem = refusal(shownPath, result.found, 0);
        result.fd = Fd();
        return result;
    }
    result.found = Kind::File;
    // The size is kept so readIn can check the limit without another fstat.
    result.size = qint64(info.st_size);
    return result;
}

Read readIn(int folder, const QString& name, const QString& shownPath, qint64 maxBytes)
{
    Read result;
    const Opened file = openIn(folder, name, shownPath);
    result.found = file.found;
    if (!file.ok()) {
        result.error = file.error;
        result.problem = file.problem;
        return result;
    }
    if (!readAllSized(file.fd.get(), file.size, maxBytes, &result.bytes, &result.error, &result.tooLarge)) {
        result.problem =
            result.tooLarge
                ? QStringLiteral("“%1”过大（超过%2字节），不能读取。").arg(shownPath).arg(maxBytes)
                : refusal(shownPath, Kind::Missing, result.error);
        return result;
    }
    result.ok = true;
    return result;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes is reported as ENOSPC, so the caller always has an errno to
            // show.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

bool writeWhole(const Root& root, const QString& path, const QByteArray& bytes, QString* problem)
{
    Parent parent = parentOf(root, path);
    if (!parent.folder.ok()) {
        if (problem)
            *problem = parent.folder.problem;
        return false;
    }
    const int folder = parent.folder.fd.get();
    struct stat target;
    const bool exists = ::fstatat(folder, parent.name.constData(), &target, AT_SYMLINK_NOFOLLOW) == 0;
    // A link, folder or special file at the target is refused, so rename never replaces it.
    if (exists && !S_ISREG(target.st_mode)) {
        if (problem)
            *problem = refusal(parent.shown, kindOfMode(target.st_mode), 0);
        return false;
    }
    QByteArray temporary;
    Fd fd;
    // Up to 100 random names are tried, retrying only when the name exists. O_EXCL with O_NOFOLLOW
    // ensures a new regular file is created, never an existing file or a link.
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        temporary = parent.name + '.' + randomSuffix();
        fd = Fd(::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags,
                         0644));
        if (!fd.valid() && errno != EEXIST)
            break;
    }
    if (!fd.valid()) {
        if (problem)
            *problem = refusal(parent.shown, Kind::Missing, errno);
        return false;
    }
    // An existing file keeps its permission bits after the replacement.
    if (exists)
        ::fchmod(fd.get(), target.st_mode & 07777);
    bool ok = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    int error = errno;
    fd = Fd();
    // The descriptor is closed after fsync and before the rename. Readers see either the old file
    // or the new one whole, never a part.
    ok = ok && ::renameat(folder, temporary.constData(), folder, parent.name.constData()) == 0;
    if (!ok) {
        error = errno;
        ::unlinkat(folder, temporary.constData(), 0);
        if (problem)
            *problem = refusal(parent.shown, Kind::Missing, error);
        return false;
    }
    ::fsync(folder);
    return true;
}

bool removeFile(const Root& root, const QString& path, QString* problem)
{
    Parent parent = parentOf(root, path);
    if (!parent.folder.ok()) {
        if (problem)
            *problem = parent.folder.problem;
        // A missing parent folder counts as success, because the file cannot exist either; problem
        // may still be set.
        return parent.folder.error == ENOENT;
    }
    // A file that is already gone also counts as removed.
    if (::unlinkat(parent.folder.fd.get(), parent.name.constData(), 0) != 0 && errno != ENOENT) {
        if (problem)
            *problem = refusal(parent.shown, Kind::Missing, errno);
        return false;
    }
    ::fsync(parent.folder.fd.get());
    return true;
}

bool rename(const Root& root, const QString& from, const QString& to, QString* problem)
{
    Parent source = parentOf(root, from);
    Parent target = parentOf(root, to);
    for (const Parent* parent : {&source, &target}) {
        if (!parent->folder.ok()) {
            if (problem)
                *problem = parent->folder.problem;
            return false;
        }
    }
    // Both parents are opened confined. The fsyncs make the new name and the removed old name
    // durable.
    if (::renameat(source.folder.fd.get(), source.name.constData(), target.folder.fd.get(),
                   target.name.constData()) != 0) {
        if (problem)
            *problem = refusal(source.shown, Kind::Missing, errno);
        return false;
    }
    ::fsync(target.folder.fd.get());
    ::fsync(source.folder.fd.get());
    return true;
}

bool syncFolder(const Root& root, const QString& folder)
{
    const Opened opened = openFolder(root, folder);
    return opened.ok() && ::fsync(opened.fd.get()) == 0;
}

namespace {

// A folder held open, listed and sorted by name; nothing (with errno) when it cannot be read.
std::optional<QList<Entry>> listOpen(int folder, int* error)
{
    const int listing = ::dup(folder);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        *error = errno;
        if (listing >= 0)
            ::close(listing);
        return std::nullopt;
    }
    ::rewinddir(dir);
    QList<Entry> entries;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        Kind kind = Kind::Special;
        switch (entry->d_type) {
        case DT_REG:
            kind = Kind::File;
            break;
        case DT_DIR:
            kind = Kind::Folder;
            break;
        case DT_LNK:
            kind = Kind::Link;
            break;
        // Some file systems leave d_type unset, so the entry is checked with fstatat; if that
        // fails, it counts as Missing.
        case DT_UNKNOWN: {
            struct stat info;
            kind = ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                       ? kindOfMode(info.st_mode)
                       : Kind::Missing;
            break;
        }
        default:
            break;
        }
        entries.append({QFile::decodeName(name), kind});
    }
    ::closedir(dir);
    // Sorted by name, comparing QString values, so listings come back in the same order on every
    // call.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

} // namespace

std::optional<QList<Entry>> list(const Root& root, const QString& folder, QString* problem)
{
    Opened opened = openFolder(root, folder);
    if (!opened.ok()) {
        if (problem)
            *problem = opened.problem;
        return std::nullopt;
    }
    int error = 0;
    std::optional<QList<Entry>> entries = listOpen(opened.fd.get(), &error);
    if (!entries && problem)
        *problem = refusal(root.absolute(root.relative(folder).value_or(folder)), Kind::Missing, error);
    return entries;
}

std::optional<QList<Entry>> listIn(int folder, const QString& shownPath, QString* problem)
{
    int error = 0;
    std::optional<QList<Entry>> entries = listOpen(folder, &error);
    if (!entries && problem)
        *problem = refusal(shownPath, Kind::Missing, error);
    return entries;
}

QStringList names(const Root& root, const QString& folder, Kind kind)
{
    QStringList found;
    // A folder that cannot be listed gives an empty list, with no message.
    for (const Entry& entry : list(root, folder).value_or(QList<Entry>())) {
        if (entry.kind == kind)
            found.append(entry.name);
    }
    return found;
}

bool removeTree(const Root& root, const QString& folder)
{
    Parent parent = parentOf(root, folder);
    if (!parent.folder.ok())
        return false;
    // Opened with O_NOFOLLOW and O_DIRECTORY, so a link or file at the name fails and nothing
    // outside is removed. A missing folder counts as removed.
    const Fd inner(::openat(parent.folder.fd.get(), parent.name.constData(), kFolderFlags));
    if (!inner.valid())
        return errno == ENOENT;
    return removeInside(inner.get()) &&
           ::unlinkat(parent.folder.fd.get(), parent.name.constData(), AT_REMOVEDIR) == 0;
}

QString refusal(const QString& shownPath, Kind found, int error)
{
    switch (found) {
    case Kind::Link:
        return QStringLiteral("“%1”是符号链接，本程序不经链接读写信息库的文件。").arg(shownPath);
    case Kind::Special:
        return QStringLiteral("“%1”不是普通文件（是管道、设备或套接字），不能读写。").arg(shownPath);
    case Kind::Folder:
        return QStringLiteral("“%1”是文件夹，不是文件。").arg(shownPath);
    case Kind::File:
        return QStringLiteral("“%1”是文件，不是文件夹。").arg(shownPath);
    case Kind::Missing:
        // Missing means the message comes from errno instead of from a kind. The File case serves
        // callers that wanted a folder.
        break;
    }
    return QStringLiteral("“%1”：").arg(shownPath) + failure::ofErrno(error);
}

} // namespace confined
