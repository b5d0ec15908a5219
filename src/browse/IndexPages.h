#pragma once

#include "library/RecordStore.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

// The non-empty entries of one index database as a list read a page at a time: a row by its position
// costs the page around it, never the whole database, and only a few pages are held at once. Each read
// opens the database and closes it again, so no lock is held between reads.
class IndexPages final
{
public:
    static constexpr int kPageRows = 256;
    static constexpr int kPagesHeld = 16;

    explicit IndexPages(QString path);

    const QString& path() const { return m_path; }
    // Fixed when made: the list keeps its length until it is made again.
    qint64 count() const { return m_count; }
    // The record at a position; a record gone since the count was taken reads as an empty row.
    RecordFile::Row row(qint64 position);
    // Visits every entry in order, a page at a time, until visit returns false; false when the database
    // could not be read.
    bool forEach(const std::function<bool(const RecordFile::Row&)>& visit) const;

private:
    struct Page
    {
        QList<RecordFile::Row> rows;
        quint64 used = 0;
    };
    const Page& page(qint64 number);
    QList<RecordFile::Row> read(qint64 first, int size) const;

    QString m_path;
    qint64 m_count = 0;
    std::map<qint64, Page> m_pages; // by page number
    quint64 m_clock = 0;
};
