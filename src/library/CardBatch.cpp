#include "library/CardBatch.h"

#include "library/CardStorage.h"
#include "library/FailureText.h"
#include "library/GbText.h"
#include "library/IndexEntry.h"
#include "library/RecordStore.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <cerrno>

namespace {

constexpr int kLookBack = 20;
constexpr qint64 kLargestNumber = 99999999;
// Up to this many files are written and synced one by one; more are written side by side and brought
// to the disk with one sync of the file system.
constexpr qsizetype kFilesWrittenInTurn = 4;

} // namespace

QString CardBatch::cardFilePath(const QString& folder, const QByteArray& region, qint64 number)
{
    return folder + QStringLiteral("/n") + gb::decode(region) +
           QString::fromLatin1(gb::zeroPadded(number, 7)) + QStringLiteral(".txt");
}

bool CardBatch::regionHasFiles(const QStringList& names, const QByteArray& region)
{
    const QString prefix = QStringLiteral("n") + gb::decode(region);
    for (const QString& name : names) {
        // Matched on names so a region never acts as a pattern.
        if (name.size() == prefix.size() + 11 && name.startsWith(prefix) &&
            name.endsWith(QLatin1String(".txt")))
            return true;
    }
    return false;
}

qint64 CardBatch::lookBackFileNumber(const QList<QByteArray>& lastEntries, const QByteArray& region)
{
    // Compared as the index holds them: '&' and the file number's digits read the same in UTF-8, and
    // the region converts both ways without loss.
    const QByteArray regionUtf8 = gb::decode(region).toUtf8();
    qint64 number = 1;
    for (const QByteArray& entry : lastEntries) {
        const std::optional<QByteArrayView> named = IndexEntry::regionOf(entry);
        if (named && *named == regionUtf8)
            number = std::max(number, IndexEntry::fileNumberOf(entry));
    }
    return number;
}

QList<QByteArray> CardBatch::Database::lookBack() const
{
    const qint64 appended = std::max<qint64>(0, placed - freeRecords);
    return lastEntries.mid(0, std::max<qint64>(0, kLookBack - appended));
}

qint64 CardBatch::currentFileNumber(const Database& database, const QString& folder, const QByteArray& region)
{
    // A look-back of 1 is where a region without files starts too, and a look-back naming a card file
    // that is there proves the region has files; only an entry naming a file that is gone needs the
    // folder listed.
    const qint64 number = lookBackFileNumber(database.lookBack(), region);
    qint64 size = 0;
    if (number == 1 || kindOf(folder, cardFilePath(folder, region, number), &size) == confined::Kind::File)
        return number;
    return regionHasFiles(m_storage.cardFileNames(folder), region) ? number : 1;
}

confined::Kind CardBatch::kindOf(const QString& folder, const QString& path, qint64* size)
{
    auto opened = m_folders.find(folder);
    if (opened == m_folders.end())
        opened = m_folders.emplace(folder, confined::openFolder(m_storage.library().files(), folder)).first;
    const QString name = QFileInfo(path).fileName();
    if (!opened->second.ok() || QFileInfo(path).path() != folder)
        return confined::kindOf(m_storage.library().files(), path, size);
    const std::optional<confined::Stat> found = confined::statIn(opened->second.fd.get(), name);
    if (!found)
        return confined::Kind::Missing;
    *size = found->size;
    return found->kind;
}

