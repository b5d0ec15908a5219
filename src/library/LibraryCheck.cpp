#include "library/LibraryCheck.h"

#include "library/CardFormat.h"
#include "library/CardStorage.h"
#include "library/ConfinedFiles.h"
#include "library/GbText.h"
#include "library/IndexEntry.h"
#include "library/LibraryLock.h"
#include "library/RecordStore.h"
#include "library/WriteIntent.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace LibraryCheck {

namespace {

struct CardKey
{
    QString file; // relative to 信息库
    QByteArray number;
    QByteArray title;
    bool operator==(const CardKey&) const = default;
};
size_t qHash(const CardKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.file, key.number, key.title);
}

// A card as one folder's entries and cards are matched: which of the folder's card files, with views of
// its number and title into the texts and entries the folder's read holds.
struct FolderCard
{
    int file = -1;
    QByteArrayView number;
    QByteArrayView title;
    bool operator==(const FolderCard&) const = default;
};
size_t qHash(const FolderCard& card, size_t seed = 0)
{
    return qHashMulti(seed, card.file, card.number, card.title);
}

// What check keeps of one index database while it judges the card folder of the same category and year.
struct IndexInfo
{
    QString path;
    int ordinal = 0; // place in the order the databases are listed (year, then name)
    bool readable = false;
    QSet<qint64> numbers; // kept only while a repair may give numbers
    qint64 largest = 0;
};

// An index entry whose card lies outside the card folder of its own database: judged at the end.
struct ForeignEntry
{
    CardKey card;
    QString database;
    int ordinal = 0;
    int row = 0;
};

struct UnindexedCard
{
    QString file; // host path
    int record = 0;
    QList<QByteArray> fields;
};

// What reading one index database found, before any of it is judged.
struct IndexRead
{
    QString damage;      // why it cannot be used: not opened, failing its check, or of the wrong shape
    QString readProblem; // why its read stopped part-way
    struct Entry
    {
        CardKey card;
        qint64 number = 0;
        bool local = false; // its card lies in the database's own card folder
        int file = -1;      // that card file's place among the folder's card files, when it is one
        bool found = false; // that card is among the folder's cards
    };
    QList<Entry> entries; // its entries that are not blank, in record order
};

// What reading one card file found, before any of it is judged.
struct CardFileRead
{
    QString path;     // host path
    QString cardPath; // relative to 信息库
    bool readable = false;
    QString problem; // why it could not be read
    int cards = 0;
    qsizetype tailStart = 0; // where the bytes after its last whole record start
    qsizetype size = 0;
    bool torn = false; // those bytes are more than blank
    struct Unindexed
    {
        int record = 0;
        QByteArray number;
        CardRecordSpan span;
    };
    QList<Unindexed> unindexed; // its whole cards that no entry of the folder's database names
    QByteArray text;            // kept only for a repair
};

// One category and year: its index database and its card folder as read, judged in folder order.
struct FolderJob
{
    QString keyAndYear;
    bool hasCardFolder = false;
    QString indexPath; // empty when the folder has no index database
};
struct FolderRead
{
    IndexRead index;
    QList<confined::Entry> listed; // the card folder's files and folders named like card files
    QList<CardFileRead> files;
};

// The part of a stored card path after "信息库", with "/" between the parts, whatever folder or
// separator it was stored with.
QString cardPathPart(const QByteArray& storedPath)
{
    QString path = gb::decode(storedPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString root = QStringLiteral("/信息库/");
    const qsizetype at = path.lastIndexOf(root);
    return at < 0 ? QString() : path.mid(at + root.size());
}

// Whether an entry holds nothing but spaces (a freed record), without copying it.
bool isBlank(const QByteArray& entry)
{
    for (qsizetype pos = 0; pos < entry.size();) {
        int length = 1;
        if (!gb::isSpaceAt(entry, pos, &length))
            return false;
        pos += length;
    }
    return true;
}

// Whether text is UTF-8 that decodes character by character without a byte order mark: then each part
// of an entry converts to the same bytes alone as within the whole entry.
bool isPlainUtf8(QByteArrayView text)
{
    if (!text.isValidUtf8())
        return false;
    // A byte order mark starts with EF, which few characters of a library's text start with.
    const char* data = text.data();
    for (qsizetype from = 0; from + 2 < text.size();) {
        const void* hit = memchr(data + from, 0xEF, size_t(text.size() - from - 2));
        if (!hit)
            return true;
        const qsizetype at = static_cast<const char*>(hit) - data;
        if (data[at + 1] == '\xBB' && data[at + 2] == '\xBF')
            return false;
        from = at + 1;
    }
    return true;
}

// Library bytes of valid UTF-8 text. Each character's bytes are asked of the converter once per thread
// and remembered: a check converts the title of every entry, and titles share a few thousand characters.
QByteArray libraryBytes(QByteArrayView utf8)
{
    if (gb::isAscii(utf8))
        return utf8.toByteArray();
    // By code point below U+10000: the bytes in the low 32 bits, their count above; 0 while not asked.
    thread_local std::unique_ptr<quint64[]> known(new quint64[0x10000]());
    // No character takes more than twice as many bytes here as in UTF-8.
    QByteArray out(2 * utf8.size(), Qt::Uninitialized);
    char* to = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            *to++ = char(*p++);
            continue;
        }
        const qsizetype length = std::min<qsizetype>(*p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : 2, end - p);
        if (length != 2 && length != 3) {
            const QByteArray bytes = gb::encode(QString::fromUtf8(reinterpret_cast<const char*>(p), length));
            to = std::copy(bytes.begin(), bytes.end(), to);
            p += length;
            continue;
        }
        const char32_t code = length == 2 ? ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu)
                                          : ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        quint64& slot = known[code];
        if (slot == 0) {
            const QByteArray bytes = gb::encode(QString(QChar(char16_t(code))));
            quint64 packed = 0;
            for (qsizetype i = 0; i < bytes.size() && i < 4; ++i)
                packed |= quint64(quint8(bytes[i])) << (8 * i);
            slot = packed | (quint64(std::min<qsizetype>(bytes.size(), 4)) << 32);
        }
        for (int i = 0; i < int(slot >> 32); ++i)
            *to++ = char((slot >> (8 * i)) & 0xFF);
        p += length;
    }
    out.truncate(to - out.constData());
    return out;
}

