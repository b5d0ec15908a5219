/*
 * Keeps records of text fields in an SQLite table named records, each with an id and a deleted
 * mark. Index databases also have a _number column and a _stats row holding the count of live
 * records. Statement wraps one prepared statement and converts between the GB18030 text callers
 * use and the UTF-8 that SQLite stores. RecordFile checks a database file and its journals, learns
 * the fields from the table, and serves reads that skip deleted records. Writes pass writable();
 * in a transaction begun with countOnce, triggers are off and the count change is summed in
 * memory, then written once at commit.
 */
#include "library/RecordStore.h"

#include "library/ConfinedFiles.h"
#include "library/FailureText.h"
#include "library/GbText.h"
#include "library/IndexEntry.h"
#include "library/OutsideFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <sqlite3.h>
#include <unistd.h>

namespace recordstore {

// RAII prepared statement.
class Statement final
{
public:
    // With a null db nothing is prepared. step and run then return false and failed() reports
    // true.
    Statement(sqlite3* db, const QByteArray& sql) : m_db(db)
    {
        if (db)
            m_result = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return m_statement != nullptr; }
    sqlite3_stmt* get() const { return m_statement; }
    // True only while a row is returned. SQLITE_DONE and errors both end the loop, and failed()
    // tells them apart.
    bool step()
    {
        if (!m_statement)
            return false;
        m_result = sqlite3_step(m_statement);
        return m_result == SQLITE_ROW;
    }
    // Succeeds only on SQLITE_DONE, so a statement that returns a row counts as not run.
    bool run()
    {
        if (!m_statement)
            return false;
        m_result = sqlite3_step(m_statement);
        return m_result == SQLITE_DONE;
    }
    // Whether preparing or the last step failed: a read that ended so did not reach the end of its rows.
    bool failed() const
    {
        return !m_statement || (m_result != SQLITE_OK && m_result != SQLITE_ROW && m_result != SQLITE_DONE);
    }
    QString error() const
    {
        if (!m_db)
            return QStringLiteral("数据库未打开");
        return failure::ofSqlite(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    void bind(int position, qint64 value) { sqlite3_bind_int64(m_statement, position, value); }
    // SQLITE_TRANSIENT makes SQLite copy the text, because utf8 is destroyed when this method
    // returns.
    void bindText(int position, const QByteArray& gbText)
    {
        const QByteArray utf8 = gb::decode(gbText).toUtf8();
        sqlite3_bind_text(m_statement, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    // The view points into SQLite's own buffer, which stays valid only until the next step or
    // until the statement is finalized.
    QByteArrayView utf8(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return data ? QByteArrayView(data, sqlite3_column_bytes(m_statement, column)) : QByteArrayView();
    }
    QByteArray text(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        // NULL and empty text both come back as an empty array, without any decoding.
        if (!data || size == 0)
            return {};
        return gb::encode(QString::fromUtf8(data, size));
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    int m_result = SQLITE_OK;
};

} // namespace recordstore

using recordstore::Statement;

namespace {

// Embedded quotes are doubled, so a field named a"b becomes "a""b" and cannot end the identifier
// early.
QByteArray quoted(const QString& name)
{
    return '"' + name.toUtf8().replace('"', "\"\"") + '"';
}

// readSchema recognizes this column by name and keeps it out of the fields.
constexpr char kNumberColumn[] = "_number";

// The triggers that keep an index database's record count, as create() defines them.
constexpr const char* kCountTriggers[] = {
    "CREATE TRIGGER count_insert AFTER INSERT ON records WHEN NEW.deleted = 0 "
    "BEGIN UPDATE _stats SET records = records + 1; END",
    "CREATE TRIGGER count_delete AFTER DELETE ON records WHEN OLD.deleted = 0 "
    "BEGIN UPDATE _stats SET records = records - 1; END",
    "CREATE TRIGGER count_mark AFTER UPDATE OF deleted ON records WHEN (OLD.deleted = 0) <> "
    "(NEW.deleted = 0) "
    "BEGIN UPDATE _stats SET records = records + CASE WHEN NEW.deleted = 0 THEN 1 ELSE -1 END; END",
};

} // namespace

RecordFile::RecordFile() = default;

RecordFile::~RecordFile()
{
    close();
}

// Members start at their defaults, so the assignment's close() has nothing to release.
RecordFile::RecordFile(RecordFile&& other) noexcept
{
    *this = std::move(other);
}

// Each handle taken is exchanged for null in other, so other's destructor does not finalize or
// close it.
RecordFile& RecordFile::operator=(RecordFile&& other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_insert = std::exchange(other.m_insert, nullptr);
        m_lastFirstFields = std::exchange(other.m_lastFirstFields, nullptr);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
        m_fields = std::move(other.m_fields);
        m_hasNumberCache = other.m_hasNumberCache;
        m_countHeld = std::exchange(other.m_countHeld, false);
        m_countChange = std::exchange(other.m_countChange, 0);
        m_inTransaction = std::exchange(other.m_inTransaction, false);
    }
    return *this;
}

bool RecordFile::open(const QString& path, Mode mode)
{
    // Closing first lets one RecordFile be opened again on another path.
    close();
    m_path = path;
    QString target = path;
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // A path inside a library goes through the confined checks. Any other path only has to be a
    // regular file.
    if (const std::optional<confined::Root> root = confined::Root::libraryOf(path)) {
        // A library's database is checked as every library file is, then handed to SQLite by its resolved
        // path, which SQLite refuses to open when a link has appeared on it since.
        const confined::Opened file = confined::openFile(*root, path, confined::Access::Read);
        if (!file.ok()) {
            m_error = file.problem;
            return false;
        }
        // SQLite writes its journal beside the database: never through a link standing there.
        for (const char* sidecar : {"-journal", "-wal"}) {
            const QString name = path + QLatin1String(sidecar);
            const confined::Kind kind = confined::kindOf(*root, name);
            if (kind != confined::Kind::Missing && kind != confined::Kind::File) {
                m_error = confined::refusal(name, kind, 0);
                return false;
            }
        }
        // SQLite gets the path with links already resolved, and SQLITE_OPEN_NOFOLLOW then refuses
        // it if a link has since appeared at that path.
        target = root->resolved() + '/' + root->relative(path).value_or(QString());
        flags |= SQLITE_OPEN_NOFOLLOW;
    } else {
        QString problem;
        // The descriptor serves only to prove the file is regular and openable without blocking,
        // so it is closed at once.
        const int fd = outsidefile::openRegular(path, &problem);
        if (fd < 0) {
            m_error = path + QStringLiteral("：") + problem;
            return false;
        }
        ::close(fd);
    }
    // SQLite's memory statistics take a lock of the whole process on every allocation, and nothing here
    // reads them; they can only be turned off before SQLite starts, which the first open does.
    static const bool noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(noMemoryStatistics);
    const QByteArray file = target.toUtf8();
    // setError reads the message from m_db before close() releases the handle that SQLite may have
    // set even on failure.
    if (sqlite3_open_v2(file.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        setError();
        m_error = path + QStringLiteral("：") + m_error;
        close();
        return false;
    }
    // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 2000);
    // Without `id` and `deleted` every query would fail quietly and read as an empty database.
    if (!readSchema() || m_fields.isEmpty()) {
        m_error = QStringLiteral("不是记录数据库文件：") + path;
        close();
        return false;
    }
    return true;
}

void RecordFile::close()
{
    // Cached statements are finalized before the connection is closed; finalizing a null one does
    // nothing.
    sqlite3_finalize(m_insert);
    m_insert = nullptr;
    sqlite3_finalize(m_insertMany);
    m_insertMany = nullptr;
    sqlite3_finalize(m_lastFirstFields);
    m_lastFirstFields = nullptr;
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    // The count state is reset too, so a reopened file never inherits a held count.
    m_fields.clear();
    m_hasNumberCache = false;
    m_countHeld = false;
    m_inTransaction = false;
    m_countChange = 0;
}

// Column 1 of table_info is the column name. Fields keep the table's column order, and other
// columns starting with '_' are skipped.
bool RecordFile::readSchema()
{
    m_fields.clear();
    m_hasNumberCache = false;
    Statement statement(m_db, "PRAGMA table_info(records)");
    bool id = false;
    bool deleted = false;
    while (statement.step()) {
        const auto* raw = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1));
        const QString name = QString::fromUtf8(raw ? raw : "");
        if (name == QLatin1String(kNumberColumn))
            m_hasNumberCache = true;
        else if (name == QLatin1String("id"))
            id = true;
        else if (name == QLatin1String("deleted"))
            deleted = true;
        else if (!name.startsWith('_'))
            m_fields.append(name);
    }
    // The number cache also needs the _stats table. If it is missing, preparing the SELECT fails
    // and the cache is treated as absent.
    if (m_hasNumberCache) {
        Statement stats(m_db, "SELECT records FROM _stats");
        m_hasNumberCache = bool(stats);
    }
    return id && deleted;
}

// m_error is written from const readers, so a failed read can still report why.
void RecordFile::setError() const
{
    m_error = m_db
                  ? failure::ofSqlite(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)))
                  : QStringLiteral("数据库未打开");
}

// Records whether the last read stopped on an error rather than at the end of its rows.
bool RecordFile::finished(const Statement& statement) const
{
    m_readFailed = statement.failed();
    if (m_readFailed)
        m_error = statement.error();
    return !m_readFailed;
}

bool RecordFile::exec(const char* sql)
{
    if (!m_db)
        return false;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        setError();
        return false;
    }
    return true;
}

