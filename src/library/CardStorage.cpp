/*
 * Stores cards and copies in the library on disk through confined file access. appendCard first
 * prepares the card and index folders and makes sure the index database exists, copying it from
 * the template when needed. A one-card CardBatch then numbers and places the card, a WriteIntent
 * is recorded, and the card file is written. Only then does the entry go into the index, after
 * which the intent is settled. appendCopy picks this month's copy file from the stem table,
 * records an intent, appends the copy record, and replaces the stem when a new file was started.
 * The helpers give the next 8-digit number, check that a card file ends with a whole terminator,
 * and reject names that are too long for a file name.
 */
#include "library/CardStorage.h"

#include "library/CardBatch.h"
#include "library/FailureText.h"
#include "library/GbText.h"
#include "library/IndexEntry.h"
#include "library/RecordStore.h"
#include "library/WriteIntent.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A copy file is left for a new one once its current size plus the card title's length would reach
// this many bytes.
constexpr qint64 kCopyFileLimit = 150000;
// The index template is read whole, and this is the most bytes that read accepts.
constexpr qint64 kLargestTemplate = 16 * 1024 * 1024;

} // namespace

bool CardStorage::syncCardFiles() const
{
    const confined::Opened folder = confined::openFolder(m_library.files(), m_library.cardRoot());
    // syncfs flushes the whole file system that holds the card root, not only the card files.
    return folder.ok() && ::syncfs(folder.fd.get()) == 0;
}

QStringList CardStorage::cardFileNames(const QString& folder) const
{
    return confined::names(m_library.files(), folder, confined::Kind::File);
}

CardStorage::CardStorage(InfoLibrary library, QByteArray installationNumber)
    : m_library(std::move(library)), m_installationNumber(std::move(installationNumber))
{
}

bool CardStorage::appendToFile(const QString& path, const QByteArray& bytes, bool createNew, QString* error,
                               bool sync) const
{
    // With createNew the file is opened as a new one; otherwise the record is appended to an
    // existing file.
    const confined::Opened file = confined::openFile(
        m_library.files(), path, createNew ? confined::Access::CreateNew : confined::Access::Append);
    if (!file.ok()) {
        *error = file.problem;
        return false;
    }
    // One write, then down to the disk, so that a crash leaves either no record or the whole one.
    if (!confined::writeAll(file.fd.get(), bytes) || (sync && ::fsync(file.fd.get()) != 0)) {
        *error = failure::ofErrno(errno);
        return false;
    }
    return true;
}

bool CardStorage::ensureIndexDatabase(const QByteArray& yearFolder, const QByteArray& key,
                                      QString* problem) const
{
    const confined::Root& root = m_library.files();
    const QString path = m_library.indexDatabasePath(yearFolder, key);
    const confined::Kind kind = confined::kindOf(root, path);
    // An existing regular file is taken as the database without further checks. Anything else
    // standing at that name is refused.
    if (kind == confined::Kind::File)
        return true;
    if (kind != confined::Kind::Missing) {
        *problem = confined::refusal(path, kind, 0);
        return false;
    }
    const confined::Opened folder = confined::openFolder(root, m_library.indexFolder(yearFolder));
    if (!folder.ok()) {
        *problem = folder.problem;
        return false;
    }
    const confined::Read source = confined::readWhole(root, m_library.indexTemplatePath(), kLargestTemplate);
    if (!source.ok) {
        *problem = source.problem;
        return false;
    }
    // Copied aside, checked and linked into place: a reader never sees half a copy, and a racing
    // copy never replaces a database that already took records.
    const QString aside = path + QStringLiteral(".") + QString::number(::getpid()) + QStringLiteral(".tmp");
    const QByteArray asideName = QFile::encodeName(QFileInfo(aside).fileName());
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    // Only a killed writer's leftover stands there; removing nothing would still sync the folder.
    if (confined::kindOf(root, aside) != confined::Kind::Missing)
        confined::removeFile(root, aside, nullptr);
    bool whole = false;
    {
        const confined::Opened copy = confined::openFile(root, aside, confined::Access::CreateNew);
        // The fsync comes before the link, so the linked name never names bytes that are not yet
        // on disk.
        whole = copy.ok() && confined::writeAll(copy.fd.get(), source.bytes) && ::fsync(copy.fd.get()) == 0;
        if (!whole)
            *problem = copy.ok() ? confined::refusal(aside, confined::Kind::Missing, errno) : copy.problem;
    }
    if (whole) {
        RecordFile check;
        // Before the copy is linked, it must open as a record file, have a number cache and hold
        // no records.
        whole = check.open(aside) && check.hasNumberCache() && check.count() == 0;
        if (!whole)
            *problem = QStringLiteral("索引模板“kp0001.edb”已损坏：") + check.lastError();
    }
    const bool linked =
        whole && ::linkat(folder.fd.get(), asideName.constData(), folder.fd.get(), name.constData(), 0) == 0;
    if (whole && !linked && errno != EEXIST)
        *problem = confined::refusal(path, confined::Kind::Missing, errno);
    // The aside name is removed on every path; once linked, the data stays in place under the
    // database's own name.
    confined::removeFile(root, aside, nullptr);
    // The call succeeds when the link did, or when any regular file now stands at the path.
    return linked || confined::kindOf(root, path) == confined::Kind::File;
}

