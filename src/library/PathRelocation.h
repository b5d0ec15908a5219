#pragma once

#include <QByteArray>
#include <optional>

// Stored card paths (the last part of an index entry) name the program folder as it was when the card
// was filed. After the library moved (another drive, another machine, a backup made on Windows) these
// functions point them at the current program folder. Pure functions over GB18030 text.
namespace PathRelocation {

// "X:\...\n北京0000001.txt" (a library kept on Windows) or "/home/u/.../n北京0000001.txt".
enum class Style
{
    Windows,
    Posix
};

// A path that starts with "/" is a Posix path; anything else (drive letter, "\\server") a Windows one.
Style styleOf(const QByteArray& storedPath);
QByteArray separator(Style style);

// Where the program folder ends in a stored card path: the position of the separator before "信息库",
// when exactly three components (category key, year folder, file name) follow it. Nothing when the
// path does not have that shape.
std::optional<qsizetype> programFolderEnd(const QByteArray& storedPath);

// The stored path with its prefix up to and including the old program folder replaced by
// programFolder, and its remaining components joined with the separator of `style`. Nothing when the
// path is not a card path of a library (it is then left as it is).
std::optional<QByteArray> relocatePath(const QByteArray& storedPath, const QByteArray& programFolder,
                                       Style style);

// The same on a whole index entry (title&region&category&number&path): only the path changes.
std::optional<QByteArray> relocateEntry(const QByteArray& entry, const QByteArray& programFolder,
                                        Style style);

} // namespace PathRelocation