// Example: _stats holds one row with 42 and the highest id is 50, so 42 is returned. Two rows in
// _stats, a negative count, or 60 against a highest id of 50 all fall back to COUNT(*).
qint64 RecordFile::count() const
{
    if (m_hasNumberCache) {
        // A count outside what the keys allow was not kept by our triggers: count the records instead.
        Statement statement(m_db, "SELECT records, (SELECT COUNT(*) FROM _stats), "
                                  "(SELECT IFNULL(MAX(id), 0) FROM records) FROM _stats");
        if (statement.step() && statement.integer(1) == 1 && statement.integer(0) >= 0 &&
            statement.integer(0) <= statement.integer(2))
            return statement.integer(0);
    }
    Statement statement(m_db, "SELECT COUNT(*) FROM records WHERE deleted = 0");
    // A failed count returns 0, with m_readFailed and m_error set by finished().
    const qint64 records = statement.step() ? statement.integer(0) : 0;
    finished(statement);
    return records;
}

// id comes first, so field i is read from column i + 1.
static QByteArray selectColumns(const QStringList& fields)
{
    QByteArray columns = "id";
    for (const QString& field : fields)
        columns += ", " + quoted(field);
    return columns;
}

// One Row is reused for every record. When visit returns false the walk stops early and counts as
// a success with no read failure.
bool RecordFile::forEach(const std::function<bool(const Row&)>& visit) const
{
    Statement statement(m_db,
                        "SELECT " + selectColumns(m_fields) + " FROM records WHERE deleted = 0 ORDER BY id");
    Row row;
    while (statement.step()) {
        row.id = statement.integer(0);
        row.fields.resize(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row.fields[i] = statement.text(i + 1);
        if (!visit(row)) {
            m_readFailed = false;
            return true;
        }
    }
    return finished(statement);
}

// The views point into SQLite's buffers and are valid only for the duration of each visit call.
bool RecordFile::forEachUtf8(const std::function<bool(qint64, const QList<QByteArrayView>&)>& visit) const
{
    Statement statement(m_db,
                        "SELECT " + selectColumns(m_fields) + " FROM records WHERE deleted = 0 ORDER BY id");
    QList<QByteArrayView> fields(m_fields.size());
    while (statement.step()) {
        for (int i = 0; i < m_fields.size(); ++i)
            fields[i] = statement.utf8(i + 1);
        if (!visit(statement.integer(0), fields)) {
            m_readFailed = false;
            return true;
        }
    }
    return finished(statement);
}

// On a failed read the list holds the rows read so far, and forEach has set m_readFailed.
QList<RecordFile::Row> RecordFile::rows() const
{
    QList<Row> out;
    forEach([&out](const Row& row) {
        out.append(row);
        return true;
    });
    return out;
}

std::optional<RecordFile::Row> RecordFile::row(qint64 id) const
{
    Statement statement(m_db,
                        "SELECT " + selectColumns(m_fields) + " FROM records WHERE deleted = 0 AND id = ?");
    statement.bind(1, id);
    // finished() tells a missing or deleted id, which is no failure, apart from a read that broke.
    if (!statement.step()) {
        finished(statement);
        return std::nullopt;
    }
    m_readFailed = false;
    Row row{id, {}};
    for (int i = 0; i < m_fields.size(); ++i)
        row.fields.append(statement.text(i + 1));
    return row;
}

// Records come newest first, at most n of them.
QList<RecordFile::Row> RecordFile::lastRows(int n) const
{
    Statement statement(m_db, "SELECT " + selectColumns(m_fields) +
                                  " FROM records WHERE deleted = 0 ORDER BY id DESC LIMIT ?");
    statement.bind(1, n);
    QList<Row> out;
    while (statement.step()) {
        Row row{statement.integer(0), {}};
        for (int i = 0; i < m_fields.size(); ++i)
            row.fields.append(statement.text(i + 1));
        out.append(row);
    }
    finished(statement);
    return out;
}

QList<QByteArray> RecordFile::lastFirstFieldsUtf8(int n) const
{
    QList<QByteArray> out;
    if (!m_db || m_fields.isEmpty())
        return out;
    // The statement is prepared once and kept across calls. close() finalizes it.
    if (!m_lastFirstFields) {
        const QByteArray sql =
            "SELECT " + quoted(m_fields[0]) + " FROM records WHERE deleted = 0 ORDER BY id DESC LIMIT ?";
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_lastFirstFields, nullptr) !=
            SQLITE_OK) {
            setError();
            m_readFailed = true;
            sqlite3_finalize(m_lastFirstFields);
            m_lastFirstFields = nullptr;
            return out;
        }
    }
    // Rebinding is allowed because the statement was reset at the end of the previous call.
    sqlite3_bind_int(m_lastFirstFields, 1, n);
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(m_lastFirstFields)) == SQLITE_ROW) {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_lastFirstFields, 0));
        // The first field is returned as the UTF-8 bytes SQLite stores, with no GB18030
        // conversion.
        out.append(QByteArray(data, sqlite3_column_bytes(m_lastFirstFields, 0)));
    }
    m_readFailed = result != SQLITE_DONE;
    if (m_readFailed)
        setError();
    // The reset frees the statement's read lock and readies it for the next call.
    sqlite3_reset(m_lastFirstFields);
    return out;
}