// An index entry as it is stored: only what check compares is turned into library bytes.
struct StoredEntry
{
    bool blank = false;
    QByteArray title;
    QByteArray number;
    QByteArrayView path; // as stored (UTF-8, valid while the row is), unless the entry was converted whole
    QByteArray convertedPath; // library bytes, when it was
    bool pathIsUtf8 = true;
};

// plainPath: the last path found plain, so that the entries of one card file test theirs once.
StoredEntry storedEntry(QByteArrayView utf8, QByteArray& plainPath)
{
    // '&' is never part of a multi-byte character, in UTF-8 as in the library's bytes: the text splits at
    // it into parts that are plain exactly when the whole is.
    QByteArrayView rest = utf8;
    QByteArrayView parts[4];
    for (int i = 0; i < 4 && !rest.isNull(); ++i) {
        const qsizetype amp = rest.indexOf('&');
        parts[i] = amp < 0 ? rest : rest.first(amp);
        rest = amp < 0 ? QByteArrayView() : rest.sliced(amp + 1);
    }
    const QByteArrayView head = utf8.first(rest.isNull() ? utf8.size() : rest.data() - utf8.data());
    const bool pathPlain = rest.isEmpty() || rest == plainPath || isPlainUtf8(rest);
    StoredEntry stored;
    if (!pathPlain || !isPlainUtf8(head)) {
        const QByteArray entry = gb::encode(QString::fromUtf8(utf8));
        stored.blank = isBlank(entry);
        const IndexEntry::Parts converted = IndexEntry::parse(entry);
        stored.title = converted.title;
        stored.number = converted.number;
        stored.convertedPath = converted.path;
        stored.pathIsUtf8 = false;
        return stored;
    }
    // Blank: nothing but spaces and ideographic spaces.
    stored.blank = true;
    for (qsizetype pos = 0; pos < utf8.size() && stored.blank;) {
        if (utf8[pos] == ' ')
            ++pos;
        else if (utf8.sliced(pos).startsWith("\xE3\x80\x80"))
            pos += 3;
        else
            stored.blank = false;
    }
    if (!rest.isEmpty() && rest != plainPath)
        plainPath = rest.toByteArray();
    if (stored.blank)
        return stored;
    stored.title = libraryBytes(parts[0]);
    stored.number = libraryBytes(parts[3]);
    stored.path = rest;
    return stored;
}

// The file names of a folder listing that start with prefix and end with suffix: its files and the
// folders standing at such names.
QList<confined::Entry> named(const QList<confined::Entry>& entries, const QString& prefix,
                             const QString& suffix)
{
    QList<confined::Entry> found;
    for (const confined::Entry& entry : entries) {
        if (entry.name.startsWith(prefix) && entry.name.endsWith(suffix) &&
            (entry.kind == confined::Kind::File || entry.kind == confined::Kind::Folder))
            found.append(entry);
    }
    return found;
}

// A leftover of an interrupted rewrite: "….tmp", or a rewrite's "….txt.Ab12Cd" (also .edb, .intent, .ini).
// Matched by hand: the walk asks this of every file of the library.
bool isTemporaryName(const QString& name)
{
    QStringView rest(name);
    if (rest.endsWith(u'\n')) // as a "$" at the end of a pattern would allow
        rest.chop(1);
    if (rest.endsWith(u".tmp"))
        return true;
    if (rest.size() < 7 || rest[rest.size() - 7] != u'.')
        return false;
    for (const QChar c : rest.last(6)) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')))
            return false;
    }
    rest.chop(7);
    return rest.endsWith(u".txt") || rest.endsWith(u".edb") || rest.endsWith(u".intent") ||
           rest.endsWith(u".ini");
}

class Checker final
{
public:
    // holdsLock: no writer can be half-way, so a database may be opened for writing and SQLite may roll
    // back the journal a killed writer left, as the next writer's open would.
    Checker(const InfoLibrary& library, bool repair, bool holdsLock)
        : m_library(library), m_repair(repair), m_openWritable(repair || holdsLock)
    {
    }

