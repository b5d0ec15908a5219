#include "library/CardStorage.h"

#include "library/GbText.h"
#include "library/IndexEntry.h"
#include "library/RecordStore.h"
#include "library/WriteIntent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kCopyFileLimit = 150000;
constexpr int kLookBack = 20;

QString outsideMessage(const QString& path)
{
    return path + QStringLiteral("：") + InfoLibrary::outsideReason();
}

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
    if (!m_library.contains(path))
        return false;
    if (QFileInfo(path).isFile())
        return true;
    if (!QFileInfo(m_library.indexFolder(yearFolder)).isDir())
        return false;
    // Copied aside, checked and linked into place: a reader never sees half a copy, and a racing
    // copy never replaces a database that already took records.
    QTemporaryFile aside(path + QStringLiteral(".XXXXXX.tmp"));
    if (!aside.open())
        return false;
    aside.close();
    QFile::remove(aside.fileName());
    if (!QFile::copy(m_library.indexTemplatePath(), aside.fileName()))
        return false;
    RecordFile check;
    const bool whole = check.open(aside.fileName()) && check.hasNumberCache() && check.count() == 0;
    check.close();
    const bool linked = whole && ::link(QFile::encodeName(aside.fileName()).constData(),
                                        QFile::encodeName(path).constData()) == 0;
    QFile::remove(aside.fileName());
    return linked || QFileInfo(path).isFile();
}

QByteArray CardStorage::nextCardNumber(const QByteArray& yearFolder, const QByteArray& key) const
{
    ensureIndexDatabase(yearFolder, key);
    RecordFile index;
    if (!index.open(m_library.indexDatabasePath(yearFolder, key)))
        return gb::zeroPadded(1, 8);
    return gb::zeroPadded(nextNumber(index).value_or(1), 8);
}

std::optional<qint64> CardStorage::nextNumber(const RecordFile& index)
{
    constexpr qint64 kLargest = 99999999;
    const qint64 largest = std::max<qint64>(index.maxCardNumber().value_or(0), 0);
    if (largest >= kLargest)
        return std::nullopt;
    return largest + 1;
}

QByteArray CardStorage::damagedIndexMessage(const QString& path)
{
    return gb::encode(QStringLiteral("索引数据库“%1”已损坏或不是本程序的索引，信息未能存入。"
                                     "请用“jcxh check”检查信息库。")
                          .arg(QFileInfo(path).fileName()));
}

QByteArray CardStorage::numbersUsedUpMessage(const QString& path)
{
    return gb::encode(
        QStringLiteral("索引数据库“%1”中的编号已超出8位数字，无法再编号。请用“jcxh check”检查信息库。")
            .arg(QFileInfo(path).fileName()));
}

std::optional<QByteArray> CardStorage::tooLongMessage(const QByteArray& yearFolder, const QByteArray& key,
                                                      const QByteArray& region)
{
    constexpr int kLongestName = 255; // bytes of one file name on the usual Linux file systems
    auto bytes = [](const QString& name) { return QFile::encodeName(name).size(); };
    if (bytes(InfoLibrary::hostName(yearFolder)) > kLongestName ||
        bytes(QStringLiteral("kp") + InfoLibrary::hostName(yearFolder) + InfoLibrary::hostName(key) +
              QStringLiteral(".edb")) > kLongestName)
        return gb::u8("年限或年份太长，不能用作文件夹名，请改短后再存档。");
    if (bytes(QStringLiteral("n") + InfoLibrary::hostName(region) + QStringLiteral("0000000.txt")) >
        kLongestName)
        return gb::u8("地区或范围太长，不能用作文件名，请改短后再存档。");
    return std::nullopt;
}

bool CardStorage::prepareFolders(const QByteArray& yearFolder, const QByteArray& key,
                                 QByteArray* message) const
{
    for (const QString& path :
         {m_library.cardFolder(key, yearFolder), m_library.indexDatabasePath(yearFolder, key)}) {
        if (!m_library.contains(path)) {
            if (message)
                *message = gb::encode(outsideMessage(path));
            return false;
        }
    }
    QDir dir;
    for (const QString& folder : {m_library.cardFolder(key, yearFolder), m_library.indexFolder(yearFolder)}) {
        if (!dir.mkpath(folder)) {
            if (message)
                *message = gb::encode(QStringLiteral("无法建立文件夹“%1”，信息未能存入。").arg(folder));
            return false;
        }
    }
    if (!ensureIndexDatabase(yearFolder, key)) {
        if (message)
            *message =
                gb::encode(QStringLiteral("无法由索引模板“kp0001.edb”建立索引数据库“%1”，信息未能存入。"
                                          "请检查 kp0001.edb 是否完好，以及磁盘空间。")
                               .arg(m_library.indexDatabasePath(yearFolder, key)));
        return false;
    }
    return true;
}

bool CardStorage::endsWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size == 0)
        return true;
    if (size < 2 || !file.seek(size - 2))
        return false;
    return file.read(2) == QByteArray(gb::kCardEnd);
}