std::optional<qint64> RecordFile::singleId(const char* sql) const
{
    Statement statement(m_db, sql);
    std::optional<qint64> found;
    // MIN or MAX over no rows returns one NULL row: that gives nothing found, and finished() sees
    // SQLITE_ROW, so no failure is recorded.
    if (statement.step() && !statement.isNull(0))
        found = statement.integer(0);
    else
        finished(statement);
    return found;
}

std::optional<qint64> RecordFile::firstId() const
{
    return singleId("SELECT MIN(id) FROM records WHERE deleted = 0");
}

std::optional<qint64> RecordFile::lastId() const
{
    return singleId("SELECT MAX(id) FROM records WHERE deleted = 0");
}

void RecordFile::bindNumber(sqlite3_stmt* statement, int position, const QByteArray& indexEntry) const
{
    // An entry with no card number stores NULL, which MAX(_number) skips.
    const std::optional<qint64> number = IndexEntry::cardNumberOf(indexEntry);
    if (number)
        sqlite3_bind_int64(statement, position, *number);
    else
        sqlite3_bind_null(statement, position);
}

bool RecordFile::transactionLost() const
{
    // SQLite has returned to autocommit inside what this object believes is a transaction, which
    // means the transaction was rolled back.
    return m_inTransaction && m_db && sqlite3_get_autocommit(m_db);
}

