#include "library/WriteIntent.h"

#include "library/CardFormat.h"
#include "library/CardStorage.h"
#include "library/GbText.h"
#include "library/RecordStore.h"

#include <QHash>
#include <unistd.h>

namespace {

constexpr char kEnd[] = "end";
// A note names a few files per writer; an import's names its planned card files.
constexpr qint64 kLargestNote = 64 * 1024 * 1024;

// Paths are kept relative to the program folder.
QByteArray storedName(const InfoLibrary& library, const QString& path)
{
    if (path.isEmpty())
        return {};
    return library.files().relative(path).value_or(path).toUtf8().toBase64();
}

// A note of an older version holds absolute paths: one under the program folder is taken as it is, one
// of a library since moved is taken from its top folder on.
QString hostPath(const InfoLibrary& library, const QByteArray& stored)
{
    const QString path = QString::fromUtf8(QByteArray::fromBase64(stored));
    if (path.isEmpty() || !path.startsWith('/'))
        return path.isEmpty() ? path : library.files().absolute(path);
    if (library.files().relative(path))
        return path;
    for (const QString& top :
         {QStringLiteral("/信息库/"), QStringLiteral("/索引数据/"), QStringLiteral("/副本备存/")}) {
        const qsizetype at = path.lastIndexOf(top);
        if (at >= 0)
            return library.files().absolute(path.mid(at + 1));
    }
    return {};
}

QByteArray encodeItem(const InfoLibrary& library, const WriteIntent::Item& item)
{
    return "A\t" + QByteArray::number(item.sizeBefore) + '\t' + storedName(library, item.file) + '\t' +
           storedName(library, item.indexDatabase) + '\t' + item.entry.toBase64() + '\t' +
           item.dropRecord.toBase64() + '\n';
}

} // namespace

qint64 WriteIntent::sizeOf(const InfoLibrary& library, const QString& file)
{
    qint64 size = 0;
    return confined::kindOf(library.files(), file, &size) == confined::Kind::File ? size : -1;
}

bool WriteIntent::cutBack(const InfoLibrary& library, const QString& file, qint64 size, QString* error)
{
    if (size < 0)
        return confined::removeFile(library.files(), file, error);
    confined::Opened opened = confined::openFile(library.files(), file, confined::Access::Write);
    if (!opened.ok()) {
        if (opened.error == ENOENT)
            return true;
        if (error)
            *error = opened.problem;
        return false;
    }
    if (::ftruncate(opened.fd.get(), off_t(size)) != 0 || ::fsync(opened.fd.get()) != 0) {
        if (error)
            *error = confined::refusal(file, confined::Kind::Missing, errno);
        return false;
    }
    return true;
}

bool WriteIntent::dropRecord(const InfoLibrary& library, const QString& file, const QByteArray& record,
                             QString* error)
{
    const confined::Read current =
        confined::readWhole(library.files(), file, CardStorage::kCardFileReadLimit);
    if (!current.ok) {
        if (current.found == confined::Kind::Missing && current.error == ENOENT)
            return true;
        if (error)
            *error = current.problem;
        return false;
    }
    QList<QByteArray> pieces = splitCardText(current.bytes);
    const qsizetype at = pieces.indexOf(record);
    if (at < 0 || at == pieces.size() - 1)
        return true; // already gone (or never whole): nothing to take out
    pieces.removeAt(at);
    const QByteArray text = pieces.join(QByteArray(gb::kCardEnd));
    if (text.trimmed().isEmpty())
        return confined::removeFile(library.files(), file, error);
    return confined::writeWhole(library.files(), file, text, error);
}

