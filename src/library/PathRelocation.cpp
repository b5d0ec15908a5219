/*
 * Finds where the program folder ends in a stored card path and rewrites the path to start at a
 * new one. components splits GB18030 bytes into parts and records where each part starts, stepping
 * over whole characters so that a trail byte equal to a separator never splits a part.
 * programFolderEnd requires the last four parts to be the card root and three plain names.
 * relocatePath keeps those four parts behind the new folder, joined with the separator of the
 * chosen style. relocateEntry does the same on the path of a parsed index entry and rebuilds the
 * entry.
 */
#include "library/PathRelocation.h"

#include "library/GbText.h"
#include "library/IndexEntry.h"

namespace PathRelocation {

namespace {

const QByteArray& cardRootName()
{
    static const QByteArray name = gb::u8("信息库");
    return name;
}

// Splits at both separators, character-aware: in GB18030 a trail byte may be 0x5C, which is no "\".
QList<QByteArray> components(const QByteArray& path, QList<qsizetype>* starts)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    qsizetype pos = 0;
    // A leading separator gives an empty first part, and a trailing one gives an empty last part.
    // programFolderEnd uses those empty parts to reject such paths.
    while (pos < path.size()) {
        const char c = path.at(pos);
        if (c == '/' || c == '\\') {
            parts.append(path.mid(start, pos - start));
            starts->append(start);
            start = pos + 1;
            ++pos;
            continue;
        }
        // A multi-byte character is stepped over whole, so none of its bytes is tested as a
        // separator.
        pos += gb::charLength(path, pos);
    }
    parts.append(path.mid(start));
    starts->append(start);
    return parts;
}

} // namespace

Style styleOf(const QByteArray& storedPath)
{
    return storedPath.startsWith('/') ? Style::Posix : Style::Windows;
}

QByteArray separator(Style style)
{
    return style == Style::Posix ? QByteArray("/") : QByteArray("\\");
}

std::optional<qsizetype> programFolderEnd(const QByteArray& storedPath)
{
    QList<qsizetype> starts;
    const QList<QByteArray> parts = components(storedPath, &starts);
    // ... <program folder> / 信息库 / key / year folder / file
    if (parts.size() < 5)
        return std::nullopt;
    // Example: "/home/u/lib/信息库/k/2020/f.txt" splits into "", home, u, lib, 信息库, k, 2020, f.txt.
    // That is 8 parts, so root is 4. starts[4] is 12, so the result is 11, the "/" after "lib".
    const qsizetype root = parts.size() - 4;
    if (parts.at(root) != cardRootName())
        return std::nullopt;
    for (qsizetype i = root + 1; i < parts.size(); ++i) {
        if (parts.at(i).isEmpty() || parts.at(i) == "." || parts.at(i) == "..")
            return std::nullopt;
    }
    // Example: "/信息库/k/y/f" has 5 parts and root 1, but parts[0] is empty, so nothing is returned.
    // A doubled separator before the card root is refused the same way.
    if (parts.at(root - 1).isEmpty())
        return std::nullopt; // "信息库" straight under a root is no program folder
    return starts.at(root) - 1;
}

std::optional<QByteArray> relocatePath(const QByteArray& storedPath, const QByteArray& programFolder,
                                       Style style)
{
    const std::optional<qsizetype> end = programFolderEnd(storedPath);
    if (!end)
        return std::nullopt;
    QList<qsizetype> starts;
    const QList<QByteArray> parts = components(storedPath, &starts);
    const QByteArray sep = separator(style);
    QByteArray folder = programFolder;
    // Trailing separators are dropped so the join below adds exactly one. A folder of a single
    // character is kept as it is.
    while (folder.size() > 1 && (folder.endsWith('/') || folder.endsWith('\\')))
        folder.chop(1);
    QByteArray out = folder;
    // Only the last four parts are kept. Everything before the card root, old separators included,
    // is replaced by the new folder.
    for (qsizetype i = parts.size() - 4; i < parts.size(); ++i)
        out += sep + parts.at(i);
    return out;
}

std::optional<QByteArray> relocateEntry(const QByteArray& entry, const QByteArray& programFolder, Style style)
{
    const IndexEntry::Parts parts = IndexEntry::parse(entry);
    // An entry with fewer than five parts has no path part, so there is nothing to relocate.
    if (parts.partCount < 5)
        return std::nullopt;
    const std::optional<QByteArray> path = relocatePath(parts.path, programFolder, style);
    if (!path)
        return std::nullopt;
    return IndexEntry::build(parts.title, parts.region, parts.category, parts.number, *path);
}

} // namespace PathRelocation