bool RecordFile::writable()
{
    if (!m_db)
        return false;
    if (transactionLost()) {
        m_error = QStringLiteral("一次写入失败后，数据库已撤回这一批记录。");
        return false;
    }
    return true;
}

// The statement is prepared the first time and kept in the slot passed in, so each slot must
// always be used with the same row count. Example: with two fields and the number cache, perRow is
// 3, so row 1 binds field 0 at position 4 and its number at 6.
template <typename FieldOf>
bool RecordFile::insertRows(sqlite3_stmt*& statement, int rows, const FieldOf& fieldOf)
{
    if (!statement) {
        QByteArray columns;
        QByteArray marks;
        for (int i = 0; i < m_fields.size(); ++i) {
            columns += (i ? ", " : "") + quoted(m_fields[i]);
            marks += i ? ", ?" : "?";
        }
        if (m_hasNumberCache) {
            columns += QByteArray(", ") + kNumberColumn;
            marks += ", ?";
        }
        // Without the count trigger SQLite keeps no journal per statement, so a failed insert (a full disk)
        // takes back the whole transaction; writable() then refuses every later write of it.
        QByteArray sql = "INSERT INTO records (" + columns + ") VALUES ";
        for (int row = 0; row < rows; ++row)
            sql += (row ? ", (" : "(") + marks + ")";
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
            setError();
            sqlite3_finalize(statement);
            statement = nullptr;
            return false;
        }
    }
    // Bound in place, not copied: every imported card's entry passes through here, and the texts live
    // until the statement is reset.
    const int perRow = int(m_fields.size()) + (m_hasNumberCache ? 1 : 0);
    QVarLengthArray<QByteArray, 64> texts;
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < m_fields.size(); ++i) {
            texts.append(gb::toUtf8(fieldOf(row, i)));
            sqlite3_bind_text(statement, row * perRow + i + 1, texts.back().constData(),
                              int(texts.back().size()), SQLITE_STATIC);
        }
        if (m_hasNumberCache)
            bindNumber(statement, row * perRow + int(m_fields.size()) + 1, fieldOf(row, 0));
    }
    // One step inserts all the rows of the statement.
    const int result = sqlite3_step(statement);
    if (result != SQLITE_DONE)
        setError();
    // Reset and cleared before returning, while texts still holds the bound bytes.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (result != SQLITE_DONE) {
        dropLostCount();
        return false;
    }
    // The triggers are off while the count is held, so the added rows are counted here instead.
    if (m_countHeld)
        m_countChange += rows;
    return true;
}

