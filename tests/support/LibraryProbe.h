#pragma once

#include "support/TempLibrary.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QStringList>

// What a library holds on disk, read back for checks.

// The first field of every record of an index (.edb) file, in order; empty when it cannot be opened.
QList<QByteArray> indexEntries(const QString& database);
QList<QByteArray> indexEntries(const TempLibrary& lib, const char* year, const char* key);

// Every file under a folder, relative to it and sorted.
QStringList filesUnder(const QString& root, QDir::Filters filters = QDir::Files);
