#include "library/LibraryCheck.h"

#include "library/CardFormat.h"
#include "library/CardStorage.h"
#include "library/GbText.h"
#include "library/IndexEntry.h"
#include "library/LibraryLock.h"
#include "library/RecordStore.h"
#include "library/WriteIntent.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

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

struct IndexInfo
{
    QString path;
    bool readable = false;
    QSet<CardKey> cards;
    QSet<qint64> numbers;
    qint64 largest = 0;
};

struct UnindexedCard
{
    QString file; // host path
    int record = 0;
    QList<QByteArray> fields;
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

bool isTemporaryName(const QString& name)
{
    static const QRegularExpression leftover(
        QStringLiteral("(\\.tmp|\\.(txt|edb|intent)\\.[A-Za-z0-9]{6})$"));
    return leftover.match(name).hasMatch();
}

class Checker final
{
public:
    Checker(const InfoLibrary& library, bool repair) : m_library(library), m_repair(repair) {}

    Report run()
    {
        checkPendingWrite();
        checkTemporaryFiles();
        readIndexes();
        readCardFiles();
        reportMissingCards();
        if (m_repair)
            indexUnindexed();
        return m_report;
    }

private:
    QString relative(const QString& path) const
    {
        return QDir(m_library.programFolder()).relativeFilePath(path);
    }

    Problem& add(Kind kind, const QString& path, const QString& detail)
    {
        m_report.problems.append({kind, relative(path), detail, false});
        return m_report.problems.last();
    }

    // Only a repairing run tries the fix; what it did is noted on the problem.
    template <typename Fix> void repair(Problem& problem, Fix fix, const QString& done)
    {
        if (m_repair && fix()) {
            problem.repaired = true;
            problem.detail += done;
        }
    }

    // Opens the database and runs its integrity check, reporting it as damaged when either fails.
    bool openSound(RecordFile& database, const QString& path)
    {
        ++m_report.databases;
        if (!database.open(path)) {
            add(Kind::DamagedDatabase, path, QStringLiteral("无法打开：") + database.lastError());
            return false;
        }
        const QString integrity = database.integrityCheck();
        if (integrity != QLatin1String("ok")) {
            add(Kind::DamagedDatabase, path, QStringLiteral("完整性检查未通过：") + integrity);
            return false;
        }
        return true;
    }

    void checkPendingWrite()
    {
        const QString note = m_library.intentPath();
        if (!QFileInfo::exists(note))
            return;
        Problem& problem = add(Kind::PendingWrite, note, QStringLiteral("一次被中断的写入尚未了结"));
        repair(
            problem, [this] { return WriteIntent::settlePending(m_library); },
            QStringLiteral("（已了结：已提交的保留，未提交的撤回）"));
    }

    void checkTemporaryFiles()
    {
        QDirIterator it(m_library.programFolder(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!isTemporaryName(it.fileName()))
                continue;
            Problem& problem = add(Kind::TemporaryFile, path, QStringLiteral("中断的改写留下的临时文件"));
            repair(
                problem, [&path] { return QFile::remove(path); }, QStringLiteral("（已删除）"));
        }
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
            RecordFile database;
            if (openSound(database, path) && database.fieldNames() != fields)
                add(Kind::DamagedDatabase, path,
                    QStringLiteral("字段不对：") + database.fieldNames().join(','));
        }
    }

    void readIndexes()
    {
        checkListDatabases();
        const QDir root(m_library.indexRoot());
        for (const QString& year : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QDir folder(root.filePath(year));
            for (const QString& name :
                 folder.entryList({QStringLiteral("kp*.edb")}, QDir::Files, QDir::Name)) {
                const QString prefix = QStringLiteral("kp") + year;
                if (!name.startsWith(prefix))
                    continue;
                const QString key = name.mid(prefix.size(), name.size() - prefix.size() - 4);
                readIndex(folder.filePath(name), key + '/' + year);
            }
        }
    }

    void readIndex(const QString& path, const QString& keyAndYear)
    {
        IndexInfo& info = m_indexes[keyAndYear];
        info.path = path;
        RecordFile index;
        if (!openSound(index, path))
            return;
        if (index.fieldNames() != QStringList{QStringLiteral("索引")} || !index.hasNumberCache()) {
            add(Kind::DamagedDatabase, path, QStringLiteral("不是索引数据库的结构"));
            return;
        }
        info.readable = true;
        QHash<qint64, int> seen;
        index.forEach([&](const RecordFile::Row& row) {
            const QByteArray& entry = row.value(0);
            if (gb::removeSpaces(entry).isEmpty())
                return true;
            ++m_report.entries;
            const IndexEntry::Parts parts = IndexEntry::parse(entry);
            const qint64 number = gb::numericValue(parts.number);
            if (++seen[number] == 2)
                add(Kind::DuplicateNumber, path,
                    QStringLiteral("编号 %1 出现不止一次").arg(QString::fromLatin1(parts.number)));
            info.numbers.insert(number);
            info.largest = std::max(info.largest, number);
            const CardKey card{cardPathPart(parts.path), parts.number, parts.title};
            info.cards.insert(card);
            m_entries.append({card, path});
            return true;
        });
        if (info.largest > 99999999)
            add(Kind::DamagedDatabase, path, QStringLiteral("编号超出8位数字"));
    }

    void readCardFiles()
    {
        const QDir root(m_library.cardRoot());
        for (const QString& key : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QDir category(root.filePath(key));
            for (const QString& year : category.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
                const QDir folder(category.filePath(year));
                for (const QString& name :
                     folder.entryList({QStringLiteral("n*.txt")}, QDir::Files, QDir::Name))
                    readCardFile(folder.filePath(name), key + '/' + year, key + '/' + year + '/' + name);
            }
        }
    }