    Report run()
    {
        checkPendingWrite();
        if (m_repair) {
            walk({});
            checkListDatabases();
            listIndexes();
            reportIndexNameFolders();
            // A repair writes as it goes: each folder is read only after the one before it was repaired.
            for (const FolderJob& job : folderJobs())
                judgeFolder(job, readFolder(job));
        } else {
            // Folders are read on every core a few ahead, and judged one by one in order, so that the
            // report is the same as one read in order would give. Nothing is written, so the first reads
            // start before the walk and the list databases' check, which run beside them.
            listIndexes();
            const QList<FolderJob> jobs = folderJobs();
            QThreadPool pool;
            QList<QFuture<FolderRead>> ahead;
            const qsizetype window = 2 * qsizetype(std::max(pool.maxThreadCount(), 1));
            qsizetype next = 0;
            auto readAhead = [&](qsizetype judged) {
                for (; next < jobs.size() && next < judged + window; ++next)
                    ahead.append(
                        QtConcurrent::run(&pool, [this, job = jobs[next]] { return readFolder(job); }));
            };
            readAhead(0);
            walk({});
            checkListDatabases();
            reportIndexNameFolders();
            for (qsizetype judged = 0; judged < jobs.size(); ++judged) {
                readAhead(judged);
                judgeFolder(jobs[judged], ahead.takeFirst().takeResult());
            }
        }
        reportForeignEntries();
        assembleProblems();
        if (m_repair)
            indexUnindexed();
        return m_report;
    }

private:
    // One card folder at a time with its own index database, so that what is held stays within one
    // folder's cards and entries however large the library grows.
    QList<FolderJob> folderJobs()
    {
        QList<FolderJob> jobs;
        const QString root = QStringLiteral("信息库");
        for (const QString& key : folders(root)) {
            for (const QString& year : folders(root + '/' + key)) {
                m_cardFolders.insert(key + '/' + year);
                jobs.append({key + '/' + year, true, m_indexes.value(key + '/' + year).path});
            }
        }
        for (const QString& keyAndYear : std::as_const(m_indexOrder)) {
            if (!m_cardFolders.contains(keyAndYear))
                jobs.append({keyAndYear, false, m_indexes.value(keyAndYear).path});
        }
        return jobs;
    }

    QString relative(const QString& path) const
    {
        return QDir(m_library.programFolder()).relativeFilePath(path);
    }

    // Problems are listed as a whole-library pass would find them: the index databases' in their order,
    // then the card files', then the missing cards', whatever order the folders are visited in.
    enum class Phase
    {
        Plain,
        Index,
        Cards,
        Missing
    };
    Problem& add(Kind kind, const QString& path, const QString& detail)
    {
        Problem problem{kind, relative(path), detail, false};
        switch (m_phase) {
        case Phase::Plain:
            m_report.problems.append(problem);
            return m_report.problems.last();
        case Phase::Cards:
            m_cardProblems.append(problem);
            return m_cardProblems.last();
        case Phase::Index:
            m_indexProblems.append({m_rank, problem});
            return m_indexProblems.last().second;
        case Phase::Missing:
            m_missingProblems.append({m_rank, problem});
            return m_missingProblems.last().second;
        }
        Q_UNREACHABLE();
    }

    void assembleProblems()
    {
        auto byRank = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(m_indexProblems.begin(), m_indexProblems.end(), byRank);
        std::stable_sort(m_missingProblems.begin(), m_missingProblems.end(), byRank);
        for (const auto& [rank, problem] : std::as_const(m_indexProblems))
            m_report.problems.append(problem);
        m_report.problems.append(m_cardProblems);
        for (const auto& [rank, problem] : std::as_const(m_missingProblems))
            m_report.problems.append(problem);
        m_indexProblems.clear();
        m_cardProblems.clear();
        m_missingProblems.clear();
    }

    // Only a repairing run tries the fix; what it did is noted on the problem.
    template <typename Fix> void repair(Problem& problem, Fix fix, const QString& done)
    {
        if (m_repair && fix()) {
            problem.repaired = true;
            problem.detail += done;
        }
    }

    // Opens the database and runs its integrity check, reporting it as damaged when either fails; the
    // problem is returned so that a rebuild can note itself on it.
    Problem* openSound(RecordFile& database, const QString& path)
    {
        ++m_report.databases;
        if (!database.open(path, m_openWritable ? RecordFile::Mode::ReadWrite : RecordFile::Mode::ReadOnly))
            return &add(Kind::DamagedDatabase, path, QStringLiteral("无法打开：") + database.lastError());
        const QString integrity = database.integrityCheck();
        if (integrity != QLatin1String("ok"))
            return &add(Kind::DamagedDatabase, path, QStringLiteral("完整性检查未通过：") + integrity);
        return nullptr;
    }

    // The program's own passing files (the note and its temporary file) may be removed when a link or
    // special file stands at their names: that touches only the name, never what it points to.
    bool isTransientName(const QString& path) const
    {
        return path == m_library.intentPath() || path == m_library.intentPath() + QStringLiteral(".tmp");
    }

    void checkPendingWrite()
    {
        const QString note = m_library.intentPath();
        if (confined::kindOf(m_library.files(), note) != confined::Kind::File)
            return;
        Problem& problem = add(Kind::PendingWrite, note, QStringLiteral("一次被中断的写入尚未了结"));
        QString error;
        repair(
            problem, [this, &error] { return WriteIntent::settlePending(m_library, &error); },
            QStringLiteral("（已了结：已提交的保留，未提交的撤回）"));
        if (m_repair && !problem.repaired)
            problem.detail += QStringLiteral("：") + error;
    }

