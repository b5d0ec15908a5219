#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// Every file below the program folder (and below a backup target) is opened through here: the path is
// resolved from the folder's descriptor one component at a time without following a link (openat2 with
// RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, an O_NOFOLLOW walk where the kernel lacks it), never blocking,
// and what was opened is checked with fstat: a regular file where a file is wanted, a folder where a
// folder is. A link, FIFO, device or socket met on the way is refused with a message naming it.
namespace confined {

// An owned file descriptor.
class Fd final
{
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// What stands at a path, without following a link.
enum class Kind
{
    Missing,
    File,
    Folder,
    Link,
    Special, // FIFO, device or socket
};

// A folder everything is opened beneath. The folder itself may be a link (a library moved to another
// disk): it is resolved once per process, and everything below it is opened confined.
class Root final
{
public:
    explicit Root(const QString& folder);

    const QString& path() const { return m_given; }        // cleaned absolute, as given
    const QString& resolved() const { return m_resolved; } // with the links above it followed
    // The part of path below the root ("" for the root itself): path is absolute under either form of
    // the root, or relative to it. Nothing when it lies elsewhere or climbs out with "..".
    std::optional<QString> relative(const QString& path) const;
    QString absolute(const QString& relative) const;
    // The root folder itself, opened; -1 (with errno) when it cannot be.
    int openSelf() const;

    // The program folder a path lies in, among those of the libraries this process has named.
    static std::optional<Root> libraryOf(const QString& path);
    // Makes the folder known to libraryOf.
    void registerAsLibrary() const;

private:
    QString m_given;
    QString m_resolved;
};

// The outcome of opening: a descriptor, or why there is none.
struct Opened
{
    Fd fd;
    Kind found = Kind::Missing; // when refused: what stood at the path (or at the part that failed)
    int error = 0;              // errno of the failure, 0 for a refusal of a link or special file
    QString problem;            // names the file and the reason, for the user
    qint64 size = 0;            // a regular file's size when opened by openIn
    bool ok() const { return fd.valid(); }
};

enum class Access
{
    Read,
    Append,          // an existing file, writes at its end
    Write,           // an existing file, no truncation
    CreateNew,       // a new file; fails when anything stands at the name
    ReadWriteCreate, // opened or made (the lock file)
    ReadOnlyShared,  // read only, for a shared lock on a read-only library
};

Opened openFile(const Root& root, const QString& path, Access access);
// A folder for listing, syncing or opening beneath; with create, missing folders are made.
Opened openFolder(const Root& root, const QString& path, bool create = false);
// What stands at path; size gets a regular file's size.
Kind kindOf(const Root& root, const QString& path, qint64* size = nullptr);
// What stands at name (one part, no '/') in a folder held open, not following a link; nothing when
// nothing stands there. For callers that look at many names of one folder, or at one without opening it.
struct Stat
{
    Kind kind = Kind::Missing;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
};
std::optional<Stat> statIn(int folder, const QString& name);

struct Read
{
    bool ok = false;
    bool tooLarge = false;
    Kind found = Kind::Missing;
    int error = 0;
    QByteArray bytes;
    QString problem;
};
// A regular file read whole, never past maxBytes.
Read readWhole(const Root& root, const QString& path, qint64 maxBytes);
// A regular file named in a folder held open (one part, no '/'), opened for reading without following
// a link or blocking, refused like openFile otherwise: for callers that open many files of one folder.
// shownPath names the file in a problem.
Opened openIn(int folder, const QString& name, const QString& shownPath);
// readWhole for a file named in a folder held open (one part, no '/'), its link not followed: for callers
// that read many files of one folder. shownPath names the file in a problem.
Read readIn(int folder, const QString& name, const QString& shownPath, qint64 maxBytes);
// Reads what an open descriptor holds, up to maxBytes; false when it holds more or a read fails.
bool readAll(int fd, qint64 maxBytes, QByteArray* bytes, int* error, bool* tooLarge);

// Replaces (or makes) a file as a whole: written beside it, brought to the disk, renamed over it. What
// stood at the name is replaced, never written through.
bool writeWhole(const Root& root, const QString& path, const QByteArray& bytes, QString* problem);
// Writes every byte at the descriptor's position; false with errno on a failure.
bool writeAll(int fd, const QByteArray& bytes);
// Removes a file (or a link or special file standing at its name, never what it points to).
bool removeFile(const Root& root, const QString& path, QString* problem);
// Renames within the root; the target's folder must exist.
bool rename(const Root& root, const QString& from, const QString& to, QString* problem);
// Brings a folder's entries (a rename, a removal) to the disk.
bool syncFolder(const Root& root, const QString& folder);

struct Entry
{
    QString name;
    Kind kind = Kind::Missing;
    qint64 size = 0;
};
// A folder's entries sorted by name; nothing (with problem) when the folder cannot be opened.
std::optional<QList<Entry>> list(const Root& root, const QString& folder, QString* problem = nullptr);
// list for a folder held open; shownPath names it in a problem.
std::optional<QList<Entry>> listIn(int folder, const QString& shownPath, QString* problem = nullptr);
// The names of a folder's entries of one kind, sorted; empty when the folder cannot be opened.
QStringList names(const Root& root, const QString& folder, Kind kind);
// Removes a folder with everything in it, links and special files as names only.
bool removeTree(const Root& root, const QString& folder);

// "“path”是符号链接……": why a path holding `found` was refused, or what the error number means.
QString refusal(const QString& shownPath, Kind found, int error);

} // namespace confined
