#pragma once

#include "copies/CopyEntries.h"
#include "library/CategoryCatalog.h"
#include "library/InfoLibrary.h"

#include <QByteArray>
#include <QList>
#include <atomic>
#include <functional>

// What became of one copy entry in an import.
struct ImportedEntry
{
    int position = 0; // 1-based position in the copy file
    bool filed = false;
    QByteArray title; // spaces removed
    QByteArray categoryKey;
    QByteArray yearFolder;
    QByteArray region;     // spaces removed
    QByteArray cardNumber; // 8 digits, when filed
    QString cardFile;
    QByteArray reason; // why it was skipped (GB18030)
};

// Files copy entries as new cards: new numbers, the card file before the index entry, custom categories
// under their codes, remembered years and regions. The entries of one import are written in one
// transaction per index database.
class CopyImporter final
{
public:
    CopyImporter(const QString& programFolder, QByteArray installationNumber);

    // Called before each entry is filed, with its position.
    using Progress = std::function<void(int position)>;

    // Files the entries at the given positions, in that order. Once cancel is set no further entry is
    // taken: the entries filed so far are committed whole, and only the positions reached have an
    // outcome, so a cancelled import returns fewer outcomes than positions.
    QList<ImportedEntry> import(const CopyEntries& entries, const QList<int>& positions,
                                const Progress& progress = {},
                                const std::atomic<bool>* cancel = nullptr) const;

    // The checks an entry must pass before anything is written; the reason, or nothing.
    struct Prepared
    {
        QByteArray title, region, category, year, content;
        QByteArray key;
        QByteArray reason;
    };
    Prepared prepare(const QByteArray& entry) const;

private:
    InfoLibrary m_library;
    QByteArray m_installationNumber;
    CategoryCatalog m_catalog;
};
