#pragma once

#include "library/LibraryLock.h"
#include "library/RecordStore.h"

#include <QAbstractTableModel>
#include <optional>

// The grid of kp0004.edb: one row per record in record order, one column per field. Edits are written
// to the table at once, each under the library's writer lock.
class ExternalTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kMinimumRows = 50;

    explicit ExternalTableModel(QObject* parent = nullptr);

    // Opens the table and pads it with blank records to 50; false when it cannot be opened.
    bool open(const QString& path);
    // Why the last write failed.
    QString lastError() const { return m_lockProblem.isEmpty() ? m_file.lastError() : m_lockProblem; }

    // "加一项": one blank record at the end.
    bool appendBlank();
    // "删未项": the last record goes, whatever it holds.
    bool removeLast();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // An edit of a cell could not be written; the cell keeps its old text.
    void writeFailed(const QString& reason);

private:
    void reload();
    // Takes the writer lock for one write; false (lastError says why) when another writer holds it.
    bool lock(std::optional<LibraryLock>& held);

    RecordFile m_file;
    QString m_programFolder;
    QString m_lockProblem;
    QList<RecordFile::Row> m_rows;
};
