/*
 * Joins the entries of several index databases into one row range for a view. list makes one
 * IndexPages per database and records each one's first row in m_starts. record maps a view row to
 * its source by binary search over m_starts. lineOf turns an entry into text according to Kind.
 * Rows are read only when asked for, through each source's page cache.
 */
#include "browse/TitleModel.h"

#include "browse/BrowseIndex.h"
#include "library/GbText.h"

#include <algorithm>
#include <limits>

TitleModel::TitleModel(Kind kind, QObject* parent) : QAbstractTableModel(parent), m_kind(kind) {}

void TitleModel::list(const QStringList& databases)
{
    beginResetModel();
    m_sources.clear();
    m_starts.clear();
    qint64 count = 0;
    for (const QString& path : databases) {
        // Each IndexPages opens its database once here to take the count.
        auto source = std::make_unique<IndexPages>(path);
        // A view counts its rows in int.
        if (count + source->count() > std::numeric_limits<int>::max())
            break;
        m_starts.push_back(count);
        count += source->count();
        m_sources.push_back(std::move(source));
    }
    m_count = int(count);
    endResetModel();
}

RecordFile::Row TitleModel::record(int row) const
{
    if (row < 0 || row >= m_count)
        return {};
    // upper_bound finds the first start greater than row, and the source just before it holds the
    // row. Example: with starts {0, 300, 300, 800}, row 300 lands in source 2 at local row 0,
    // skipping the empty source 1.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), qint64(row));
    const size_t source = size_t(after - m_starts.begin()) - 1;
    return m_sources[source]->row(row - m_starts[source]);
}

QByteArray TitleModel::lineOf(const RecordFile::Row& record, int column) const
{
    const QByteArray entry = record.value(0);
    // A padding row for a removed record shows nothing in any column.
    if (entry.isEmpty())
        return {};
    // Lines has one column, so column is ignored.
    if (m_kind == Kind::Lines)
        return BrowseIndex::titleLine(entry);
    if (const std::optional<TitleRow> title = BrowseIndex::titleRow(entry, record.id))
        return column == 0 ? title->title : title->fileKey;
    // An entry without five parts has no title to pick; its text is shown as it is.
    return column == 0 ? QByteArray() : entry;
}

QByteArray TitleModel::text(int row) const
{
    return lineOf(record(row), 0);
}

void TitleModel::forEachLine(const std::function<bool(const QByteArray&)>& write) const
{
    for (const auto& source : m_sources) {
        bool going = true;
        // going carries write's answer out of the inner visit, so a false also skips the sources
        // after this one.
        source->forEach([&](const RecordFile::Row& row) {
            going = write(lineOf(row, 0));
            return going;
        });
        if (!going)
            return;
    }
}

int TitleModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int TitleModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : (m_kind == Kind::Browser ? 2 : 1);
}

QVariant TitleModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Each call looks the record up again, and reads a page if it is not held.
        return gb::decode(lineOf(record(index.row()), index.column()));
    case kEntryRole:
        return record(index.row()).value(0);
    case kRecordRole:
        return record(index.row()).id;
    default:
        return {};
    }
}

QVariant TitleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Section 1 appears only in Browser, which has two columns.
    return section == 0 ? QStringLiteral("题目") : QStringLiteral("文件");
}
