#include "library/CardStorage.h"

#include "library/GbText.h"
#include "library/IndexEntry.h"
#include "library/RecordStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kCopyFileLimit = 150000;
constexpr int kLookBack = 20;

} // namespace

QString CardStorage::cardFilePath(const QString& folder, const QByteArray& region, qint64 number)
{
    return folder + QStringLiteral("/n") + gb::decode(region) +
           QString::fromLatin1(gb::zeroPadded(number, 7)) + QStringLiteral(".txt");
}

bool CardStorage::regionHasFiles(const QStringList& names, const QByteArray& region)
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

qint64 CardStorage::lookBackFileNumber(const RecordFile& index, const QByteArray& region)
{
    qint64 number = 1;
    for (const RecordFile::Row& row : index.lastRows(kLookBack)) {
        const IndexEntry::Parts parts = IndexEntry::parse(row.value(0));
        if (parts.partCount >= 2 && parts.region == region)
            number = std::max(number, IndexEntry::fileNumberOf(row.value(0)));
    }
    return number;
}

bool CardStorage::syncCardFiles() const
{
    const int folder = ::open(QFile::encodeName(m_library.cardRoot()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return false;
    const bool ok = ::syncfs(folder) == 0;
    ::close(folder);
    return ok;
}

CardStorage::CardStorage(InfoLibrary library, QByteArray installationNumber)
    : m_library(std::move(library)), m_installationNumber(std::move(installationNumber))
{
}

bool CardStorage::appendToFile(const QString& path, const QByteArray& bytes, bool createNew, QString* error,
                               bool sync)
{
    QFile file(path);
    const QIODevice::OpenMode mode =
        createNew ? (QIODevice::WriteOnly | QIODevice::NewOnly) : (QIODevice::WriteOnly | QIODevice::Append);
    if (!createNew && !file.exists()) {
        *error = QStringLiteral("missing: ") + path;
        return false;
    }
    if (!file.open(mode)) {
        *error = file.errorString();
        return false;
    }
    // One write, then down to the disk, so that a crash leaves either no record or the whole one.
    if (file.write(bytes) != bytes.size() || !file.flush() || (sync && ::fsync(file.handle()) != 0)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool CardStorage::ensureIndexDatabase(const QByteArray& yearFolder, const QByteArray& key) const
{
    const QString path = m_library.indexDatabasePath(yearFolder, key);
    if (QFileInfo(path).isFile())
        return true;
    if (!QFileInfo(m_library.indexFolder(yearFolder)).isDir())
        return false;
    return QFile::copy(m_library.indexTemplatePath(), path);
}

QByteArray CardStorage::nextCardNumber(const QByteArray& yearFolder, const QByteArray& key) const
{
    ensureIndexDatabase(yearFolder, key);
    RecordFile index;
    if (!index.open(m_library.indexDatabasePath(yearFolder, key)))
        return gb::zeroPadded(1, 8);
    return gb::zeroPadded(index.maxCardNumber().value_or(0) + 1, 8);
}

bool CardStorage::prepareFolders(const QByteArray& yearFolder, const QByteArray& key) const
{
    QDir dir;
    const bool folders =
        dir.mkpath(m_library.cardFolder(key, yearFolder)) && dir.mkpath(m_library.indexFolder(yearFolder));
    return folders && ensureIndexDatabase(yearFolder, key);
}

CardStorage::CardPlacement CardStorage::appendCard(const InfoCard& card, const QByteArray& key,
                                                   const QByteArray& yearFolder) const
{
    CardPlacement placement;
    if (!prepareFolders(yearFolder, key)) {
        placement.error =
            QStringLiteral("不能建立文件夹“%1”。").arg(m_library.cardFolder(key, yearFolder));
        return placement;
    }
    RecordFile index;
    if (!index.open(m_library.indexDatabasePath(yearFolder, key))) {
        placement.error = index.lastError();
        return placement;
    }
    placement.recordCountBefore = index.count();

    const QString folder = m_library.cardFolder(key, yearFolder);
    const QByteArray record = formatCardRecord(card);
    qint64 number = 1;
    if (regionHasFiles(QDir(folder).entryList(QDir::Files), card.region))
        number = lookBackFileNumber(index, card.region);
    // The look-back can name an older file than the region's last one: walk on past full files, and
    // never create a file over an existing one.
    QString path;
    bool createNew = false;
    for (;; ++number) {
        path = cardFilePath(folder, card.region, number);
        const QFileInfo info(path);
        if (!info.exists()) {
            createNew = true;
            break;
        }
        if (info.isFile() && info.size() + card.content.size() < kCardFileLimit)
            break;
    }
    QString error;
    if (!appendToFile(path, record, createNew, &error)) {
        placement.error = error;
        return placement;
    }

    const QByteArray entry = IndexEntry::build(gb::removeSpaces(card.title), card.region, card.category,
                                               card.number, InfoLibrary::storedPath(path));
    const std::optional<qint64> freeId = index.firstFreeId();
    const bool written = freeId ? index.update(*freeId, 0, entry) : index.append({entry}) != 0;
    if (!written) {
        placement.error = index.lastError();
        return placement;
    }
    placement.ok = true;
    placement.cardFile = path;
    return placement;
}

CardStorage::CopyPlacement CardStorage::appendCopy(const InfoCard& card, QDate today) const
{
    CopyPlacement placement;
    RecordFile stems;
    if (!stems.open(m_library.copyStemPath())) {
        placement.error = stems.lastError();
        return placement;
    }
    const QByteArray month = gb::zeroPadded(today.year() % 100, 2) + gb::zeroPadded(today.month(), 2);
    const QByteArray prefix = month + m_installationNumber;
    const QByteArray record = formatCopyRecord(card);
    auto copyPath = [this](const QByteArray& stem) -> QString {
        return m_library.copyFolder() + QStringLiteral("/n") + QString::fromLatin1(stem) +
               QStringLiteral(".txt");
    };

    QByteArray stem;
    const QList<RecordFile::Row> rows = stems.rows();
    if (!rows.isEmpty() && !rows.first().value(0).isEmpty())
        stem = rows.first().value(0);

    qint64 number = 1;
    if (!stem.isEmpty() && stem.left(4) == month && stem.startsWith(prefix)) {
        number = gb::numericValue(stem.mid(prefix.size()));
        const QFileInfo info(copyPath(stem));
        if (info.isFile() && info.size() + card.title.size() < kCopyFileLimit) {
            QString error;
            placement.ok = appendToFile(info.filePath(), record, false, &error);
            placement.error = error;
            placement.copyFile = info.filePath();
            return placement;
        }
        ++number; // full or gone: the next file, never the same name again
    }
    QByteArray newStem;
    for (;; ++number) {
        newStem = prefix + gb::zeroPadded(number, 3);
        if (!QFileInfo::exists(copyPath(newStem)))
            break;
    }
    QString error;
    if (!appendToFile(copyPath(newStem), record, true, &error)) {
        placement.error = error;
        return placement;
    }
    RecordTransaction transaction(stems);
    stems.removeAll();
    stems.append({newStem});
    transaction.commit();
    placement.ok = true;
    placement.copyFile = copyPath(newStem);
    return placement;
}
