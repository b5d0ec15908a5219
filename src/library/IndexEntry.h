#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// The index entry `索引`: title&region&category&number&card file path.
namespace IndexEntry {

struct Parts
{
    QByteArray title;
    QByteArray region;
    QByteArray category;
    QByteArray number;
    QByteArray path;
    int partCount = 0; // "&"-separated parts found
};

QByteArray build(const QByteArray& title, const QByteArray& region, const QByteArray& category,
                 const QByteArray& number, const QByteArray& path);
// Splits at "&"; everything after the fourth "&" is the path, so a folder name with "&" survives.
Parts parse(const QByteArray& entry);
// The second part, looked at in place; none when the entry has no "&".
std::optional<QByteArrayView> regionOf(const QByteArray& entry);
// The number the next-number rule reads: none for a free (blank) entry, else the numeric value of the
// fourth part (0 when it has none).
std::optional<qint64> cardNumberOf(const QByteArray& entry);
// The file number of the card file the entry points at (the 7 digits before the final ".txt").
qint64 fileNumberOf(const QByteArray& entry);

} // namespace IndexEntry