// Returns 0 on failure, and otherwise the rowid SQLite gave the new record.
qint64 RecordFile::append(const QList<QByteArray>& fields)
{
    if (!writable() || !insertRows(m_insert, 1, [&fields](int, int i) { return fields.value(i); }))
        return 0;
    return sqlite3_last_insert_rowid(m_db);
}

bool RecordFile::appendAll(const QList<QByteArray>& firstFields)
{
    // Many rows to a statement: an import appends thousands, and running a statement for one row costs
    // half as much again as the row.
    qsizetype done = 0;
    for (; firstFields.size() - done >= kRowsPerStatement; done += kRowsPerStatement) {
        // Only the first field is filled; the others are bound as empty text.
        const auto fieldOf = [&](int row, int i) { return i == 0 ? firstFields[done + row] : QByteArray(); };
        if (!writable() || !insertRows(m_insertMany, kRowsPerStatement, fieldOf))
            return false;
    }
    // Rows left over after the last full batch go one at a time through append, so m_insertMany is
    // only ever used with kRowsPerStatement rows.
    for (; done < firstFields.size(); ++done) {
        if (append({firstFields[done]}) == 0)
            return false;
    }
    return true;
}

bool RecordFile::update(qint64 id, int field, const QByteArray& value)
{
    if (!writable() || field < 0 || field >= m_fields.size())
        return false;
    QByteArray sql = "UPDATE records SET " + quoted(m_fields[field]) + " = ?";
    // Changing the first field also rewrites the cached card number, which then takes bind
    // position 2, with the id at 3.
    const bool number = m_hasNumberCache && field == 0;
    if (number)
        sql += QByteArray(", ") + kNumberColumn + " = ?";
    sql += " WHERE id = ?";
    Statement statement(m_db, sql);
    statement.bindText(1, value);
    if (number)
        bindNumber(statement.get(), 2, value);
    statement.bind(number ? 3 : 2, id);
    if (!statement.run()) {
        setError();
        dropLostCount();
        return false;
    }
    return true;
}

