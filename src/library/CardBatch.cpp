#include "copies/CardBatch.h"

#include "library/CardStorage.h"
#include "library/ConfinedFiles.h"
#include "library/FailureText.h"
#include "library/GbText.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

confined::Kind CardBatch::kindOf(const QString& folder, const QString& path, qint64* size)
{
    auto opened = m_folders.find(folder);
    if (opened == m_folders.end())
        opened = m_folders.emplace(folder, confined::openFolder(m_storage.library().files(), folder)).first;
    const QString name = QFileInfo(path).fileName();
    if (!opened->second.ok() || QFileInfo(path).path() != folder)
        return confined::kindOf(m_storage.library().files(), path, size);
    struct stat info;
    if (::fstatat(opened->second.fd.get(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) !=
        0)
        return confined::Kind::Missing;
    *size = info.st_size;
    if (S_ISREG(info.st_mode))
        return confined::Kind::File;
    if (S_ISDIR(info.st_mode))
        return confined::Kind::Folder;
    return S_ISLNK(info.st_mode) ? confined::Kind::Link : confined::Kind::Special;
}

QString CardBatch::place(const RecordFile& index, const InfoCard& card, const QString& folder)
{
    const QString regionKey = folder + QLatin1Char('\0') + gb::decode(card.region);
    qint64 number = 1;
    const auto known = m_currentNumbers.constFind(regionKey);
    if (known != m_currentNumbers.constEnd()) {
        number = *known;
    } else {
        number = m_storage.currentFileNumber(index, folder, card.region);
    }

    // As appendCard: walk on past full files, and never create a file over an existing one.
    QString path;
    for (;; ++number) {
        path = CardStorage::cardFilePath(folder, card.region, number);
        auto pending = m_files.find(path);
        if (pending == m_files.end()) {
            // A link or special file at a card file's name is passed over, never written through.
            qint64 size = 0;
            const confined::Kind kind = kindOf(folder, path, &size);
            if (kind != confined::Kind::Missing && kind != confined::Kind::File)
                continue;
            Pending fresh;
            fresh.createNew = kind == confined::Kind::Missing;
            fresh.diskSize = fresh.createNew ? 0 : size;
            if (!fresh.createNew && (fresh.diskSize + card.content.size() >= CardStorage::kCardFileLimit ||
                                     !m_storage.endsWhole(path)))
                continue;
            pending = m_files.insert(path, fresh);
            m_order.append(path);
            break;
        }
        const bool empty = pending->createNew && pending->bytes.isEmpty();
        if (empty ||
            pending->diskSize + pending->bytes.size() + card.content.size() < CardStorage::kCardFileLimit)
            break;
    }
    m_files[path].bytes += formatCardRecord(card);
    m_currentNumbers.insert(regionKey, number);
    return path;
}

void CardBatch::withdraw(const QString& path, const InfoCard& card)
{
    auto pending = m_files.find(path);
    if (pending != m_files.end())
        pending->bytes.chop(formatCardRecord(card).size());
}

CardBatch::Written CardBatch::discard(const QString& error)
{
    m_files.clear();
    m_order.clear();
    m_currentNumbers.clear();
    m_folders.clear();
    Written written;
    written.syncError = error;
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
    // Making a file costs a few milliseconds on some file systems; several at once overlap that wait.
    QThreadPool pool;
    pool.setMaxThreadCount(16);
    const QStringList errors = QtConcurrent::blockingMapped(&pool, m_order, [this](const QString& path) {
        const Pending& pending = m_files.value(path);
        // Every record for it was taken back (its entry was refused): the file is left as it is.
        if (pending.bytes.isEmpty())
            return QString();
        QString fileError;
        if (m_storage.appendToFile(path, pending.bytes, pending.createNew, &fileError, false))
            return QString();
        return fileError.isEmpty() ? QStringLiteral("写入失败") : fileError;
    });
    Written written;
    for (qsizetype i = 0; i < errors.size(); ++i) {
        if (!errors.at(i).isEmpty())
            written.failures.insert(m_order.at(i), errors.at(i));
    }
    m_files.clear();
    m_order.clear();
    m_currentNumbers.clear();
    m_folders.clear();
    written.synced = m_storage.syncCardFiles();
    if (!written.synced)
        written.syncError = QStringLiteral("信息卡文件未能写入磁盘：") + failure::ofErrno(errno);
    return written;
}
