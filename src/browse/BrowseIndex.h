#pragma once

#include "library/InfoLibrary.h"
#include "library/Outcome.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

// One title of the browser's list: the title, the rest of the index entry shown beside it, and the
// entry as stored, which finds the card again.
struct TitleRow
{
    QByteArray title;
    QByteArray fileKey; // region〃category〃number〃card path, spaces removed
    QByteArray entry;   // `索引` as stored
    qint64 id = 0;      // its record, where the look-up tries first
};

// Reading the index databases for the browser and the title list.
namespace BrowseIndex {

// The year box text as a year folder: spaces removed, and exactly 4 bytes, else nothing.
std::optional<QByteArray> yearFolder(const QByteArray& yearText);

// The browser's row of an index entry; nothing for an entry without five parts.
std::optional<TitleRow> titleRow(const QByteArray& entry, qint64 id);
// Titles of a year folder and key in stored order; entries without five parts are skipped.
QList<TitleRow> titles(const InfoLibrary& library, const QByteArray& yearFolder, const QByteArray& key);

// The title list's line of a non-empty index entry: "  " category "    " title.
QByteArray titleLine(const QByteArray& entry);
// The index database of a year box text and key, when the year is a year folder and the database exists.
QStringList yearDatabases(const InfoLibrary& library, const QByteArray& yearText, const QByteArray& key);
// The title list with an empty year box: the databases of every remembered year, in history order (a
// year remembered twice is listed twice).
QStringList allYearDatabases(const InfoLibrary& library, const QByteArray& key);

// The year history for the overlay: stored order, no empty value, no repeat (spaces removed).
QList<QByteArray> yearHistory(const InfoLibrary& library);

// The year folder a stored card path names: the folder that holds the card file.
QByteArray yearOfCardPath(const QByteArray& storedPath);

// A custom category's display name to its code (the key of its folders); nothing when the table holds
// no such category or it has no code yet.
std::optional<QByteArray> customKey(const InfoLibrary& library, const QByteArray& displayName);

struct BrowsedCategory
{
    QByteArray key;   // names the index databases; empty when unusable
    QByteArray label; // shown after "资料信息库/"
};
// The category a browsing window opens with: the current key, or with the custom-category flag set, the
// code of the custom category picked in the chooser (whose name the current key then holds).
BrowsedCategory browsedCategory(const InfoLibrary& library, const QByteArray& currentKey, bool customFlag);

// "体育" -> "体育类标题00001".
QByteArray exportFileStem(const QByteArray& key);

// Hands each line to write, in order, until it returns false.
using LineSource = std::function<void(const std::function<bool(const QByteArray&)>& write)>;
// Writes every line ended by CR LF as it comes, replacing the file as a whole; done with the message
// that says so.
Outcome exportLines(const QString& path, const LineSource& lines);

} // namespace BrowseIndex