CardBatch::Placed CardBatch::place(const RecordFile& index, const InfoCard& card, const QString& folder)
{
    Placed placed;
    const std::pair<QString, QByteArray> regionKey{folder, card.region};
    auto region = m_regions.find(regionKey);
    if (region == m_regions.end()) {
        auto database = m_databases.find(index.path());
        if (database == m_databases.end()) {
            // Read before the batch gives the database anything.
            Database found;
            found.nextNumber = CardStorage::nextNumber(index).value_or(kLargestNumber + 1);
            found.lastEntries = index.lastFirstFieldsUtf8(kLookBack);
            found.freeRecords = index.freeCount();
            database = m_databases.emplace(index.path(), std::move(found)).first;
        }
        region = m_regions.insert(
            regionKey, {&database->second, currentFileNumber(database->second, folder, card.region)});
    }
    Database& database = *region->database;
    qint64& nextNumber = database.nextNumber;
    if (nextNumber > kLargestNumber) {
        placed.outcome = Outcome::failure(QStringLiteral("编号"),
                                          gb::decode(CardStorage::numbersUsedUpMessage(index.path())));
        return placed;
    }
    const QByteArray number = gb::zeroPadded(nextNumber++, 8);

    // The region's current file while the record fits in it, else the next one that takes it.
    int file = region->file;
    qint64 fileNumber = region->fileNumber;
    if (file >= 0 && !m_files[file].takes(card.content.size())) {
        file = -1;
        ++fileNumber;
    }
    while (file < 0 && (file = fileFor(folder, card.region, fileNumber, card.content.size())) < 0)
        ++fileNumber;
    Pending& pending = m_files[file];
    appendCardRecord(pending.bytes, card, number);
    ++database.placed;
    region->file = file;
    region->fileNumber = fileNumber;
    placed.cardFile = pending.path;
    placed.cardNumber = number;
    placed.file = file;
    return placed;
}

int CardBatch::fileFor(const QString& folder, const QByteArray& region, qint64 number, qsizetype contentSize)
{
    const QString path = cardFilePath(folder, region, number);
    if (const auto planned = m_fileAt.constFind(path); planned != m_fileAt.cend())
        return m_files[*planned].takes(contentSize) ? *planned : -1;
    // A link or special file at a card file's name is passed over, never written through.
    qint64 size = 0;
    const confined::Kind kind = kindOf(folder, path, &size);
    if (kind != confined::Kind::Missing && kind != confined::Kind::File)
        return -1;
    Pending fresh;
    fresh.path = path;
    fresh.createNew = kind == confined::Kind::Missing;
    fresh.diskSize = fresh.createNew ? 0 : size;
    if (!fresh.createNew && (!fresh.takes(contentSize) || !m_storage.endsWhole(path)))
        return -1;
    m_fileAt.insert(path, int(m_files.size()));
    m_files.push_back(std::move(fresh));
    return int(m_files.size()) - 1;
}

void CardBatch::reset()
{
    m_files.clear();
    m_fileAt.clear();
    m_regions.clear();
    m_databases.clear();
    m_folders.clear();
}

CardBatch::Written CardBatch::discard(const QString& step, const QString& error)
{
    reset();
    Written written;
    written.outcome = Outcome::failure(step, error);
    written.lostAll = true;
    return written;
}

QList<std::pair<QString, qint64>> CardBatch::plannedFiles() const
{
    QList<std::pair<QString, qint64>> files;
    for (const Pending& pending : m_files)
        files.append({pending.path, pending.createNew ? -1 : pending.diskSize});
    return files;
}

CardBatch::Written CardBatch::write()
{
    // Every planned file has a record: a file is planned for the card placed into it.
    const bool inTurn = m_files.size() <= kFilesWrittenInTurn;
    auto writeOne = [this, inTurn](const Pending& pending) {
        QString fileError;
        if (m_storage.appendToFile(pending.path, pending.bytes, pending.createNew, &fileError, inTurn))
            return QString();
        return fileError.isEmpty() ? QStringLiteral("写入失败") : fileError;
    };
    QStringList errors;
    if (inTurn) {
        for (const Pending& pending : m_files)
            errors.append(writeOne(pending));
    } else {
        // Making a file costs a few milliseconds on some file systems; several at once overlap that wait.
        QThreadPool pool;
        pool.setMaxThreadCount(16);
        errors = QtConcurrent::blockingMapped<QStringList>(&pool, m_files, writeOne);
    }
    Written written;
    for (qsizetype i = 0; i < errors.size(); ++i) {
        if (!errors.at(i).isEmpty())
            written.failures.insert(m_files[size_t(i)].path, errors.at(i));
    }
    reset();
    if (!inTurn && !m_storage.syncCardFiles()) {
        written.outcome = Outcome::failure(
            QStringLiteral("写入磁盘"), QStringLiteral("信息卡文件未能写入磁盘：") + failure::ofErrno(errno));
        written.lostAll = true;
    } else if (!written.failures.isEmpty()) {
        written.outcome =
            Outcome::failure(QStringLiteral("写入卡片文件"), written.failures.constBegin().value());
    }
    return written;
}
