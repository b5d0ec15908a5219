#pragma once

#include "browse/IndexPages.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <vector>

// The titles of one or more index databases, one after another, as a list model that reads its rows
// as they are shown: listing a year costs the same at a thousand cards as at a million, and the
// memory it holds does not grow with them.
class TitleModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Kind
    {
        Browser, // "题目", "文件": title and the rest of the entry
        Lines,   // "题目": the title list's line
    };
    static constexpr int kEntryRole = Qt::UserRole;      // `索引` as stored (QByteArray)
    static constexpr int kRecordRole = Qt::UserRole + 1; // its record (qint64)

    explicit TitleModel(Kind kind, QObject* parent = nullptr);

    // Lists the non-empty entries of these databases, in order.
    void list(const QStringList& databases);
    void clear() { list({}); }

    // The row's text in its first column, or the entry as stored, as GB18030.
    QByteArray text(int row) const;
    // Hands the first column of every row to write, in order, read afresh a page at a time.
    void forEachLine(const std::function<bool(const QByteArray&)>& write) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    RecordFile::Row record(int row) const;
    QByteArray lineOf(const RecordFile::Row& record, int column) const;

    Kind m_kind;
    std::vector<std::unique_ptr<IndexPages>> m_sources;
    std::vector<qint64> m_starts; // first row of each source
    int m_count = 0;
};
