#pragma once

#include "library/InfoLibrary.h"

#include <QByteArray>

// A year of one category whose index database holds `cards` entries "第<n>条&北京&<key>&<n>&<file>",
// written straight into SQLite in one statement (no card files), so that lists of a million cards can
// be tested and measured without filing them.
bool fillYearIndex(const InfoLibrary& library, const QByteArray& year, const QByteArray& key, qint64 cards);
