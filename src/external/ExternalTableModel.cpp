/*
 * Backs the grid with a RecordFile and a cached copy of its rows. open, appendBlank and removeLast
 * change the file and then reread every row. setData writes one field and patches only that row in
 * the cache. Each write holds the program folder's LibraryLock for its own duration through
 * lock(), which records the lock's message so that lastError prefers it over the file's error.
 */
#include "external/ExternalTableModel.h"

#include "library/GbText.h"

#include <QFileInfo>

ExternalTableModel::ExternalTableModel(QObject* parent) : QAbstractTableModel(parent) {}

bool ExternalTableModel::lock(std::optional<LibraryLock>& held)
{
    // The lock is taken when constructed, and the caller's held optional keeps it until the caller
    // returns. m_lockProblem is cleared on success so an earlier lock message never hides a later
    // file error.
    held.emplace(m_programFolder);
    m_lockProblem = held->isHeld() ? QString() : gb::decode(held->message());
    return held->isHeld();
}

bool ExternalTableModel::open(const QString& path)
{
    beginResetModel();
    // The table lies in the program folder, whose writers take turns.
    m_programFolder = QFileInfo(path).absolutePath();
    std::optional<LibraryLock> held;
    bool ok = m_file.open(path);
    // The lock is taken only when the table has fewer than 50 rows and needs padding; a table that
    // already has enough rows opens without it.
    if (ok && m_file.count() < kMinimumRows && !lock(held))
        ok = false;
    if (ok) {
        const qint64 missing = kMinimumRows - m_file.count();
        if (missing > 0) {
            RecordTransaction transaction(m_file);
            // For example, 47 records give missing = 3: three blank appends in one transaction,
            // stopping at the first append that returns 0.
            for (qint64 i = 0; i < missing && ok; ++i)
                ok = m_file.append({}) != 0;
            // commit runs even after a failed append, and ok keeps the earlier failure.
            ok = transaction.commit() && ok;
        }
    }
    m_rows = ok ? m_file.rows() : QList<RecordFile::Row>();
    endResetModel();
    return ok;
}

void ExternalTableModel::reload()
{
    beginResetModel();
    m_rows = m_file.rows();
    endResetModel();
}

bool ExternalTableModel::appendBlank()
{
    std::optional<LibraryLock> held;
    const bool ok = lock(held) && m_file.append({}) != 0;
    reload();
    return ok;
}

bool ExternalTableModel::removeLast()
{
    std::optional<LibraryLock> held;
    if (!lock(held))
        return false;
    const std::optional<qint64> last = m_file.lastId();
    const bool ok = last && m_file.markDeleted(*last) && m_file.pack();
    reload();
    return ok;
}

int ExternalTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ExternalTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_file.fieldNames().size());
}

QVariant ExternalTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return gb::decode(m_rows.at(index.row()).value(index.column()));
}

bool ExternalTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::EditRole)
        return false;
    const QByteArray text = gb::encode(value.toString());
    RecordFile::Row& row = m_rows[index.row()];
    std::optional<LibraryLock> held;
    if (!lock(held) || !m_file.update(row.id, index.column(), text)) {
        Q_EMIT writeFailed(lastError());
        return false;
    }
    if (row.fields.size() <= index.column())
        row.fields.resize(index.column() + 1);
    row.fields[index.column()] = text;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant ExternalTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_file.fieldNames().value(section);
    return section + 1;
}

Qt::ItemFlags ExternalTableModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}