QByteArray CardStorage::nextCardNumber(const QByteArray& yearFolder, const QByteArray& key) const
{
    QString problem;
    // A failure to create the database is ignored here. If the database then cannot be opened, the
    // number falls back to 00000001.
    ensureIndexDatabase(yearFolder, key, &problem);
    RecordFile index;
    if (!index.open(m_library.indexDatabasePath(yearFolder, key)))
        return gb::zeroPadded(1, 8);
    // When no number is left, value_or also gives 1 here.
    return gb::zeroPadded(nextNumber(index).value_or(1), 8);
}

std::optional<qint64> CardStorage::nextNumber(const RecordFile& index)
{
    constexpr qint64 kLargest = 99999999;
    // An index with no card number, or a negative one, counts as 0, so its first card gets 1. At
    // 99999999 no 8-digit number is left, and nullopt is returned.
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
    // Lengths are measured in host-encoded bytes. The year folder and the index database name
    // built from it and the key are checked first. The card file name is checked with its longest
    // form: "n", the region, 7 digits and ".txt".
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
    // Both the card folder and the index folder must open with openFolder's third argument set.
    // The first folder that fails gives the message, when one is wanted.
    for (const QString& folder : {m_library.cardFolder(key, yearFolder), m_library.indexFolder(yearFolder)}) {
        const confined::Opened made = confined::openFolder(m_library.files(), folder, true);
        if (!made.ok()) {
            if (message)
                *message = gb::encode(QStringLiteral("无法建立文件夹：%1信息未能存入。").arg(made.problem));
            return false;
        }
    }
    QString problem;
    if (!ensureIndexDatabase(yearFolder, key, &problem)) {
        if (message)
            *message =
                gb::encode(QStringLiteral("无法由索引模板“kp0001.edb”建立索引数据库“%1”，信息未能存入：%2")
                               .arg(m_library.indexDatabasePath(yearFolder, key), problem));
        return false;
    }
    return true;
}

bool CardStorage::endsWhole(const QString& path) const
{
    const confined::Opened file = confined::openFile(m_library.files(), path, confined::Access::Read);
    struct stat info;
    if (!file.ok() || ::fstat(file.fd.get(), &info) != 0)
        return false;
    // An empty file ends whole, because the next record starts at its beginning.
    if (info.st_size == 0)
        return true;
    // The last character must be "◇", not a tail whose last two bytes happen to be A1 F3 (the trail of one
    // character and a torn lead byte). Characters are read from a byte that is never inside one: a byte
    // below 0x30, such as the line break, only ever stands alone; failing that, from the file's start.
    const qint64 size = info.st_size;
    constexpr qint64 kTail = 4096;
    // Only the last 4096 bytes are read first. If they hold no byte below 0x30 to start decoding
    // from, the window grows eightfold from the end. For example, a 100000-byte file is read from
    // 95904, then from 67232, then from 0.
    qint64 from = std::max<qint64>(0, size - kTail);
    for (;;) {
        QByteArray tail(size - from, Qt::Uninitialized);
        if (::pread(file.fd.get(), tail.data(), tail.size(), from) != tail.size())
            return false;
        qsizetype start = -1;
        for (qsizetype i = tail.size() - 1; i >= 0 && start < 0; --i) {
            if (static_cast<unsigned char>(tail[i]) < 0x30)
                start = i + 1;
        }
        if (start < 0 && from > 0) {
            from = std::max<qint64>(0, size - (size - from) * 8);
            continue;
        }
        // Walking whole characters from that start finds where the last character begins. The file
        // ends whole only if that character is two bytes long and is the terminator.
        qsizetype last = std::max<qsizetype>(start, 0);
        for (qsizetype pos = last; pos < tail.size(); pos += gb::charLength(tail, pos))
            last = pos;
        return tail.size() - last == 2 && tail.endsWith(gb::kCardEnd);
    }
}

