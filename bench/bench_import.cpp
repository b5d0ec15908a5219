// `jcxh import` of a copy file of N entries into a fresh library against its floor: writing the same bytes
// the import leaves in the library (its card files, its index databases and the history database), as plain
// files, then one sync of the file system, measured in the same run. The card files' bytes alone are shown
// beside it, not judged.
//
//   jcxh_import_bench [entries...] [--runs N]   (default 1000; by hand 100000; a copy file holds at most
//                                                64 MB, about 280,000 of these entries)
//   jcxh_import_bench [entries...] --copy-files DIR   writes the copy files to DIR as nN.txt and stops, to
//                                                      time or profile an import by hand
//
// Limit: the import within 10 times the floor. Exits 1 past it. Also shown, not judged: what inserting the
// import's index rows alone into fresh copies of the index template costs (one prepared statement and
// one transaction per database, the record count written once, committed as SQLite does by default).
#include "BenchRun.h"
#include "library/CategoryCatalog.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"

#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

QByteArray makeCopyFile(int entries)
{
    const QList<QByteArray>& categories = CategoryCatalog::builtInEntries();
    QByteArray text;
    for (int i = 0; i < entries; ++i) {
        const QByteArray category = CategoryCatalog::displayName(categories.at(i % 12));
        const QByteArray region = gb::u8("地区") + QByteArray::number(i % 37);
        const QByteArray year = QByteArray::number(2000 + i % 8);
        QByteArray content;
        for (int line = 0; line < 4; ++line)
            content +=
                gb::u8("这是第") + QByteArray::number(i) + gb::u8("条副本的内容，用来测量导入的速度。\r\n");
        text += gb::u8("标题 ") + QByteArray::number(i) + gb::kCopyFieldMark + region + gb::kCopyFieldMark +
                category + gb::kCopyFieldMark + year + gb::kCopyFieldMark + "00000001" + gb::kCopyFieldMark +
                content + gb::kCopyEnd;
    }
    return text;
}

struct Written
{
    QString relative;
    QByteArray bytes;
};

// Every file under the library with its size and change time.
QHash<QString, std::pair<qint64, QDateTime>> filesOf(const QString& library)
{
    QHash<QString, std::pair<qint64, QDateTime>> files;
    QDirIterator it(library, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files.insert(info.filePath(), {info.size(), info.lastModified()});
    }
    return files;
}

// The files an import wrote or changed, with their bytes; only the card files when cardsOnly.
QList<Written> writtenFiles(const QString& library,
                            const QHash<QString, std::pair<qint64, QDateTime>>& before, bool cardsOnly)
{
    QList<Written> files;
    const QDir root(library);
    const QHash<QString, std::pair<qint64, QDateTime>> after = filesOf(library);
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        const QString relative = root.relativeFilePath(it.key());
        if (before.value(it.key()) == it.value() || relative.endsWith(QStringLiteral(".lock")) ||
            (cardsOnly && !relative.startsWith(QStringLiteral("信息库/"))))
            continue;
        QFile file(it.key());
        if (file.open(QIODevice::ReadOnly))
            files.append({relative, file.readAll()});
    }
    return files;
}

// The floor: the same bytes into the same files of a fresh folder, then down to the disk.
double writeFloorMs(const QString& folder, const QList<Written>& files)
{
    QElapsedTimer timer;
    timer.start();
    for (const Written& written : files) {
        const QString path = folder + '/' + written.relative;
        QDir().mkpath(QFileInfo(path).path());
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 ||
            ::write(fd, written.bytes.constData(), size_t(written.bytes.size())) != written.bytes.size())
            return -1;
        ::close(fd);
    }
    const int root = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::syncfs(root);
    ::close(root);
    return double(timer.nsecsElapsed()) / 1e6;
}

struct IndexRows
{
    QString relative;
    QList<QByteArray> entries; // UTF-8, as the database holds them
    QList<qint64> numbers;
};

// The index rows an import wrote, database by database.
QList<IndexRows> indexRows(const QString& library)
{
    QList<IndexRows> databases;
    const QDir root(library);
    QDirIterator it(library + QStringLiteral("/索引数据"), {QStringLiteral("*.edb")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        sqlite3* db = nullptr;
        IndexRows rows{root.relativeFilePath(path), {}, {}};
        sqlite3_stmt* select = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT \"索引\", _number FROM records ORDER BY id", -1, &select,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW) {
                rows.entries.append(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                               sqlite3_column_bytes(select, 0)));
                rows.numbers.append(sqlite3_column_int64(select, 1));
            }
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        databases.append(rows);
    }
    return databases;
}