bool RecordFile::markDeleted(qint64 id)
{
    if (!writable())
        return false;
    bool live = false;
    // With triggers off, only a record that was live before lowers the count. Marking an already
    // deleted record again changes nothing.
    if (m_countHeld) {
        Statement statement(m_db, "SELECT deleted = 0 FROM records WHERE id = ?");
        statement.bind(1, id);
        live = statement.step() && statement.integer(0) != 0;
        if (statement.failed()) {
            m_error = statement.error();
            return false;
        }
    }
    // _number is cleared so that MAX(_number) no longer sees the deleted card.
    Statement statement(m_db, m_hasNumberCache ? "UPDATE records SET deleted = 1, _number = NULL WHERE id = ?"
                                               : "UPDATE records SET deleted = 1 WHERE id = ?");
    statement.bind(1, id);
    if (!statement.run()) {
        setError();
        dropLostCount();
        return false;
    }
    if (live)
        --m_countChange;
    return true;
}

bool RecordFile::pack()
{
    // Only records already marked deleted are removed, and those were never in the count, so the
    // count stays as it was.
    return writable() && exec("DELETE FROM records WHERE deleted <> 0");
}

bool RecordFile::removeAll()
{
    if (!writable())
        return false;
    qint64 live = 0;
    // With the count held, the live records are counted first, because the delete trigger that
    // would subtract them is off.
    if (m_countHeld) {
        Statement statement(m_db, "SELECT COUNT(*) FROM records WHERE deleted = 0");
        live = statement.step() ? statement.integer(0) : 0;
        if (statement.failed()) {
            m_error = statement.error();
            return false;
        }
    }
    if (!exec("DELETE FROM records")) {
        dropLostCount();
        return false;
    }
    m_countChange -= live;
    return true;
}

std::optional<qint64> RecordFile::maxCardNumber() const
{
    // Deleted records hold a NULL _number, so MAX covers only live cards. Without the cache, the
    // live records are scanned and their entries parsed.
    if (m_hasNumberCache)
        return singleId("SELECT MAX(_number) FROM records");
    std::optional<qint64> best;
    forEach([&best](const Row& row) {
        if (const auto number = IndexEntry::cardNumberOf(row.value(0)))
            best = std::max(best.value_or(0), *number);
        return true;
    });
    return best;
}