    void readCardFile(const QString& path, const QString& keyAndYear, const QString& cardPath)
    {
        ++m_report.cardFiles;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray text = file.readAll();
        file.close();
        QList<QByteArray> pieces = gb::split(text, gb::kCardEnd);
        const QByteArray tail = pieces.takeLast();
        if (!gb::removeSpaces(gb::fromCrLf(tail)).trimmed().isEmpty())
            repairTornTail(path, text, tail);
        const IndexInfo* index = m_indexes.contains(keyAndYear) ? &m_indexes[keyAndYear] : nullptr;
        for (int i = 0; i < pieces.size(); ++i) {
            ++m_report.cards;
            const QList<QByteArray> fields = splitRecordFields(pieces[i], gb::kFieldMark);
            const CardKey card{cardPath, fields.value(4), fields.value(0)};
            m_cardsSeen.insert(card);
            if (index && !index->readable)
                continue;
            if (!index || !index->cards.contains(card)) {
                add(Kind::UnindexedCard, path,
                    QStringLiteral("第 %1 张卡片（编号 %2）没有索引")
                        .arg(i + 1)
                        .arg(QString::fromLatin1(fields.value(4))));
                m_unindexed[keyAndYear].append({path, i, fields});
            }
        }
    }

    void repairTornTail(const QString& path, const QByteArray& text, const QByteArray& tail)
    {
        Problem& problem =
            add(Kind::TornRecord, path, QStringLiteral("末尾 %1 字节不是完整的卡片记录").arg(tail.size()));
        if (!m_repair)
            return;
        // The torn bytes are kept for the user to read, in a file of their own, before the card file is
        // cut back to its last whole record.
        const QString rescueFolder = m_library.programFolder() + QStringLiteral("/残缺记录");
        QDir().mkpath(rescueFolder);
        const QString rescue = rescueFolder + '/' + relative(path).replace('/', '_') + '.' +
                               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
                               QStringLiteral(".txt");
        QSaveFile saved(rescue);
        if (!saved.open(QIODevice::WriteOnly) || saved.write(tail) != tail.size() || !saved.commit())
            return;
        if (!WriteIntent::cutBack(path, text.size() - tail.size()))
            return;
        problem.repaired = true;
        problem.detail += QStringLiteral("（已移到 %1）").arg(relative(rescue));
    }

    void reportMissingCards()
    {
        for (const auto& [card, database] : std::as_const(m_entries)) {
            if (!m_cardsSeen.contains(card))
                add(Kind::MissingCard, database,
                    QStringLiteral("编号 %1 的索引所指的卡片不在 %2 中")
                        .arg(QString::fromLatin1(card.number),
                             card.file.isEmpty() ? QStringLiteral("信息库") : card.file));
        }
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
            for (auto file = byFile.constBegin(); file != byFile.constEnd(); ++file)
                indexFile(index, info, file.key(), file.value());
        }
    }

    void indexFile(RecordFile& index, IndexInfo& info, const QString& path,
                   const QList<const UnindexedCard*>& cards)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray text = file.readAll();
        file.close();
        QList<QByteArray> pieces = gb::split(text, gb::kCardEnd);
        QList<QByteArray> entries;
        bool renumbered = false;
        for (const UnindexedCard* card : cards) {
            QList<QByteArray> fields = card->fields;
            if (fields.size() < 6 || card->record >= pieces.size() - 1)
                continue;
            qint64 number = gb::numericValue(fields[4]);
            if (fields[4].size() != 8 || number <= 0 || info.numbers.contains(number)) {
                number = ++info.largest;
                fields[4] = gb::zeroPadded(number, 8);
                pieces[card->record] = fields.join(QByteArray(gb::kFieldMark));
                renumbered = true;
            }
            info.numbers.insert(number);
            info.largest = std::max(info.largest, number);
            entries.append(
                IndexEntry::build(fields[0], fields[1], fields[2], fields[4], InfoLibrary::storedPath(path)));
        }
        // The record gets its new number before the index names it: a kill in between leaves a card
        // that the next check indexes, never an entry without its card.
        if (renumbered) {
            QSaveFile rewritten(path);
            const QByteArray joined = pieces.join(QByteArray(gb::kCardEnd));
            if (!rewritten.open(QIODevice::WriteOnly) || rewritten.write(joined) != joined.size() ||
                !rewritten.commit())
                return;
        }
        RecordTransaction transaction(index);
        for (const QByteArray& entry : std::as_const(entries))
            index.append({entry});
        if (!transaction.commit())
            return;
        for (Problem& problem : m_report.problems) {
            if (problem.kind == Kind::UnindexedCard && problem.where == relative(path)) {
                problem.repaired = true;
                problem.detail += QStringLiteral("（已编入索引）");
            }
        }
    }

    const InfoLibrary& m_library;
    const bool m_repair;
    Report m_report;
    QHash<QString, IndexInfo> m_indexes;
    QList<std::pair<CardKey, QString>> m_entries;
    QSet<CardKey> m_cardsSeen;
    QMap<QString, QList<UnindexedCard>> m_unindexed;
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
    }
    return {};
}

Report run(const InfoLibrary& library, bool repair)
{
    // Without repair nothing is settled, so a pending write is reported as it was found.
    const LibraryLock lock(library.programFolder(), false);
    if (!lock.isHeld()) {
        Report report;
        report.lockMessage = gb::decode(lock.message());
        return report;
    }
    return Checker(library, repair).run();
}

} // namespace LibraryCheck