    // Every folder of the program folder, without following a link: links and special files are
    // reported as such, and leftovers of interrupted rewrites as temporary files.
    void walk(const QString& folder)
    {
        QString problem;
        const std::optional<QList<confined::Entry>> entries =
            confined::list(m_library.files(), folder, &problem);
        if (!entries) {
            add(Kind::Unreadable, m_library.files().absolute(folder), problem);
            m_notOwn.append(folder);
            return;
        }
        for (const confined::Entry& entry : *entries) {
            // Most entries are plain files with nothing to report: their paths are not even built.
            const bool plain = entry.kind != confined::Kind::Folder && entry.kind != confined::Kind::Link &&
                               entry.kind != confined::Kind::Special;
            const bool temporary = plain && isTemporaryName(entry.name);
            if (plain && !temporary)
                continue;
            const QString relativePath = folder.isEmpty() ? entry.name : folder + '/' + entry.name;
            if (entry.kind == confined::Kind::Folder) {
                walk(relativePath);
                continue;
            }
            const QString path = m_library.files().absolute(relativePath);
            if (entry.kind == confined::Kind::Link || entry.kind == confined::Kind::Special) {
                m_notOwn.append(relativePath);
                Problem& found =
                    add(Kind::NotOwnFile, path,
                        entry.kind == confined::Kind::Link
                            ? QStringLiteral("是符号链接，检查和修复都不经它读写")
                            : QStringLiteral("是管道、设备或套接字，不是普通文件，检查和修复都不读写它"));
                if (isTransientName(path))
                    repair(
                        found,
                        [this, &path] { return confined::removeFile(m_library.files(), path, nullptr); },
                        QStringLiteral("（已删除这个名字，未动它所指之处）"));
            } else if (temporary) {
                Problem& found = add(Kind::TemporaryFile, path, QStringLiteral("中断的改写留下的临时文件"));
                repair(
                    found, [this, &path] { return confined::removeFile(m_library.files(), path, nullptr); },
                    QStringLiteral("（已删除）"));
            }
        }
    }

    // Folder names of a library folder (links and special files were reported by walk).
    QStringList folders(const QString& folder) const
    {
        return confined::names(m_library.files(), folder, confined::Kind::Folder);
    }
    // File names of a library folder with prefix and suffix; a folder standing at such a name is kept for
    // reportIndexNameFolders.
    QStringList files(const QString& folder, const QString& prefix, const QString& suffix)
    {
        QStringList names;
        for (const confined::Entry& entry :
             named(confined::list(m_library.files(), folder).value_or(QList<confined::Entry>()), prefix,
                   suffix)) {
            if (entry.kind == confined::Kind::File)
                names.append(entry.name);
            else
                m_indexNameFolders.append(folder + '/' + entry.name);
        }
        return names;
    }
    // Reported after the walk's problems and the list databases', wherever the listing ran.
    void reportIndexNameFolders()
    {
        for (const QString& folder : std::as_const(m_indexNameFolders))
            notCardFile(folder);
        m_indexNameFolders.clear();
    }
    void notCardFile(const QString& relativePath)
    {
        m_notOwn.append(relativePath);
        add(Kind::NotOwnFile, m_library.files().absolute(relativePath), QStringLiteral("是文件夹，不是文件"));
    }

    // Whether a card path (relative to 信息库) lies in or below a link or special file of the library.
    bool behindNotOwn(const QString& cardPath) const
    {
        const QString path = QStringLiteral("信息库/") + cardPath;
        for (const QString& notOwn : m_notOwn) {
            if (path == notOwn || path.startsWith(notOwn + '/'))
                return true;
        }
        return m_unreadable.contains(cardPath);
    }

    // The installation's own databases: the index template and the lists.
    void checkListDatabases()
    {
        const std::pair<const char*, QStringList> shapes[] = {
            {"kp0001.edb", {QStringLiteral("索引")}},
            {"kp0002.edb", {QStringLiteral("年份"), QStringLiteral("地区")}},
            {"kp0003.edb", {QStringLiteral("已加"), QStringLiteral("代码")}},
            {"kp0004.edb", {QStringLiteral("库号"), QStringLiteral("记事")}},
            {"kp0005.edb", {QStringLiteral("副本")}},
        };
        for (const auto& [name, fields] : shapes) {
            const QString path = m_library.programFolder() + '/' + QString::fromUtf8(name);
            if (confined::kindOf(m_library.files(), path) != confined::Kind::File)
                continue; // reported by walk, or missing
            RecordFile database;
            if (!openSound(database, path) && database.fieldNames() != fields)
                add(Kind::DamagedDatabase, path,
                    QStringLiteral("字段不对：") + database.fieldNames().join(','));
        }
    }

    // The index databases by category and year, in the order of their folders and names.
    void listIndexes()
    {
        const QString root = QStringLiteral("索引数据");
        for (const QString& year : folders(root)) {
            const QString prefix = QStringLiteral("kp") + year;
            for (const QString& name : files(root + '/' + year, prefix, QStringLiteral(".edb"))) {
                const QString key = name.mid(prefix.size(), name.size() - prefix.size() - 4);
                IndexInfo& info = m_indexes[key + '/' + year];
                info.path = m_library.files().absolute(root + '/' + year + '/' + name);
                info.ordinal = int(m_indexOrder.size());
                m_indexOrder.append(key + '/' + year);
            }
        }
    }