bool WriteIntent::record(const QList<Item>& items, QString* error)
{
    m_items = items;
    QByteArray note;
    for (const Item& item : items)
        note += encodeItem(m_library, item);
    note += QByteArray(kEnd) + '\n';
    // Written aside and renamed into place, so the note read back is always whole. Whatever stands at
    // the temporary name (a killed writer's leftover, or a link) is removed first, never written through.
    const confined::Root& root = m_library.files();
    const QString path = m_library.intentPath();
    const QString temporary = path + QStringLiteral(".tmp");
    QString problem;
    // Removing nothing would still sync the folder, once more per write.
    bool ok = confined::kindOf(root, temporary) == confined::Kind::Missing ||
              confined::removeFile(root, temporary, &problem);
    if (ok) {
        confined::Opened file = confined::openFile(root, temporary, confined::Access::CreateNew);
        ok = file.ok();
        if (!ok)
            problem = file.problem;
        else if (!confined::writeAll(file.fd.get(), note) || ::fsync(file.fd.get()) != 0)
            problem = confined::refusal(temporary, confined::Kind::Missing, errno), ok = false;
    }
    ok = ok && confined::rename(root, temporary, path, &problem);
    ok = ok && (confined::syncFolder(root, {}) ||
                (problem = confined::refusal(root.path(), confined::Kind::Missing, errno), false));
    if (!ok) {
        if (error)
            *error = problem;
        confined::removeFile(root, temporary, nullptr);
        m_items.clear();
    }
    return ok;
}

bool WriteIntent::settle(QString* error)
{
    if (m_items.isEmpty() &&
        confined::kindOf(m_library.files(), m_library.intentPath()) == confined::Kind::Missing)
        return true;
    const bool ok = settleItems(m_items, m_library, error);
    m_items.clear();
    return ok;
}

bool WriteIntent::clear()
{
    m_items.clear();
    return confined::removeFile(m_library.files(), m_library.intentPath(), nullptr);
}

std::optional<QList<WriteIntent::Item>> WriteIntent::readNote(const InfoLibrary& library, QString* problem)
{
    const confined::Read file = confined::readWhole(library.files(), library.intentPath(), kLargestNote);
    if (!file.ok) {
        if (problem && !(file.found == confined::Kind::Missing && file.error == ENOENT))
            *problem = file.problem;
        return std::nullopt;
    }
    QList<Item> items;
    bool ended = false;
    for (const QByteArray& line : file.bytes.split('\n')) {
        if (line == kEnd) {
            ended = true;
            break;
        }
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 6 || parts[0] != "A")
            continue;
        Item item;
        item.sizeBefore = parts[1].toLongLong();
        item.file = hostPath(library, parts[2]);
        item.indexDatabase = hostPath(library, parts[3]);
        item.entry = QByteArray::fromBase64(parts[4]);
        item.dropRecord = QByteArray::fromBase64(parts[5]);
        if (!item.file.isEmpty())
            items.append(item);
    }
    // A note without its end mark never reached its place whole: nothing was appended after it.
    return ended ? items : QList<Item>();
}

bool WriteIntent::settlePending(const InfoLibrary& library, QString* error)
{
    QString problem;
    const std::optional<QList<Item>> items = readNote(library, &problem);
    if (!items) {
        if (error)
            *error = problem;
        return problem.isEmpty();
    }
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
            if (index->readFailed())
                continue;
        }
        QString problem;
        if (!item.dropRecord.isEmpty()) {
            // A removal whose entry left the index is finished; one whose entry is still there never began.
            if (!committed && !dropRecord(library, item.file, item.dropRecord, &problem)) {
                ok = false;
                if (error)
                    *error = problem;
            }
            continue;
        }
        if (committed)
            continue;
        const qint64 size = sizeOf(library, item.file);
        if (size >= 0 && size != item.sizeBefore && (item.sizeBefore < 0 || size > item.sizeBefore) &&
            !cutBack(library, item.file, item.sizeBefore, &problem)) {
            ok = false;
            if (error)
                *error = problem;
        }
    }
    // The note stays while a file could not be cut back, so the next writer tries again.
    if (ok) {
        QString problem;
        if (!confined::removeFile(library.files(), library.intentPath(), &problem)) {
            ok = false;
            if (error)
                *error = problem;
        }
    }
    return ok;
}