CardStorage::CardPlacement CardStorage::appendCard(const InfoCard& card, const QByteArray& key,
                                                   const QByteArray& yearFolder) const
{
    CardPlacement placement;
    QByteArray message;
    if (!prepareFolders(yearFolder, key, &message)) {
        placement.outcome = Outcome::failure(QStringLiteral("建立文件夹"), gb::decode(message));
        return placement;
    }
    const QString indexPath = m_library.indexDatabasePath(yearFolder, key);
    RecordFile index;
    if (!index.open(indexPath) || !index.hasNumberCache()) {
        placement.outcome =
            Outcome::failure(QStringLiteral("打开索引数据库"), gb::decode(damagedIndexMessage(indexPath)));
        return placement;
    }
    // Without it settling the note below reads every record; a failure costs only speed.
    index.ensureEntryIndex();
    // This is the index's record count before this card's entry is added; it is handed back in the
    // placement.
    placement.recordCountBefore = index.count();
    CardBatch batch(*this);
    // The batch holds only this card: place() numbers it and chooses its card file, but writes
    // nothing yet.
    const CardBatch::Placed placed = batch.place(index, card, m_library.cardFolder(key, yearFolder));
    if (!placed.outcome.ok()) {
        placement.outcome = placed.outcome;
        return placement;
    }
    // The entry stores the title with spaces removed, as the card record does, together with the
    // card file's stored path.
    const QByteArray entry = IndexEntry::build(gb::removeSpaces(card.title), card.region, card.category,
                                               placed.cardNumber, InfoLibrary::storedPath(placed.cardFile));

    const QString notSaved = QStringLiteral("信息未能存入信息库（");
    const QString unchanged = QStringLiteral("），信息库保持原样。");
    WriteIntent intent(m_library);
    QString error;
    // The intent is recorded before any byte reaches the card file. It names the card file with
    // its size before the append (-1 for a new file), the index database and the entry that
    // database should gain.
    const qint64 sizeBefore = batch.plannedFiles().value(0).second;
    if (!intent.record({{placed.cardFile, sizeBefore, indexPath, entry, {}}}, &error)) {
        placement.outcome =
            Outcome::failure(QStringLiteral("记录写入步骤"),
                             notSaved + QStringLiteral("无法记录写入步骤：") + error + unchanged);
        return placement;
    }
    const CardBatch::Written written = batch.write();
    if (!written.outcome.ok()) {
        // The index does not hold the entry here, so settling does not keep the record.
        intent.settle();
        placement.outcome = Outcome::failure(QStringLiteral("写入卡片文件"),
                                             notSaved + QStringLiteral("卡片文件未能写入：") +
                                                 written.failureOf(placed.cardFile) + unchanged);
        return placement;
    }
    // A free index record is reused before anything is appended. This is the order place() assumes
    // when it counts the records a batch gave the database.
    const std::optional<qint64> freeId = index.firstFreeId();
    const bool indexed = freeId ? index.update(*freeId, 0, entry) : index.append({entry}) != 0;
    const QString indexError = index.lastError();
    index.close();
    // Settling keeps the record only if the index holds its entry now, so a failed or doubtful index
    // write never leaves a card that no index names.
    const bool settled = intent.settle(&error);
    if (!indexed) {
        placement.outcome = Outcome::failure(
            QStringLiteral("写入索引"),
            notSaved + QStringLiteral("索引未能写入：") + indexError +
                (settled ? unchanged
                         : QStringLiteral("），卡片文件也未能复原，请用“jcxh check --repair”修复。")));
        return placement;
    }
    placement.cardFile = placed.cardFile;
    placement.cardNumber = placed.cardNumber;
    return placement;
}

