#include "search/SearchEngine.h"

#include "library/CardStorage.h"
#include "library/ConfinedFiles.h"
#include "library/FailureText.h"
#include "library/GbText.h"
#include "search/CardScanner.h"

#include <QFile>
#include <QHash>
#include <atomic>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Whether text starts with prefix, ASCII letters in either case; every other byte as it is.
bool sameAsciiFolded(const char* text, const QByteArray& prefix)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    }
    return true;
}

// Files read ahead of the placement: bounds the hits held in memory.
constexpr size_t kReadAhead = 64;

struct ScanFile
{
    int folder = -1; // descriptor of the year folder, opened once for all its files
    QByteArray name; // host encoding
    int key = 0;
};

struct FileResult
{
    std::vector<QByteArray> hits;
    QString problem; // why the file could not be read
    bool done = false;
};

int utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 1;
}

// A link is never followed: only what is a regular file itself is a card file.
bool isRegularFile(int dirFd, const dirent* entry)
{
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    return fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

// Reads a whole file with one read into a buffer reused by the thread; -1 (with errno) when it cannot be
// read: ENXIO for what is no regular file, EFBIG for a file over the read limit.
qsizetype readWhole(int folder, const QByteArray& name, std::vector<char>& buffer)
{
    // Never waits on a FIFO planted among the card files, never follows a link; only regular files are
    // read below.
    const int fd =
        ::openat(folder, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    qsizetype got = -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        errno = ENXIO;
    } else if (info.st_size > CardStorage::kCardFileReadLimit) {
        errno = EFBIG;
    } else {
        // The buffer only grows, so it is never filled with zeros again for the next file.
        if (buffer.size() < size_t(info.st_size))
            buffer.resize(size_t(info.st_size));
        got = 0;
        while (got < info.st_size) {
            const ssize_t n = ::read(fd, buffer.data() + got, size_t(info.st_size - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                got = -1;
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return got;
}

FileResult scanFile(const ScanFile& file, const CardScanner& scanner)
{
    thread_local std::vector<char> buffer;
    FileResult result;
    const qsizetype size = readWhole(file.folder, file.name, buffer);
    if (size < 0) {
        const int error = errno;
        const QString name = QFile::decodeName(file.name);
        result.problem = error == ENXIO || error == ELOOP
                             ? name + QStringLiteral("”不是普通文件（链接、管道或设备），未读取。")
                         : error == EFBIG ? name + QStringLiteral("”过大，未读取。")
                                          : name + QStringLiteral("”未能读取：") + failure::ofErrno(error);
        return result;
    }
    scanner.scan(buffer.data(), size, [&](const char* begin, const char* end) {
        result.hits.push_back(CardScanner::hitText(begin, end));
        return true;
    });
    return result;
}

struct FolderDescriptors : std::vector<int>
{
    FolderDescriptors() = default;
    FolderDescriptors(const FolderDescriptors&) = delete;
    FolderDescriptors& operator=(const FolderDescriptors&) = delete;
    ~FolderDescriptors()
    {
        for (const int fd : *this)
            ::close(fd);
    }
};

// Hands the file results to the placement in file order while workers read ahead.
class OrderedScan final
{
public:
    OrderedScan(const std::vector<ScanFile>& files, const CardScanner& scanner, int threads)
        : m_files(files), m_scanner(scanner), m_results(files.size())
    {
        // The calling thread scans too, so threads - 1 workers keep that many threads busy.
        if (threads > 1) {
            for (int i = 1; i < threads; ++i)
                m_workers.emplace_back([this] { work(); });
        }
    }
    ~OrderedScan()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_room.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }
    OrderedScan(const OrderedScan&) = delete;
    OrderedScan& operator=(const OrderedScan&) = delete;

    // The result of file i; files are taken in order, each once. While file i is not ready the caller
    // scans the next unclaimed file itself.
    FileResult take(size_t i)
    {
        if (m_workers.empty())
            return scanFile(m_files[i], m_scanner);
        std::unique_lock lock(m_mutex);
        while (!m_results[i].done) {
            if (m_next < m_files.size() && m_next < m_taken + kReadAhead) {
                const size_t j = m_next++;
                lock.unlock();
                FileResult result = scanFile(m_files[j], m_scanner);
                result.done = true;
                lock.lock();
                m_results[j] = std::move(result);
                continue;
            }
            m_waitingFor = i;
            m_ready.wait(lock, [&] { return m_results[i].done; });
            m_waitingFor = SIZE_MAX;
        }
        FileResult result = std::move(m_results[i]);
        m_results[i] = FileResult();
        m_taken = i + 1;
        const bool wake = m_workersWaiting > 0;
        lock.unlock();
        // Wake-ups only for a thread that waits: a handoff per file costs more than scanning it.
        if (wake)
            m_room.notify_all();
        return result;
    }

private:
    void work()
    {
        for (;;) {
            size_t i = 0;
            {
                std::unique_lock lock(m_mutex);
                ++m_workersWaiting;
                m_room.wait(lock, [&] {
                    return m_stop || m_next >= m_files.size() || m_next < m_taken + kReadAhead;
                });
                --m_workersWaiting;
                if (m_stop || m_next >= m_files.size())
                    return;
                i = m_next++;
            }
            FileResult result = scanFile(m_files[i], m_scanner);
            result.done = true;
            bool wake = false;
            {
                std::lock_guard lock(m_mutex);
                m_results[i] = std::move(result);
                wake = m_waitingFor == i;
            }
            if (wake)
                m_ready.notify_one();
        }
    }

    const std::vector<ScanFile>& m_files;
    const CardScanner& m_scanner;
    std::vector<FileResult> m_results;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_ready; // the placement waits for file m_waitingFor
    std::condition_variable m_room;  // workers wait for the read-ahead window
    size_t m_waitingFor = SIZE_MAX;
    int m_workersWaiting = 0;
    size_t m_next = 0;
    size_t m_taken = 0;
    bool m_stop = false;
};

} // namespace

SearchEngine::SearchEngine(InfoLibrary library, int threads)
    : m_library(std::move(library)), m_threads(threads)
{
}

QList<QByteArray> SearchEngine::listCardFiles(const QString& folder, const QByteArray& region)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const QList<QByteArray> names = listCardFiles(fd, region);
    ::close(fd);
    return names;
}

QList<QByteArray> SearchEngine::listCardFiles(int folder, const QByteArray& region,
                                              QList<QByteArray>* notRegular)
{
    QList<QByteArray> names;
    const int listing = ::dup(folder);
    DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    // The copy shares its position with the folder's descriptor, which an earlier listing left at the end.
    rewinddir(dir);
    const QByteArray prefix = QFile::encodeName(gb::decode(region));
    static const QByteArray suffix(".txt");
    while (const dirent* entry = readdir(dir)) {
        const QByteArray name = QByteArray::fromRawData(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        if (!name.endsWith(suffix))
            continue;
        if (!region.isEmpty()) {
            // "?" + region + "*.txt": one character, the region as a prefix of the rest, then ".txt".
            const int first = utf8Length(static_cast<unsigned char>(name[0]));
            // ASCII letters match in either case, as keywords do.
            if (name.size() < first + prefix.size() + suffix.size() ||
                !sameAsciiFolded(name.constData() + first, prefix))
                continue;
        }
        if (isRegularFile(dirfd(dir), entry))
            names.append(QByteArray(entry->d_name));
        else if (notRegular)
            notRegular->append(QByteArray(entry->d_name));
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool SearchEngine::run(const SearchRequest& request, ResultPages& pages, SearchProgress& progress,
                       QStringList* skipped, const std::atomic<bool>* stop) const
{
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    const int keyCount = int(request.categoryKeys.size());
    progress.start();
    const CardScanner scanner(request.keyword1, request.keyword2);

    // The scope in walk order: keys, then year items, then region items, then the sorted listing.
    std::vector<ScanFile> files;
    FolderDescriptors folders;
    QHash<int, QString> folderPaths;
    if (!scanner.matchesNothing()) {
        QHash<QString, QList<QByteArray>> listings;
        QHash<QString, int> folderFds;
        for (int key = 0; key < keyCount && !stopped(); ++key) {
            for (const QByteArray& year : request.yearItems) {
                const QString folder = m_library.cardFolder(request.categoryKeys[key], year);
                auto fd = folderFds.constFind(folder);
                if (fd == folderFds.constEnd()) {
                    // A year or category folder that is a link or no folder is skipped and named.
                    confined::Opened opened = confined::openFolder(m_library.files(), folder);
                    int descriptor = -1;
                    if (opened.ok()) {
                        descriptor = ::dup(opened.fd.get());
                        folders.push_back(descriptor);
                        folderPaths.insert(descriptor, folder);
                    } else if (skipped &&
                               (opened.found != confined::Kind::Missing || opened.error != ENOENT)) {
                        skipped->append(opened.problem);
                    }
                    fd = folderFds.insert(folder, descriptor);
                }
                if (*fd < 0)
                    continue;
                const QList<QByteArray> regions =
                    request.regionItems.isEmpty() ? QList<QByteArray>{QByteArray()} : request.regionItems;
                for (const QByteArray& region : regions) {
                    const QString cacheKey = folder + QChar(0) + gb::decode(region);
                    auto listing = listings.constFind(cacheKey);
                    if (listing == listings.constEnd()) {
                        QList<QByteArray> notRegular;
                        listing = listings.insert(cacheKey, listCardFiles(*fd, region, &notRegular));
                        if (skipped) {
                            for (const QByteArray& name : std::as_const(notRegular))
                                skipped->append(confined::refusal(
                                    folder + '/' + QFile::decodeName(name),
                                    confined::kindOf(m_library.files(),
                                                     folder + '/' + QFile::decodeName(name)),
                                    0));
                        }
                    }
                    for (const QByteArray& name : *listing)
                        files.push_back({*fd, name, key});
                }
            }
        }
    }

    // A stop while listing leaves the scope short: nothing of it is scanned.
    bool halted = stopped();
    if (halted)
        files.clear();
    progress.setScope(qsizetype(files.size()));
    const bool both = request.bothKeywords();
    OrderedScan scan(files, scanner, m_threads);
    size_t next = 0;
    bool ended = false;
    for (int key = 0; key < keyCount && !ended && !halted; ++key) {
        // Multi mode looks at page 9 once before each category; single mode after every hit.
        if (request.multi && pages.endsSearch())
            break;
        for (; next < files.size() && files[next].key == key && !ended; ++next) {
            if (stopped()) {
                halted = true;
                break;
            }
            const FileResult result = scan.take(next);
            progress.fileScanned();
            if (skipped && !result.problem.isEmpty())
                skipped->append(QStringLiteral("“") + folderPaths.value(files[next].folder) + '/' +
                                result.problem);
            for (const QByteArray& hit : result.hits) {
                pages.place(hit, both);
                // Every file ends with a piece after its last mark, so the record after a hit that
                // passes the ninth-page limit always comes, and with it the end of a single-mode search.
                if (!request.multi && pages.endsSearch()) {
                    ended = true;
                    break;
                }
            }
        }
    }
    if (halted) {
        pages.stop();
        return false;
    }
    pages.finish(request.yearItems, request.regionItems);
    progress.finish();
    return true;
}