std::optional<qint64> RecordFile::firstFreeId() const
{
    if (m_fields.isEmpty())
        return std::nullopt;
    // A free record is a live one whose first field is empty. Index databases have the
    // free_records index for exactly this query.
    const QByteArray sql =
        "SELECT MIN(id) FROM records WHERE deleted = 0 AND " + quoted(m_fields[0]) + " = ''";
    return singleId(sql.constData());
}

qint64 RecordFile::freeCount() const
{
    if (m_fields.isEmpty())
        return 0;
    const QByteArray sql =
        "SELECT COUNT(*) FROM records WHERE deleted = 0 AND " + quoted(m_fields[0]) + " = ''";
    return singleId(sql.constData()).value_or(0);
}

std::optional<qint64> RecordFile::idOf(const QByteArray& value) const
{
    if (m_fields.isEmpty())
        return std::nullopt;
    const QByteArray sql =
        "SELECT MIN(id) FROM records WHERE deleted = 0 AND " + quoted(m_fields[0]) + " = ?";
    Statement statement(m_db, sql);
    statement.bindText(1, value);
    if (statement.step() && !statement.isNull(0))
        return statement.integer(0);
    finished(statement);
    return std::nullopt;
}

QList<RecordFile::Row> RecordFile::entryPage(qint64 id, bool forward, qint64 skip, int limit) const
{
    QList<Row> out;
    if (m_fields.isEmpty())
        return out;
    // Example: id 100, forward, skip 0, limit 20 gives up to 20 non-blank live records after id
    // 100 in ascending order. Going back gives the records before 100 in descending order.
    const QByteArray sql =
        "SELECT " + selectColumns(m_fields) + " FROM records WHERE deleted = 0 AND " + quoted(m_fields[0]) +
        (forward ? " <> '' AND id > ? ORDER BY id" : " <> '' AND id < ? ORDER BY id DESC") +
        " LIMIT ? OFFSET ?";
    Statement statement(m_db, sql);
    statement.bind(1, id);
    statement.bind(2, limit);
    statement.bind(3, skip);
    while (statement.step()) {
        Row row{statement.integer(0), {}};
        for (int i = 0; i < m_fields.size(); ++i)
            row.fields.append(statement.text(i + 1));
        out.append(row);
    }
    // A read error ends the page silently with the rows read so far.
    return out;
}

qint64 RecordFile::entryCount() const
{
    if (m_fields.isEmpty())
        return 0;
    // Blank records are few and an index of their own finds them in an index database.
    const QByteArray sql =
        "SELECT COUNT(*) FROM records WHERE deleted = 0 AND " + quoted(m_fields[0]) + " = ''";
    Statement statement(m_db, sql);
    // Clamped at 0 so that a stale count can never make the result negative.
    return std::max<qint64>(count() - (statement.step() ? statement.integer(0) : 0), 0);
}

bool RecordFile::ensureEntryIndex()
{
    // Only index databases, meaning those with the number cache, get this index. IF NOT EXISTS
    // makes a repeated call harmless.
    if (m_fields.isEmpty() || !m_hasNumberCache)
        return false;
    return exec(("CREATE INDEX IF NOT EXISTS entries ON records (" + quoted(m_fields[0]) + ")").constData());
}

QString RecordFile::integrityCheck() const
{
    Statement statement(m_db, "PRAGMA integrity_check");
    QStringList found;
    while (statement.step())
        found.append(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0))));
    // A sound database returns the single row "ok". No rows at all means the check itself could
    // not run.
    return found.isEmpty() ? QStringLiteral("cannot be read") : found.join(QLatin1Char('\n'));
}

bool RecordFile::beginTransaction(bool countOnce)
{
    // IMMEDIATE takes the write lock at the start, so later writes in the transaction do not meet
    // a busy lock.
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    m_inTransaction = true;
    // The count is held only when the sole triggers are the count triggers, because turning
    // triggers off would silence any other trigger too.
    if (countOnce && m_hasNumberCache && onlyCountTriggers())
        holdCount(true);
    return true;
}

