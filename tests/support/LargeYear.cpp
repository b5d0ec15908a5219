/*
 * Builds a large index for one year and category without filing any cards. It makes the index and
 * card folders, copies the index template to the database path, and then fills the records table
 * with a single INSERT driven by a recursive counter. One transaction with journaling and syncing
 * turned off keeps a million rows fast.
 */
#include "support/LargeYear.h"

#include "library/GbText.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

bool fillYearIndex(const InfoLibrary& library, const QByteArray& year, const QByteArray& key, qint64 cards)
{
    const QString path = library.indexDatabasePath(year, key);
    // QFile::copy does not overwrite an existing file, so filling a year that already has an index
    // fails here.
    if (!QDir().mkpath(library.indexFolder(year)) || !QDir().mkpath(library.cardFolder(key, year)) ||
        !QFile::copy(library.indexTemplatePath(), path))
        return false;
    // Every generated row points at this one card path, and the file is never created.
    const QString file = library.cardFolder(key, year) + QStringLiteral("/n北京0000001.txt");
    sqlite3* db = nullptr;
    // sqlite3_open can hand back a handle even when it fails, so the handle is closed before
    // returning.
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const QByteArray field = gb::decode(gb::u8("索引")).toUtf8();
    const QByteArray sql = "INSERT INTO records (\"" + field +
                           "\", _number) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < " +
                           QByteArray::number(cards) + ") SELECT '第' || i || '条&北京&" +
                           gb::decode(key).toUtf8() + "&' || printf('%08d', i) || '&" +
                           gb::decode(InfoLibrary::storedPath(file)).toUtf8() + "', i FROM n";
    // Because of the &&, a failed step skips the steps after it, and the handle is closed either
    // way.
    const bool ok = sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN", nullptr,
                                 nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
