#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
namespace recordstore {
class Statement;
}

// One record database (".edb"): an SQLite file with a table `records` of an integer key `id` (record
// order), a `deleted` mark and one text column per field. Field values are GB18030 bytes here and UTF-8
// in the file. Columns whose names start with "_" are caches of ours, not fields.
class RecordFile final
{
public:
    struct Row
    {
        qint64 id = 0;
        QList<QByteArray> fields;
        QByteArray value(int field) const { return fields.value(field); }
    };

    RecordFile();
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;

    enum class Mode
    {
        ReadWrite,
        ReadOnly
    };
    // Opens an existing database; never creates one. A database of a library (see InfoLibrary) is
    // opened only when the confined opener finds a regular file there, reached without a link.
    bool open(const QString& path, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    QString lastError() const { return m_error; }
    // Whether the last read stopped on an error rather than at the end of its rows (lastError says why):
    // an empty result of a failed read is not an empty table.
    bool readFailed() const { return m_readFailed; }

    const QStringList& fieldNames() const { return m_fields; }

    qint64 count() const;
    QList<Row> rows() const;
    // Calls visit for each record in order, without holding them all; stops when visit returns false.
    // False when the read failed.
    bool forEach(const std::function<bool(const Row&)>& visit) const;
    // forEach for reads that compare rather than show: each field as the UTF-8 text the file holds, valid
    // only during the call, so nothing is converted unless the caller needs it.
    bool forEachUtf8(const std::function<bool(qint64 id, const QList<QByteArrayView>& fields)>& visit) const;
    std::optional<Row> row(qint64 id) const;
    std::optional<qint64> firstId() const;
    std::optional<qint64> lastId() const;
    // The last n records, newest first.
    QList<Row> lastRows(int n) const;
    // The first field of the last n records, newest first, as the file holds it (UTF-8): a look that
    // only compares them spares the conversion.
    QList<QByteArray> lastFirstFieldsUtf8(int n) const;

    // Appends a record; fields not given are stored empty. Returns its id, or 0 on failure.
    qint64 append(const QList<QByteArray>& fields);
    // Appends a record for each value as its first field, kRowsPerStatement to a statement; false when one
    // could not be written.
    static constexpr int kRowsPerStatement = 32;
    bool appendAll(const QList<QByteArray>& firstFields);
    bool update(qint64 id, int field, const QByteArray& value);
    bool markDeleted(qint64 id);
    bool pack();
    bool removeAll();

    // Index databases keep each card's number in a column of their own, so that the next number and
    // the first free record are found without reading every record.
    bool hasNumberCache() const { return m_hasNumberCache; }
    std::optional<qint64> maxCardNumber() const;
    std::optional<qint64> firstFreeId() const;
    // How many live records have an empty first field: the records a new entry takes before any is
    // appended.
    qint64 freeCount() const;
    // The first live record whose first field is value.
    std::optional<qint64> idOf(const QByteArray& value) const;
    // Live records whose first field is not empty, in record order, for lists read a page at a time:
    // up to limit of them after the record `id` (forward) or before it, nearest first (backward), the
    // first `skip` of them passed over. Each call reads only what it returns and what it skips.
    QList<Row> entryPage(qint64 id, bool forward, qint64 skip, int limit) const;
    // How many live records have a non-empty first field; without reading them all in an index
    // database.
    qint64 entryCount() const;
    // Gives an index database made before the index on its first field existed that index, so that
    // idOf stays a look-up as the database grows. Only a writer holding the library lock calls it.
    bool ensureEntryIndex();

    // "ok", or what SQLite's integrity check found wrong.
    QString integrityCheck() const;

    // With countOnce an index database's record count is kept by this connection and written once at
    // the commit, rather than by a trigger on every row: an import appends thousands of records.
    bool beginTransaction(bool countOnce = false);
    bool commit();
    void rollback();

    // Build-time only: the program never defines a table at run time.
    static bool create(const QString& path, const QStringList& fields, bool indexDatabase, QString* error);

private:
    bool exec(const char* sql);
    void setError() const;
    // Notes how a read statement ended; false when it failed.
    bool finished(const recordstore::Statement& statement) const;
    std::optional<qint64> singleId(const char* sql) const;
    bool readSchema();
    void bindNumber(struct sqlite3_stmt* statement, int position, const QByteArray& indexEntry) const;
    // Inserts rows with statement, prepared for that many rows when it is not yet; fieldOf(row, i) gives
    // field i of each.
    template <typename FieldOf>
    bool insertRows(struct sqlite3_stmt*& statement, int rows, const FieldOf& fieldOf);
    bool onlyCountTriggers() const;
    void holdCount(bool held);
    void dropLostCount();
    // Whether SQLite has taken back the transaction this file began (a full disk, an I/O error).
    bool transactionLost() const;
    // False, with the reason, once the transaction is lost: a write then would be committed on its own,
    // ahead of the card files it names.
    bool writable();

    sqlite3* m_db = nullptr;
    // append's statement, prepared once per open file: an import appends thousands of records.
    struct sqlite3_stmt* m_insert = nullptr;
    struct sqlite3_stmt* m_insertMany = nullptr;
    // lastFirstFieldsUtf8's, prepared once too: an import looks back once per card folder and region.
    mutable struct sqlite3_stmt* m_lastFirstFields = nullptr;
    QString m_path;
    mutable QString m_error;
    mutable bool m_readFailed = false;
    QStringList m_fields;
    bool m_hasNumberCache = false;
    // Inside a countOnce transaction: the triggers are off and the change to the count waits here.
    bool m_countHeld = false;
    qint64 m_countChange = 0;
    bool m_inTransaction = false;
};

// RAII transaction: rolls back unless committed.
class RecordTransaction final
{
public:
    explicit RecordTransaction(RecordFile& file, bool countOnce = false)
        : m_file(file), m_active(file.beginTransaction(countOnce))
    {
    }
    ~RecordTransaction()
    {
        if (m_active)
            m_file.rollback();
    }
    RecordTransaction(const RecordTransaction&) = delete;
    RecordTransaction& operator=(const RecordTransaction&) = delete;
    bool commit()
    {
        const bool ok = m_active && m_file.commit();
        m_active = false;
        return ok;
    }

private:
    RecordFile& m_file;
    bool m_active;
};