bool RecordFile::onlyCountTriggers() const
{
    // Turning triggers off turns off every one: any other trigger keeps them all on.
    Statement statement(m_db, "SELECT sql FROM sqlite_master WHERE type = 'trigger'");
    QList<QByteArray> expected;
    for (const char* trigger : kCountTriggers)
        expected.append(trigger);
    while (statement.step()) {
        // Each expected text is removed only once, so a duplicate trigger, a changed text or a
        // missing one all fail.
        if (!expected.removeOne(statement.utf8(0).toByteArray()))
            return false;
    }
    return !statement.failed() && expected.isEmpty();
}

bool RecordFile::commit()
{
    // A transaction that was already lost drops its held count here, so that count is never
    // written.
    dropLostCount();
    m_inTransaction = false;
    if (!m_countHeld)
        return exec("COMMIT");
    bool ok = true;
    // The net change is written once. Example: 1000 appended and 3 live records marked deleted
    // gives +997.
    if (m_countChange != 0) {
        Statement statement(m_db, "UPDATE _stats SET records = records + ?");
        statement.bind(1, m_countChange);
        ok = statement.run();
        if (!ok)
            m_error = statement.error();
    }
    ok = ok && exec("COMMIT");
    // A commit that did not happen leaves no half-counted transaction open on this connection.
    if (!ok && m_db && !sqlite3_get_autocommit(m_db)) {
        const QString error = m_error;
        exec("ROLLBACK");
        m_error = error;
    }
    // Turns the triggers back on for later writes outside the transaction.
    holdCount(false);
    return ok;
}

void RecordFile::rollback()
{
    m_inTransaction = false;
    exec("ROLLBACK");
    holdCount(false);
}

void RecordFile::dropLostCount()
{
    // A failure that ended the transaction (a full disk, an I/O error) took its records and their count.
    if (m_countHeld && transactionLost())
        holdCount(false);
}

void RecordFile::holdCount(bool held)
{
    if (m_countHeld != held && m_db) {
        // The setting applies to this connection. m_insert is finalized so that the next append
        // prepares it again under the new setting.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, held ? 0 : 1, nullptr);
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
    }
    m_countHeld = held;
    m_countChange = 0;
}

bool RecordFile::create(const QString& path, const QStringList& fields, bool indexDatabase, QString* error)
{
    // Any existing file is removed first, so the database always starts with no records.
    QFile::remove(path);
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    QByteArray sql = "CREATE TABLE records (id INTEGER PRIMARY KEY, deleted INTEGER NOT NULL DEFAULT 0";
    for (const QString& field : fields)
        sql += ", " + quoted(field) + " TEXT NOT NULL DEFAULT ''";
    // Only index databases get _number, the extra indexes, and the _stats row starting at 0 with
    // its triggers.
    if (indexDatabase)
        sql += QByteArray(", ") + kNumberColumn + " INTEGER";
    sql += ");";
    if (indexDatabase) {
        // Serves MAX(_number) in maxCardNumber.
        sql += "CREATE INDEX card_numbers ON records (_number);";
        // Settling a write-ahead note finds its entry by text (idOf).
        sql += "CREATE INDEX entries ON records (" + quoted(fields.value(0)) + ");";
        // A partial index that holds only free records: live ones with an empty first field.
        sql += "CREATE INDEX free_records ON records (id) WHERE deleted = 0 AND " + quoted(fields.value(0)) +
               " = '';";
        // COUNT(*) reads every record; the index keeps its count up to date itself, whoever writes.
        sql += "CREATE TABLE _stats (records INTEGER NOT NULL);"
               "INSERT INTO _stats VALUES (0);";
        for (const char* trigger : kCountTriggers)
            sql += QByteArray(trigger) + ';';
    }
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK;
    // If SQLite gives no message, a fixed text is reported instead.
    if (!ok && error)
        *error = QString::fromUtf8(message ? message : "create failed");
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}