// The same rows into fresh copies of the index template, each database in one transaction.
double indexFloorMs(const QString& folder, const QString& indexTemplate, const QList<IndexRows>& databases)
{
    const QByteArray templateBytes = [&] {
        QFile file(indexTemplate);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QElapsedTimer timer;
    timer.start();
    for (const IndexRows& rows : databases) {
        const QString path = folder + '/' + rows.relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile copy(path);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(templateBytes) != templateBytes.size())
            return -1;
        copy.close();
        sqlite3* db = nullptr;
        sqlite3_stmt* insert = nullptr;
        bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                      SQLITE_OK &&
                  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr) == SQLITE_OK &&
                  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(db, "INSERT INTO records (\"索引\", _number) VALUES (?, ?)", -1, &insert,
                                     nullptr) == SQLITE_OK;
        for (qsizetype i = 0; ok && i < rows.entries.size(); ++i) {
            const QByteArray& entry = rows.entries.at(i);
            sqlite3_bind_text(insert, 1, entry.constData(), int(entry.size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert, 2, rows.numbers.at(i));
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        const QByteArray count =
            "UPDATE _stats SET records = records + " + QByteArray::number(rows.entries.size());
        ok = ok && sqlite3_exec(db, count.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
             sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (!ok)
            return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 3;
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at >= 0) {
        runs = std::max(1, args.value(at + 1).toInt());
        args.remove(at, 2);
    }
    QString copyFilesFolder;
    if (const qsizetype at = args.indexOf(QStringLiteral("--copy-files")); at >= 0) {
        copyFilesFolder = args.value(at + 1);
        args.remove(at, 2);
    }
    QList<int> sizes;
    for (const QString& arg : args)
        sizes.append(arg.toInt());
    if (sizes.isEmpty())
        sizes = {1000};
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/jcxh-import-bench-XXXXXX"));
    bool ok = true;
    for (const int entries : std::as_const(sizes)) {
        const QString copyFile = (copyFilesFolder.isEmpty() ? work.path() : copyFilesFolder) +
                                 QStringLiteral("/n%1.txt").arg(entries);
        QFile file(copyFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(makeCopyFile(entries)) < 0)
            return 2;
        file.close();
        if (!copyFilesFolder.isEmpty())
            continue;
        QList<double> floor;
        QList<double> cardFloor;
        QList<double> ours;
        QList<double> indexFloor;
        for (int run = 0; run < runs; ++run) {
            const QString library = work.filePath(QStringLiteral("lib%1-%2/集萃星舟").arg(entries).arg(run));
            if (!bench::runTimed(QStringLiteral(JCXH_EXE), {"--library", library, "init"}).ok)
                return 2;
            // The last run's folders were removed: both the import and its floor end with a sync of the
            // file system, so each starts from one with nothing left to write.
            ::sync();
            const auto fresh = filesOf(library);
            const bench::Run import =
                bench::runTimed(QStringLiteral(JCXH_EXE), {"--library", library, "import", copyFile});
            if (!import.ok) {
                std::fprintf(stderr, "import of %d entries failed\n", entries);
                return 2;
            }
            ours.append(import.ms);
            const QString copied = work.filePath(QStringLiteral("floor%1-%2").arg(entries).arg(run));
            floor.append(writeFloorMs(copied, writtenFiles(library, fresh, false)));
            QDir(copied).removeRecursively();
            cardFloor.append(writeFloorMs(copied, writtenFiles(library, fresh, true)));
            const QString indexed = work.filePath(QStringLiteral("index%1-%2").arg(entries).arg(run));
            indexFloor.append(
                indexFloorMs(indexed, InfoLibrary(library).indexTemplatePath(), indexRows(library)));
            QDir(QFileInfo(library).path()).removeRecursively();
            QDir(copied).removeRecursively();
            QDir(indexed).removeRecursively();
        }
        const double ratio = bench::median(ours) / bench::median(floor);
        ok = ok && ratio <= 10;
        std::printf("%7d entries: import median %.0f ms; writing the same bytes + sync median %.0f ms; "
                    "ratio %.2f (limit 10)\n",
                    entries, bench::median(ours), bench::median(floor), ratio);
        std::printf("%7s  the card files' bytes alone + sync median %.0f ms (import %.2f times it)\n", "",
                    bench::median(cardFloor), bench::median(ours) / bench::median(cardFloor));
        std::printf("%7s  the same index rows alone into fresh databases median %.0f ms\n", "",
                    bench::median(indexFloor));
    }
    return ok ? 0 : 1;
}
