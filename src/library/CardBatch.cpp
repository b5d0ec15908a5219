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

qint64 CardBatch::lookBackFileNumber(const RecordFile& index, const QByteArray& region)
{
    // Compared as the index holds them: '&' and the file number's digits read the same in UTF-8, and
    // the region converts both ways without loss.
    const QByteArray regionUtf8 = gb::decode(region).toUtf8();
    qint64 number = 1;
    for (const QByteArray& entry : index.lastFirstFieldsUtf8(kLookBack)) {
        const std::optional<QByteArrayView> named = IndexEntry::regionOf(entry);
        if (named && *named == regionUtf8)
            number = std::max(number, IndexEntry::fileNumberOf(entry));
    }
    return number;
}

qint64 CardBatch::currentFileNumber(const RecordFile& index, const QString& folder, const QByteArray& region)
{
    // A look-back of 1 is where a region without files starts too, and a look-back naming a card file
    // that is there proves the region has files; only an entry naming a file that is gone needs the
    // folder listed.
    const qint64 number = lookBackFileNumber(index, region);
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

bool CardBatch::placesWithoutReading(const RecordFile& index, const QString& folder,
                                     const QByteArray& region) const
{
    return m_nextNumbers.contains(index.path()) && m_currentFiles.contains({folder, region});
}

CardBatch::Placed CardBatch::place(const RecordFile& index, const InfoCard& given, const QString& folder)
{
    Placed placed;
    auto next = m_nextNumbers.find(index.path());
    if (next == m_nextNumbers.end())
        next =
            m_nextNumbers.insert(index.path(), CardStorage::nextNumber(index).value_or(kLargestNumber + 1));
    if (*next > kLargestNumber) {
        placed.outcome = Outcome::failure(QStringLiteral("编号"),
                                          gb::decode(CardStorage::numbersUsedUpMessage(index.path())));
        return placed;
    }
    InfoCard card = given;
    card.number = gb::zeroPadded((*next)++, 8);

    const std::pair<QString, QByteArray> regionKey{folder, card.region};
    auto current = m_currentFiles.find(regionKey);
    if (current == m_currentFiles.end()) {
        const qint64 first = currentFileNumber(index, folder, card.region);
        current = m_currentFiles.insert(regionKey, {first, cardFilePath(folder, card.region, first)});
    }
    qint64 number = current->number;
    QString path = current->path;
    QHash<QString, Pending>::iterator pending;
    for (;; path = cardFilePath(folder, card.region, ++number)) {
        pending = m_files.find(path);
        if (pending == m_files.end()) {
            // A link or special file at a card file's name is passed over, never written through.
            qint64 size = 0;
            const confined::Kind kind = kindOf(folder, path, &size);
            if (kind != confined::Kind::Missing && kind != confined::Kind::File)
                continue;
            Pending fresh;
            fresh.createNew = kind == confined::Kind::Missing;
            fresh.diskSize = fresh.createNew ? 0 : size;
            if (!fresh.createNew &&
                (fresh.diskSize + card.content.size() >= kCardFileLimit || !m_storage.endsWhole(path)))
                continue;
            pending = m_files.insert(path, fresh);
            m_order.append(path);
            break;
        }
        const bool empty = pending->createNew && pending->bytes.isEmpty();
        if (empty || pending->diskSize + pending->bytes.size() + card.content.size() < kCardFileLimit)
            break;
    }
    appendCardRecord(pending->bytes, card);
    *current = {number, path};
    placed.cardFile = path;
    placed.cardNumber = card.number;
    return placed;
}

void CardBatch::reset()
{
    m_files.clear();
    m_order.clear();
    m_currentFiles.clear();
    m_nextNumbers.clear();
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
    for (const QString& path : m_order) {
        const Pending& pending = m_files[path];
        files.append({path, pending.createNew ? -1 : pending.diskSize});
    }
    return files;
}

CardBatch::Written CardBatch::write()
{
    QStringList paths;
    for (const QString& path : std::as_const(m_order)) {
        // Every record for it was taken back (its entry was refused): the file is left as it is.
        if (!m_files.value(path).bytes.isEmpty())
            paths.append(path);
    }
    const bool inTurn = paths.size() <= kFilesWrittenInTurn;
    auto writeOne = [this, inTurn](const QString& path) {
        const Pending& pending = m_files.value(path);
        QString fileError;
        if (m_storage.appendToFile(path, pending.bytes, pending.createNew, &fileError, inTurn))
            return QString();
        return fileError.isEmpty() ? QStringLiteral("写入失败") : fileError;
    };
    QStringList errors;
    if (inTurn) {
        for (const QString& path : std::as_const(paths))
            errors.append(writeOne(path));
    } else {
        // Making a file costs a few milliseconds on some file systems; several at once overlap that wait.
        QThreadPool pool;
        pool.setMaxThreadCount(16);
        errors = QtConcurrent::blockingMapped(&pool, paths, writeOne);
    }
    reset();
    Written written;
    for (qsizetype i = 0; i < errors.size(); ++i) {
        if (!errors.at(i).isEmpty())
            written.failures.insert(paths.at(i), errors.at(i));
    }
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