CardStorage::CopyPlacement CardStorage::appendCopy(const InfoCard& card, QDate today) const
{
    CopyPlacement placement;
    RecordFile stems;
    if (!stems.open(m_library.copyStemPath())) {
        placement.outcome = Outcome::failure(QStringLiteral("打开副本文件名表"), stems.lastError());
        return placement;
    }
    // The month is the year's last two digits followed by the month, each padded to two digits;
    // the prefix adds the installation number.
    const QByteArray month = gb::zeroPadded(today.year() % 100, 2) + gb::zeroPadded(today.month(), 2);
    const QByteArray prefix = month + m_installationNumber;
    const QByteArray record = formatCopyRecord(card);
    auto copyPath = [this](const QByteArray& stem) -> QString {
        return m_library.copyFolder() + QStringLiteral("/n") + QString::fromLatin1(stem) +
               QStringLiteral(".txt");
    };

    QByteArray stem;
    const QList<RecordFile::Row> rows = stems.rows();
    // The stem table's first row names the copy file in use. An empty table or an empty first
    // field means there is none.
    if (!rows.isEmpty() && !rows.first().value(0).isEmpty())
        stem = rows.first().value(0);

    QString path;
    QByteArray newStem;
    qint64 number = 1;
    // The stored stem is reused only when it belongs to this month and this installation. Its file
    // number is the digits after the prefix.
    if (!stem.isEmpty() && stem.left(4) == month && stem.startsWith(prefix)) {
        number = gb::numericValue(stem.mid(prefix.size()));
        qint64 size = 0;
        if (confined::kindOf(m_library.files(), copyPath(stem), &size) == confined::Kind::File &&
            size + card.title.size() < kCopyFileLimit)
            path = copyPath(stem);
        else
            ++number; // full, gone or no regular file: the next file, never the same name again
    }
    // Every name below a copy folder that is no folder of the library's own would look taken.
    if (const confined::Opened folder = confined::openFolder(m_library.files(), m_library.copyFolder());
        !folder.ok()) {
        placement.outcome = Outcome::failure(QStringLiteral("打开副本文件夹"), folder.problem);
        return placement;
    }
    if (path.isEmpty()) {
        // Numbers are tried upward until the name is missing. For example, if file 005 is full the
        // search starts at 6, and moves on to 7 if n…006.txt already exists.
        for (;; ++number) {
            newStem = prefix + gb::zeroPadded(number, 3);
            if (confined::kindOf(m_library.files(), copyPath(newStem)) == confined::Kind::Missing)
                break;
        }
        path = copyPath(newStem);
    }
    // Nothing proves a copy but the end of this procedure: a kill before it undoes the append.
    WriteIntent intent(m_library);
    QString error;
    // An existing file has its size before the append recorded; a new file is recorded as -1, with
    // no index fields.
    if (!intent.record({{path, newStem.isEmpty() ? WriteIntent::sizeOf(m_library, path) : -1, {}, {}, {}}},
                       &error)) {
        placement.outcome = Outcome::failure(QStringLiteral("记录写入步骤"), error);
        return placement;
    }
    // A new stem creates its file; otherwise the record is appended to the current copy file.
    bool ok = appendToFile(path, record, !newStem.isEmpty(), &error);
    if (ok && !newStem.isEmpty()) {
        // Only after the copy file holds the record is the stem table replaced by the new stem, in
        // one transaction.
        RecordTransaction transaction(stems);
        ok = stems.removeAll() && stems.append({newStem}) != 0 && transaction.commit();
        if (!ok)
            error = stems.lastError();
    }
    if (!ok) {
        // On failure the intent is settled rather than cleared, so the append is not kept as a
        // copy.
        intent.settle();
        placement.outcome = Outcome::failure(QStringLiteral("写入副本文件"), error);
        return placement;
    }
    // Clearing the intent is what marks the copy as kept.
    intent.clear();
    placement.copyFile = path;
    return placement;
}
