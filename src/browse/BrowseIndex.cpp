/*
 * Reads the per-year index databases for the browser and the title list, and writes exported title
 * lists. Index paths come from InfoLibrary for a year folder and a category key; a path is opened
 * only after confined::kindOf, given the library's files, reports a regular file, so a missing
 * year yields no titles and no path. Entries are split by IndexEntry::parse after their spaces are
 * removed, and year and key text is checked with unsafeNameMessage before it becomes part of a
 * path. exportLines streams lines through QSaveFile, so the target is replaced only when every
 * line was written.
 */
#include "browse/BrowseIndex.h"

#include "library/ConfinedFiles.h"
#include "library/FieldRules.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/IndexEntry.h"
#include "library/RecordStore.h"

#include <QSaveFile>

namespace {

// Index entries rarely hold a space; skipping the character walk for them keeps long lists quick.
QByteArray withoutSpaces(const QByteArray& entry)
{
    // Both the ASCII space and the ideographic space are looked for; removeSpaces runs only when
    // one is present.
    if (!entry.contains(' ') && !entry.contains(gb::kIdeographicSpace))
        return entry;
    return gb::removeSpaces(entry);
}

// Opens the index of a year and category; a year without the category's index has no titles.
bool openIndex(RecordFile& index, const InfoLibrary& library, const QByteArray& yearFolder,
               const QByteArray& key)
{
    const QString path = library.indexDatabasePath(yearFolder, key);
    // Anything kindOf does not report as a file fails here, before open is tried.
    return confined::kindOf(library.files(), path) == confined::Kind::File && index.open(path);
}

} // namespace