    // One category and year: its index database read once, then each of its card files once, and what
    // the folder's entries and cards say of each other. Reads only: it may run beside another folder's.
    FolderRead readFolder(const FolderJob& job) const
    {
        FolderRead read;
        const QString folder = QStringLiteral("信息库/") + job.keyAndYear;
        QHash<QString, int> fileIds; // the card files by path relative to 信息库
        // Held open while its files are read: each is opened by its name in it, not walked to again.
        confined::Opened cardFolder;
        if (job.hasCardFolder)
            cardFolder = confined::openFolder(m_library.files(), folder);
        if (cardFolder.ok()) {
            read.listed = named(confined::listIn(cardFolder.fd.get(), m_library.files().absolute(folder))
                                    .value_or(QList<confined::Entry>()),
                                QStringLiteral("n"), QStringLiteral(".txt"));
            for (const confined::Entry& entry : std::as_const(read.listed)) {
                if (entry.kind == confined::Kind::File)
                    fileIds.insert(job.keyAndYear + '/' + entry.name, int(fileIds.size()));
            }
        }
        // Each card the entries name gets a place (from 1), where the card files' read marks it as found.
        QHash<FolderCard, int> namedCards;
        QList<int> places;
        if (!job.indexPath.isEmpty()) {
            readIndex(job.indexPath, job.keyAndYear, fileIds, read.index);
            places.resize(read.index.entries.size(), 0);
            for (qsizetype i = 0; i < places.size(); ++i) {
                const IndexRead::Entry& entry = read.index.entries[i];
                if (entry.file < 0)
                    continue;
                int& place = namedCards[{entry.file, entry.card.number, entry.card.title}];
                if (place == 0)
                    place = int(namedCards.size());
                places[i] = place;
            }
        }
        QList<bool> found(namedCards.size() + 1, false);
        QList<QByteArray> texts; // what the cards' views point into, while the folder is matched
        for (const confined::Entry& entry : std::as_const(read.listed)) {
            if (entry.kind == confined::Kind::File)
                read.files.append(readCardFile(cardFolder.fd.get(), entry.name,
                                               m_library.files().absolute(folder + '/' + entry.name),
                                               job.keyAndYear + '/' + entry.name, int(read.files.size()),
                                               !job.indexPath.isEmpty(), namedCards, found, texts));
        }
        for (qsizetype i = 0; i < places.size(); ++i)
            read.index.entries[i].found = places[i] > 0 && found[places[i]];
        return read;
    }

    void judgeFolder(const FolderJob& job, FolderRead read)
    {
        IndexInfo* index = job.indexPath.isEmpty() ? nullptr : &m_indexes[job.keyAndYear];
        if (index) {
            m_phase = Phase::Index;
            m_rank = index->ordinal;
            judgeIndex(*index, job.keyAndYear, read.index);
        }
        if (job.hasCardFolder) {
            m_phase = Phase::Cards;
            const QString folder = QStringLiteral("信息库/") + job.keyAndYear;
            for (const confined::Entry& entry : std::as_const(read.listed)) {
                if (entry.kind == confined::Kind::Folder)
                    notCardFile(folder + '/' + entry.name);
            }
            for (CardFileRead& file : read.files)
                judgeCardFile(file, job.keyAndYear, index);
        }
        if (index) {
            m_phase = Phase::Missing;
            int row = 0;
            for (const IndexRead::Entry& entry : std::as_const(read.index.entries)) {
                m_rank = (qint64(index->ordinal) << 32) + row++;
                if (entry.local && !entry.found && !behindNotOwn(entry.card.file))
                    addMissing(entry.card, index->path);
            }
            if (!m_unindexed.contains(job.keyAndYear))
                index->numbers.clear();
        }
        m_phase = Phase::Plain;
    }

    void addMissing(const CardKey& card, const QString& database)
    {
        add(Kind::MissingCard, database,
            QStringLiteral("编号 %1 的索引所指的卡片不在 %2 中")
                .arg(QString::fromLatin1(card.number),
                     card.file.isEmpty() ? QStringLiteral("信息库") : card.file));
    }

    // Entries naming a card outside their own database's folder: the card must be in a card file that the
    // walk over the card folders read.
    void reportForeignEntries()
    {
        QHash<QString, std::optional<QSet<CardKey>>> cardsOf;
        m_phase = Phase::Missing;
        for (const ForeignEntry& entry : std::as_const(m_foreign)) {
            auto cards = cardsOf.find(entry.card.file);
            if (cards == cardsOf.end())
                cards = cardsOf.insert(entry.card.file, cardsOfFile(entry.card.file));
            m_rank = (qint64(entry.ordinal) << 32) + entry.row;
            if ((!*cards || !(*cards)->contains(entry.card)) && !behindNotOwn(entry.card.file))
                addMissing(entry.card, entry.database);
        }
        m_phase = Phase::Plain;
        m_foreign.clear();
    }

