#include "library/WriteIntent.h"

#include "library/GbText.h"
#include "library/RecordStore.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kEnd[] = "end";

QByteArray encodeItem(const WriteIntent::Item& item)
{
    return "A\t" + QByteArray::number(item.sizeBefore) + '\t' + item.file.toUtf8().toBase64() + '\t' +
           item.indexDatabase.toUtf8().toBase64() + '\t' + item.entry.toBase64() + '\t' +
           item.dropRecord.toBase64() + '\n';
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

qint64 WriteIntent::sizeOf(const QString& file)
{
    struct stat info;
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return -1;
    return qint64(info.st_size);
}

bool WriteIntent::syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool WriteIntent::cutBack(const QString& file, qint64 size)
{
    const QByteArray name = QFile::encodeName(file);
    if (size < 0) {
        if (::unlink(name.constData()) != 0 && errno != ENOENT)
            return false;
        return syncFolder(QFileInfo(file).path());
    }
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT;
    const bool ok = ::ftruncate(fd, off_t(size)) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool WriteIntent::dropRecord(const QString& file, const QByteArray& record)
{
    QFile current(file);
    if (!current.exists())
        return true;
    if (!current.open(QIODevice::ReadOnly))
        return false;
    QList<QByteArray> pieces = gb::split(current.readAll(), gb::kCardEnd);
    current.close();
    const qsizetype at = pieces.indexOf(record);
    if (at < 0 || at == pieces.size() - 1)
        return true; // already gone (or never whole): nothing to take out
    pieces.removeAt(at);
    const QByteArray text = pieces.join(QByteArray(gb::kCardEnd));
    if (text.trimmed().isEmpty())
        return QFile::remove(file) && syncFolder(QFileInfo(file).path());
    QSaveFile rewritten(file);
    return rewritten.open(QIODevice::WriteOnly) && rewritten.write(text) == text.size() && rewritten.commit();
}

bool WriteIntent::record(const QList<Item>& items, QString* error)
{
    m_items = items;
    QByteArray note;
    for (const Item& item : items)
        note += encodeItem(item);
    note += QByteArray(kEnd) + '\n';
    // Written aside and renamed into place, so the note read back is always whole.
    const QString path = m_library.intentPath();
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".tmp"));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && writeAll(fd, note) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    ok = ok && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0 &&
         syncFolder(m_library.programFolder());
    if (!ok) {
        if (error)
            *error = QString::fromLocal8Bit(strerror(errno));
        ::unlink(temporary.constData());
        m_items.clear();
    }
    return ok;
}

bool WriteIntent::settle(QString* error)
{
    if (m_items.isEmpty() && !QFileInfo::exists(m_library.intentPath()))
        return true;
    const bool ok = settleItems(m_items, m_library, error);
    m_items.clear();
    return ok;
}

bool WriteIntent::clear()
{
    m_items.clear();
    const QString path = m_library.intentPath();
    return !QFile::exists(path) || (QFile::remove(path) && syncFolder(m_library.programFolder()));
}

std::optional<QList<WriteIntent::Item>> WriteIntent::readNote(const InfoLibrary& library)
{
    QFile file(library.intentPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<Item> items;
    bool ended = false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line == kEnd) {
            ended = true;
            break;
        }
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 6 || parts[0] != "A")
            continue;
        Item item;
        item.sizeBefore = parts[1].toLongLong();
        item.file = QString::fromUtf8(QByteArray::fromBase64(parts[2]));
        item.indexDatabase = QString::fromUtf8(QByteArray::fromBase64(parts[3]));
        item.entry = QByteArray::fromBase64(parts[4]);
        item.dropRecord = QByteArray::fromBase64(parts[5]);
        items.append(item);
    }
    // A note without its end mark never reached its place whole: nothing was appended after it.
    return ended ? items : QList<Item>();
}

bool WriteIntent::settlePending(const InfoLibrary& library, QString* error)
{
    const std::optional<QList<Item>> items = readNote(library);
    if (!items)
        return true;
    return settleItems(*items, library, error);
}

bool WriteIntent::settleItems(const QList<Item>& items, const InfoLibrary& library, QString* error)
{
    QHash<QString, std::shared_ptr<RecordFile>> indexes;
    bool ok = true;
    for (const Item& item : items) {
        if (!library.contains(item.file))
            continue;
        bool committed = false;
        if (!item.indexDatabase.isEmpty() && !item.entry.isEmpty()) {
            auto& index = indexes[item.indexDatabase];
            if (!index) {
                index = std::make_shared<RecordFile>();
                index->open(item.indexDatabase);
            }
            // An index that cannot be read proves nothing either way: the text stays for check to judge.
            if (!index->isOpen())
                continue;
            committed = index->idOf(item.entry).has_value();
        }
        if (!item.dropRecord.isEmpty()) {
            // A removal whose entry left the index is finished; one whose entry is still there never began.
            if (!committed && !dropRecord(item.file, item.dropRecord)) {
                ok = false;
                if (error)
                    *error = QStringLiteral("cannot rewrite ") + item.file;
            }
            continue;
        }
        if (committed)
            continue;
        const qint64 size = sizeOf(item.file);
        if (size >= 0 && size != item.sizeBefore && (item.sizeBefore < 0 || size > item.sizeBefore) &&
            !cutBack(item.file, item.sizeBefore)) {
            ok = false;
            if (error)
                *error = QStringLiteral("cannot cut back ") + item.file;
        }
    }
    // The note stays while a file could not be cut back, so the next writer tries again.
    if (ok) {
        const QString path = library.intentPath();
        if (QFile::exists(path) && (!QFile::remove(path) || !syncFolder(library.programFolder()))) {
            ok = false;
            if (error)
                *error = QStringLiteral("cannot remove ") + path;
        }
    }
    return ok;
}