namespace BrowseIndex {

std::optional<QByteArray> yearFolder(const QByteArray& yearText)
{
    const QByteArray year = gb::removeSpaces(yearText);
    // isYearFolder decides the year's form, and unsafeNameMessage rejects text that would be
    // unsafe as a folder name.
    if (!fieldrules::isYearFolder(year) || unsafeNameMessage(year, "").has_value())
        return std::nullopt;
    return year;
}

std::optional<TitleRow> titleRow(const QByteArray& entry, qint64 id)
{
    const IndexEntry::Parts parts = IndexEntry::parse(withoutSpaces(entry));
    // An entry with fewer than five parts is not shown.
    if (parts.partCount < 5)
        return std::nullopt;
    const QByteArray mark(gb::kFieldMark);
    // fileKey joins region, category, number and path with gb::kFieldMark, while entry keeps the
    // stored text, spaces included, so that the record can be found again.
    return TitleRow{parts.title,
                    parts.region + mark + parts.category + mark + parts.number + mark + parts.path, entry,
                    id};
}

QList<TitleRow> titles(const InfoLibrary& library, const QByteArray& yearFolder, const QByteArray& key)
{
    QList<TitleRow> rows;
    RecordFile index;
    if (!openIndex(index, library, yearFolder, key))
        return rows;
    index.forEach([&](const RecordFile::Row& row) {
        if (std::optional<TitleRow> title = titleRow(row.value(0), row.id))
            rows.append(std::move(*title));
        // Returning true keeps forEach going over every row; a row with too few parts is skipped
        // without stopping the walk.
        return true;
    });
    return rows;
}

QByteArray titleLine(const QByteArray& entry)
{
    const IndexEntry::Parts parts = IndexEntry::parse(withoutSpaces(entry));
    return "  " + parts.category + "    " + parts.title;
}

QStringList yearDatabases(const InfoLibrary& library, const QByteArray& yearText, const QByteArray& key)
{
    const std::optional<QByteArray> year = yearFolder(yearText);
    // Without a valid year or a key there is no database to name.
    if (!year || key.isEmpty())
        return {};
    const QString path = library.indexDatabasePath(*year, key);
    return confined::kindOf(library.files(), path) == confined::Kind::File ? QStringList{path}
                                                                           : QStringList{};
}

QStringList allYearDatabases(const InfoLibrary& library, const QByteArray& key)
{
    QStringList paths;
    if (key.isEmpty())
        return paths;
    // Each remembered year is used with its spaces removed; an empty result is skipped, and
    // repeats are kept.
    for (const QByteArray& year : HistoryLists(library.historyPath()).stored(HistoryLists::Kind::Year)) {
        const QByteArray folder = gb::removeSpaces(year);
        if (folder.isEmpty())
            continue;
        const QString path = library.indexDatabasePath(folder, key);
        if (confined::kindOf(library.files(), path) == confined::Kind::File)
            paths.append(path);
    }
    return paths;
}

QList<QByteArray> yearHistory(const InfoLibrary& library)
{
    QList<QByteArray> years;
    QList<QByteArray> seen;
    for (const QByteArray& year : HistoryLists(library.historyPath()).stored(HistoryLists::Kind::Year)) {
        const QByteArray compact = gb::removeSpaces(year);
        // seen holds the spaceless forms: "20 21" and "2021" both compact to "2021", so only the
        // first is kept, in its stored form.
        if (compact.isEmpty() || seen.contains(compact))
            continue;
        seen.append(compact);
        years.append(year);
    }
    return years;
}

QByteArray yearOfCardPath(const QByteArray& storedPath)
{
    // Paths stored on Windows use "\"; both separators are ASCII, so no character is cut.
    QByteArray path = storedPath;
    // "C:\lib\2021\card.txt" becomes "C:/lib/2021/card.txt", and the function returns "2021".
    path.replace('\\', '/');
    const qsizetype fileStart = path.lastIndexOf('/');
    // A path with no separator, or with only a leading one as in "/card.txt", names no folder and
    // gives an empty result.
    if (fileStart <= 0)
        return {};
    // With only one separator before the file, lastIndexOf gives -1 and mid starts at 0:
    // "2021/card.txt" gives "2021".
    const qsizetype folderStart = path.lastIndexOf('/', fileStart - 1);
    return path.mid(folderStart + 1, fileStart - folderStart - 1);
}

std::optional<QByteArray> customKey(const InfoLibrary& library, const QByteArray& displayName)
{
    RecordFile table;
    if (!table.open(library.customTablePath()))
        return std::nullopt;
    const QByteArray wanted = gb::removeSpaces(displayName);
    for (const RecordFile::Row& row : table.rows()) {
        // Only the first 4 bytes of the first column are compared, spaces removed; the first
        // matching row decides, and an empty code there ends the search with nothing.
        if (gb::removeSpaces(gb::leftBytes(row.value(0), 4)) == wanted) {
            const QByteArray code = gb::removeSpaces(row.value(1));
            if (code.isEmpty())
                return std::nullopt;
            return code;
        }
    }
    return std::nullopt;
}

BrowsedCategory browsedCategory(const InfoLibrary& library, const QByteArray& currentKey, bool customFlag)
{
    BrowsedCategory category{currentKey, currentKey};
    if (customFlag) {
        // The name is cut the same way customKey cuts the table's column, so the two compare
        // alike.
        const QByteArray name = gb::leftBytes(gb::removeSpaces(currentKey), 4);
        if (const std::optional<QByteArray> code = customKey(library, name))
            category = {*code, name};
    }
    // The key becomes part of a file name.
    if (category.key.isEmpty() || unsafeNameMessage(category.key, "").has_value())
        category.key.clear();
    return category;
}

QByteArray exportFileStem(const QByteArray& key)
{
    return key + gb::u8("类标题00001");
}

Outcome exportLines(const QString& path, const LineSource& lines)
{
    const QString step = QStringLiteral("保存标题");
    const QString notSaved = QStringLiteral("标题未能保存到指定文件中：");
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        lines([&](const QByteArray& line) {
            // The first short write returns false, which stops the line source; written keeps that
            // result for the check below.
            written = file.write(line) == line.size() && file.write(gb::kCrLf) == 2;
            return written;
        });
    }
    if (!written || !file.flush()) {
        // errorString is read before cancelWriting, which discards the temporary file and leaves
        // any existing file at path as it was.
        const QString error = file.errorString();
        file.cancelWriting();
        return Outcome::failure(step, notSaved + error);
    }
    // commit is the step that replaces the file at path with everything written.
    if (!file.commit())
        return Outcome::failure(step, notSaved + file.errorString());
    Outcome saved = Outcome::done();
    saved.message = QStringLiteral("标题已保存到指定文件中。");
    return saved;
}

} // namespace BrowseIndex