    // The cards of a card file the walk over the card folders read (path relative to 信息库); none when it
    // read no such file.
    std::optional<QSet<CardKey>> cardsOfFile(const QString& cardPath) const
    {
        const QStringList parts = cardPath.split('/');
        if (parts.size() != 3 || !m_cardFolders.contains(parts[0] + '/' + parts[1]) ||
            !parts[2].startsWith('n') || !parts[2].endsWith(QLatin1String(".txt")) ||
            m_unreadable.contains(cardPath))
            return std::nullopt;
        const QString path = m_library.files().absolute(QStringLiteral("信息库/") + cardPath);
        if (confined::kindOf(m_library.files(), path) != confined::Kind::File)
            return std::nullopt;
        const confined::Read file =
            confined::readWhole(m_library.files(), path, CardStorage::kCardFileReadLimit);
        if (!file.ok)
            return std::nullopt;
        QSet<CardKey> cards;
        scanCardRecords(file.bytes, [&](const CardRecordSpan& span) {
            cards.insert(
                {cardPath, span.field(file.bytes, 4).toByteArray(), span.field(file.bytes, 0).toByteArray()});
        });
        return cards;
    }

    void readIndex(const QString& path, const QString& keyAndYear, const QHash<QString, int>& fileIds,
                   IndexRead& read) const
    {
        RecordFile index;
        if (!index.open(path, m_openWritable ? RecordFile::Mode::ReadWrite : RecordFile::Mode::ReadOnly)) {
            read.damage = QStringLiteral("无法打开：") + index.lastError();
            return;
        }
        const QString integrity = index.integrityCheck();
        if (integrity != QLatin1String("ok")) {
            read.damage = QStringLiteral("完整性检查未通过：") + integrity;
            return;
        }
        if (index.fieldNames() != QStringList{QStringLiteral("索引")} || !index.hasNumberCache()) {
            read.damage = QStringLiteral("不是索引数据库的结构");
            return;
        }
        // Most entries of a database name the same few card files: each stored path is decoded once.
        QHash<QByteArray, QString> pathParts;
        const QString local = keyAndYear + '/';
        auto inFolder = [&local](const QString& file) {
            return file.startsWith(local) && file.indexOf('/', local.size()) < 0;
        };
        // Entries of one card file mostly follow each other: what their path says is worked out once.
        QByteArray plainPath;
        QByteArray lastPath;
        QString lastFile;
        bool lastLocal = false;
        int lastId = -1;
        const bool complete = index.forEachUtf8([&](qint64, const QList<QByteArrayView>& fields) {
            const StoredEntry stored = storedEntry(fields.value(0), plainPath);
            if (stored.blank)
                return true;
            if (!stored.pathIsUtf8) {
                const QString file = cardPathPart(stored.convertedPath);
                const bool inOwn = inFolder(file);
                read.entries.append({CardKey{file, stored.number, stored.title},
                                     gb::numericValue(stored.number), inOwn,
                                     inOwn ? fileIds.value(file, -1) : -1, false});
                return true;
            }
            if (lastPath.isNull() || stored.path != lastPath) {
                lastPath = stored.path.toByteArray();
                auto part = pathParts.constFind(lastPath);
                if (part == pathParts.constEnd())
                    part = pathParts.insert(lastPath, cardPathPart(libraryBytes(lastPath)));
                lastFile = *part;
                lastLocal = inFolder(lastFile);
                lastId = lastLocal ? fileIds.value(lastFile, -1) : -1;
            }
            read.entries.append({CardKey{lastFile, stored.number, stored.title},
                                 gb::numericValue(stored.number), lastLocal, lastId, false});
            return true;
        });
        if (!complete)
            read.readProblem = index.lastError();
    }

    void judgeIndex(IndexInfo& info, const QString& keyAndYear, const IndexRead& read)
    {
        const QString& path = info.path;
        ++m_report.databases;
        if (!read.damage.isEmpty()) {
            Problem& damaged = add(Kind::DamagedDatabase, path, read.damage);
            // Rebuilt from its card files: the cards of its folder are all indexed again below.
            if (m_repair && rebuildIndex(path, keyAndYear, damaged))
                info.readable = true;
            return;
        }
        info.readable = true;
        QHash<qint64, int> seen;
        int row = 0;
        for (const IndexRead::Entry& entry : read.entries) {
            ++m_report.entries;
            if (++seen[entry.number] == 2)
                add(Kind::DuplicateNumber, path,
                    QStringLiteral("编号 %1 出现不止一次").arg(QString::fromLatin1(entry.card.number)));
            if (m_repair)
                info.numbers.insert(entry.number);
            info.largest = std::max(info.largest, entry.number);
            if (!entry.local)
                m_foreign.append({entry.card, path, info.ordinal, row});
            ++row;
        }
        if (!read.readProblem.isEmpty()) {
            info.readable = false;
            add(Kind::DamagedDatabase, path, QStringLiteral("读取中途出错：") + read.readProblem);
        }
        if (info.largest > 99999999)
            add(Kind::DamagedDatabase, path, QStringLiteral("编号超出8位数字"));
    }

    // The damaged database is moved into the rescue folder, and an empty one made from the template.
    bool rebuildIndex(const QString& path, const QString& keyAndYear, Problem& problem)
    {
        const QString moved = rescueName(path, QStringLiteral(".edb"));
        QString error;
        if (moved.isEmpty() || !confined::rename(m_library.files(), path, moved, &error)) {
            problem.detail += QStringLiteral("（未能重建：") + error + QStringLiteral("）");
            return false;
        }
        // A journal left beside it belongs to the damaged file, never to the new one.
        if (confined::kindOf(m_library.files(), path + QStringLiteral("-journal")) == confined::Kind::File)
            confined::rename(m_library.files(), path + QStringLiteral("-journal"),
                             moved + QStringLiteral("-journal"), nullptr);
        const CardStorage storage(m_library, {});
        QByteArray message;
        if (!storage.prepareFolders(gb::encode(keyAndYear.section('/', 1)),
                                    gb::encode(keyAndYear.section('/', 0, 0)), &message)) {
            problem.detail +=
                QStringLiteral("（已移到 %1，未能重建：%2）").arg(relative(moved), gb::decode(message));
            return false;
        }
        problem.repaired = true;
        problem.detail +=
            QStringLiteral("（已移到 %1，并由卡片文件重建，卡片保留原编号）").arg(relative(moved));
        return true;
    }

