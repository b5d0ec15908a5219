/*
 * Reads back what a library holds on disk. Index entries come from the first value of each row,
 * and file listings are relative to their root and sorted.
 */
#include "support/LibraryProbe.h"

#include "library/GbText.h"
#include "library/RecordStore.h"

#include <QDirIterator>

QList<QByteArray> indexEntries(const QString& database)
{
    QList<QByteArray> entries;
    RecordFile index;
    // A database that cannot be opened gives an empty list, the same result as an index with no
    // rows.
    if (index.open(database)) {
        for (const RecordFile::Row& row : index.rows())
            entries.append(row.value(0));
    }
    return entries;
}

QList<QByteArray> indexEntries(const TempLibrary& lib, const char* year, const char* key)
{
    return indexEntries(lib.library().indexDatabasePath(gb::u8(year), gb::u8(key)));
}

QStringList filesUnder(const QString& root, QDir::Filters filters)
{
    QStringList files;
    QDirIterator it(root, filters, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // The list is sorted because directory iteration order is not fixed, which keeps comparisons
    // stable.
    files.sort();
    return files;
}