CardStorage::CardPlacement CardStorage::appendCard(const InfoCard& given, const QByteArray& key,
                                                   const QByteArray& yearFolder) const
{
    CardPlacement placement;
    if (!prepareFolders(yearFolder, key, &placement.message))
        return placement;
    const QString indexPath = m_library.indexDatabasePath(yearFolder, key);
    RecordFile index;
    if (!index.open(indexPath) || !index.hasNumberCache()) {
        placement.message = damagedIndexMessage(indexPath);
        return placement;
    }
    // Without it settling the note below reads every record; a failure costs only speed.
    index.ensureEntryIndex();
    placement.recordCountBefore = index.count();
    const std::optional<qint64> number = nextNumber(index);
    if (!number) {
        placement.message = numbersUsedUpMessage(indexPath);
        return placement;
    }
    InfoCard card = given;
    card.number = gb::zeroPadded(*number, 8);

    const QString folder = m_library.cardFolder(key, yearFolder);
    const QByteArray record = formatCardRecord(card);
    qint64 fileNumber = 1;
    if (regionHasFiles(QDir(folder).entryList(QDir::Files), card.region))
        fileNumber = lookBackFileNumber(index, card.region);
    // The look-back can name an older file than the region's last one: walk on past full files and
    // files with a torn tail, and never create a file over an existing one.
    QString path;
    for (;; ++fileNumber) {
        path = cardFilePath(folder, card.region, fileNumber);
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            break;
        if (info.isFile() && info.size() + card.content.size() < kCardFileLimit && endsWhole(path))
            break;
    }
    const bool createNew = !QFileInfo::exists(path);
    if (!m_library.contains(path)) {
        placement.message = gb::encode(outsideMessage(path));
        return placement;
    }
    const QByteArray entry = IndexEntry::build(gb::removeSpaces(card.title), card.region, card.category,
                                               card.number, InfoLibrary::storedPath(path));

    const QByteArray notSaved = gb::u8("信息未能存入信息库（");
    const QByteArray unchanged = gb::u8("），信息库保持原样。");
    WriteIntent intent(m_library);
    QString error;
    if (!intent.record({{path, createNew ? -1 : WriteIntent::sizeOf(path), indexPath, entry, {}}}, &error)) {
        placement.message = notSaved + gb::u8("无法记录写入步骤：") + gb::encode(error) + unchanged;
        return placement;
    }
    if (!appendToFile(path, record, createNew, &error)) {
        intent.settle();
        placement.message = notSaved + gb::u8("卡片文件未能写入：") + gb::encode(error) + unchanged;
        return placement;
    }
    const std::optional<qint64> freeId = index.firstFreeId();
    const bool written = freeId ? index.update(*freeId, 0, entry) : index.append({entry}) != 0;
    const QString indexError = index.lastError();
    index.close();
    // Settling keeps the record only if the index holds its entry now, so a failed or doubtful index
    // write never leaves a card that no index names.
    const bool settled = intent.settle(&error);
    if (!written) {
        placement.message =
            notSaved + gb::u8("索引未能写入：") + gb::encode(indexError) +
            (settled ? unchanged : gb::u8("），卡片文件也未能复原，请用“jcxh check --repair”修复。"));
        return placement;
    }
    placement.ok = true;
    placement.cardFile = path;
    placement.cardNumber = card.number;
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

    QString path;
    QByteArray newStem;
    qint64 number = 1;
    if (!stem.isEmpty() && stem.left(4) == month && stem.startsWith(prefix)) {
        number = gb::numericValue(stem.mid(prefix.size()));
        const QFileInfo info(copyPath(stem));
        if (info.isFile() && info.size() + card.title.size() < kCopyFileLimit)
            path = info.filePath();
        else
            ++number; // full or gone: the next file, never the same name again
    }
    if (path.isEmpty()) {
        for (;; ++number) {
            newStem = prefix + gb::zeroPadded(number, 3);
            if (!QFileInfo::exists(copyPath(newStem)) && !QFileInfo(copyPath(newStem)).isSymLink())
                break;
        }
        path = copyPath(newStem);
    }
    // Nothing proves a copy but the end of this procedure: a kill before it undoes the append.
    WriteIntent intent(m_library);
    QString error;
    if (!m_library.contains(path)) {
        placement.error = outsideMessage(path);
        return placement;
    }
    if (!intent.record({{path, newStem.isEmpty() ? WriteIntent::sizeOf(path) : -1, {}, {}, {}}}, &error)) {
        placement.error = error;
        return placement;
    }
    bool ok = appendToFile(path, record, !newStem.isEmpty(), &error);
    if (ok && !newStem.isEmpty()) {
        RecordTransaction transaction(stems);
        ok = stems.removeAll() && stems.append({newStem}) != 0 && transaction.commit();
        if (!ok)
            error = stems.lastError();
    }
    if (!ok) {
        intent.settle();
        placement.error = error;
        return placement;
    }
    intent.clear();
    placement.ok = true;
    placement.copyFile = path;
    return placement;
}