    // A new name in the rescue folder for a file of the library; empty (with a problem) when the folder
    // cannot be made there (a link or a file at its name).
    QString rescueName(const QString& path, const QString& suffix)
    {
        const confined::Opened folder =
            confined::openFolder(m_library.files(), m_library.rescueFolder(), true);
        if (!folder.ok()) {
            m_rescueProblem = folder.problem;
            return {};
        }
        return m_library.rescueFolder() + '/' + relative(path).replace('/', '_') + '.' +
               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + suffix;
    }

    CardFileRead readCardFile(int folder, const QString& name, const QString& path, const QString& cardPath,
                              int id, bool hasIndex, const QHash<FolderCard, int>& namedCards,
                              QList<bool>& found, QList<QByteArray>& texts) const
    {
        CardFileRead read;
        read.path = path;
        read.cardPath = cardPath;
        confined::Read file = confined::readIn(folder, name, path, CardStorage::kCardFileReadLimit);
        if (!file.ok) {
            read.problem = file.problem;
            return read;
        }
        read.readable = true;
        texts.append(std::move(file.bytes));
        const QByteArray& text = texts.last();
        read.size = text.size();
        read.tailStart = scanCardRecords(text, [&](const CardRecordSpan& span) {
            const FolderCard card{id, span.field(text, 4), span.field(text, 0)};
            const int place = namedCards.value(card, 0);
            found[place] = true;
            if (!hasIndex || place == 0)
                read.unindexed.append({read.cards, card.number.toByteArray(), span});
            ++read.cards;
        });
        read.torn = !gb::removeSpaces(gb::fromCrLf(text.mid(read.tailStart))).trimmed().isEmpty();
        if (m_repair)
            read.text = text;
        return read;
    }

    void judgeCardFile(const CardFileRead& read, const QString& keyAndYear, const IndexInfo* index)
    {
        ++m_report.cardFiles;
        if (!read.readable) {
            // Its cards are not judged: an entry naming it is not called missing.
            add(Kind::Unreadable, read.path, read.problem);
            m_unreadable.insert(read.cardPath);
            return;
        }
        if (read.torn)
            repairTornTail(read);
        m_report.cards += read.cards;
        if (index && !index->readable)
            return;
        for (const CardFileRead::Unindexed& card : read.unindexed) {
            add(Kind::UnindexedCard, read.path,
                QStringLiteral("第 %1 张卡片（编号 %2）没有索引")
                    .arg(card.record + 1)
                    .arg(QString::fromLatin1(card.number)));
            if (m_repair)
                m_unindexed[keyAndYear].append(
                    {read.path, card.record,
                     splitRecordFields(read.text.mid(card.span.start, card.span.end - card.span.start),
                                       gb::kFieldMark)});
        }
    }

    void repairTornTail(const CardFileRead& read)
    {
        const QString& path = read.path;
        Problem& problem =
            add(Kind::TornRecord, path,
                QStringLiteral("末尾 %1 字节不是完整的卡片记录").arg(read.size - read.tailStart));
        if (!m_repair)
            return;
        // The torn bytes are kept for the user to read, in a file of their own, before the card file is
        // cut back to its last whole record.
        const QString rescue = rescueName(path, QStringLiteral(".txt"));
        QString error = m_rescueProblem;
        if (rescue.isEmpty() ||
            !confined::writeWhole(m_library.files(), rescue, read.text.mid(read.tailStart), &error) ||
            !WriteIntent::cutBack(m_library, path, read.tailStart, &error)) {
            problem.detail += QStringLiteral("（未能修复：") + error + QStringLiteral("）");
            return;
        }
        problem.repaired = true;
        problem.detail += QStringLiteral("（已移到 %1）").arg(relative(rescue));
    }

    // Each unindexed whole card gets an index entry: its own number while the database holds no other
    // card with it, else a fresh one, written into its record first.
    void indexUnindexed()
    {
        for (auto it = m_unindexed.constBegin(); it != m_unindexed.constEnd(); ++it) {
            const QString key = it.key().section('/', 0, 0);
            const QString year = it.key().section('/', 1);
            const QByteArray keyBytes = gb::encode(key);
            const QByteArray yearBytes = gb::encode(year);
            const CardStorage storage(m_library, {});
            if (!storage.prepareFolders(yearBytes, keyBytes))
                continue;
            IndexInfo& info = m_indexes[it.key()];
            QHash<QString, QList<const UnindexedCard*>> byFile;
            for (const UnindexedCard& card : it.value())
                byFile[card.file].append(&card);
            RecordFile index;
            if (!index.open(m_library.indexDatabasePath(yearBytes, keyBytes)))
                continue;
            info.largest = std::max(info.largest, index.maxCardNumber().value_or(0));
            if (index.readFailed())
                continue;
            for (auto file = byFile.constBegin(); file != byFile.constEnd(); ++file)
                indexFile(index, info, file.key(), file.value());
        }
    }

