#pragma once

#include "backup/FolderCopy.h"
#include "library/InfoLibrary.h"
#include "library/Outcome.h"

#include <QString>

// The whole library (信息库 and 索引数据) copied to a folder of the user's, and a backed-up pair
// copied back into the program folder.
class LibraryBackup final
{
public:
    explicit LibraryBackup(InfoLibrary library) : m_library(std::move(library)) {}

    // The outcome's message is for the user whatever the status: a failure under "错误", anything else
    // under "提示". Both folders are copied aside first and put in place together once both are whole: a
    // cancel (set from any thread) or a failure before that leaves the destination as it was.
    Outcome backup(const QString& chosenFolder, const FolderCopy::Progress& progress = {},
                   const std::atomic<bool>* cancel = nullptr) const;
    // chosenFolder must be a backed-up 信息库; its sibling 索引数据 follows it.
    Outcome restore(const QString& chosenFolder, const FolderCopy::Progress& progress = {},
                    const std::atomic<bool>* cancel = nullptr) const;

private:
    bool insideProgramFolder(const QString& folder) const;
    bool withinAnyLibrary(const QString& folder) const;

    InfoLibrary m_library;
};