    void indexFile(RecordFile& index, IndexInfo& info, const QString& path,
                   const QList<const UnindexedCard*>& cards)
    {
        const confined::Read file =
            confined::readWhole(m_library.files(), path, CardStorage::kCardFileReadLimit);
        if (!file.ok)
            return;
        QList<CardRecordSpan> spans;
        scanCardRecords(file.bytes, [&spans](const CardRecordSpan& span) { spans.append(span); });
        QMap<int, QByteArray> renumbered; // new record text by record place
        QList<QByteArray> entries;
        for (const UnindexedCard* card : cards) {
            QList<QByteArray> fields = card->fields;
            if (fields.size() < 6 || card->record >= spans.size())
                continue;
            qint64 number = gb::numericValue(fields[4]);
            if (fields[4].size() != 8 || number <= 0 || info.numbers.contains(number)) {
                number = ++info.largest;
                fields[4] = gb::zeroPadded(number, 8);
                renumbered.insert(card->record, fields.join(QByteArray(gb::kFieldMark)));
            }
            info.numbers.insert(number);
            info.largest = std::max(info.largest, number);
            entries.append(
                IndexEntry::build(fields[0], fields[1], fields[2], fields[4], InfoLibrary::storedPath(path)));
        }
        // The record gets its new number before the index names it: a kill in between leaves a card
        // that the next check indexes, never an entry without its card.
        if (!renumbered.isEmpty() &&
            !confined::writeWhole(m_library.files(), path, withRecords(file.bytes, spans, renumbered),
                                  nullptr))
            return;
        RecordTransaction transaction(index);
        for (const QByteArray& entry : std::as_const(entries)) {
            if (index.append({entry}) == 0)
                return; // rolled back: the cards stay unindexed, and say so
        }
        if (!transaction.commit())
            return;
        for (Problem& problem : m_report.problems) {
            if (problem.kind == Kind::UnindexedCard && problem.where == relative(path)) {
                problem.repaired = true;
                problem.detail += QStringLiteral("（已编入索引）");
            }
        }
    }

    // The card file's text with some of its records replaced, every other byte as it was.
    static QByteArray withRecords(const QByteArray& text, const QList<CardRecordSpan>& spans,
                                  const QMap<int, QByteArray>& records)
    {
        QByteArray out;
        qsizetype from = 0;
        for (auto record = records.constBegin(); record != records.constEnd(); ++record) {
            const CardRecordSpan& span = spans[record.key()];
            out += QByteArrayView(text).sliced(from, span.start - from);
            out += record.value();
            from = span.end;
        }
        out += QByteArrayView(text).sliced(from);
        return out;
    }

    const InfoLibrary& m_library;
    const bool m_repair;
    const bool m_openWritable;
    Report m_report;
    QHash<QString, IndexInfo> m_indexes; // by category key and year folder
    QStringList m_indexOrder;
    QSet<QString> m_cardFolders; // category key and year folder of each card folder read
    QList<ForeignEntry> m_foreign;
    Phase m_phase = Phase::Plain;
    qint64 m_rank = 0;
    QList<std::pair<qint64, Problem>> m_indexProblems;
    QList<Problem> m_cardProblems;
    QList<std::pair<qint64, Problem>> m_missingProblems;
    QMap<QString, QList<UnindexedCard>> m_unindexed;
    QStringList m_indexNameFolders; // folders named like index databases, until they are reported
    QStringList m_notOwn;       // links, special files and unlistable folders, relative to the program folder
    QSet<QString> m_unreadable; // card files that could not be read, relative to 信息库
    QString m_rescueProblem;    // why the rescue folder could not be made
};

} // namespace

int Report::count(Kind kind, bool unrepairedOnly) const
{
    int n = 0;
    for (const Problem& problem : problems)
        n += problem.kind == kind && !(unrepairedOnly && problem.repaired);
    return n;
}

int Report::remaining() const
{
    int n = 0;
    for (const Problem& problem : problems)
        n += !problem.repaired;
    return n;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::PendingWrite:
        return QStringLiteral("未了结的写入");
    case Kind::TornRecord:
        return QStringLiteral("残缺记录");
    case Kind::UnindexedCard:
        return QStringLiteral("没有索引的卡片");
    case Kind::MissingCard:
        return QStringLiteral("找不到卡片的索引");
    case Kind::DuplicateNumber:
        return QStringLiteral("重复的编号");
    case Kind::TemporaryFile:
        return QStringLiteral("遗留的临时文件");
    case Kind::DamagedDatabase:
        return QStringLiteral("损坏的数据库");
    case Kind::NotOwnFile:
        return QStringLiteral("链接或特殊文件");
    case Kind::Unreadable:
        return QStringLiteral("无法读取的文件");
    }
    return {};
}

Report run(const InfoLibrary& library, bool repair)
{
    // Without repair nothing is settled, so a pending write is reported as it was found.
    const LibraryLock lock(library.programFolder(), false);
    if (!lock.isHeld() && (repair || lock.busy())) {
        Report report;
        report.lockMessage = gb::decode(lock.message());
        return report;
    }
    Report report = Checker(library, repair, lock.isHeld()).run();
    if (!lock.isHeld())
        report.unlockedNote = gb::decode(lock.message());
    return report;
}

} // namespace LibraryCheck
