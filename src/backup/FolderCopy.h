#pragma once

#include "library/ConfinedFiles.h"
#include "library/Outcome.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

// Copies a folder with everything in it into another folder. Symbolic links are never followed nor
// copied, so the copy cannot reach outside the chosen folders, and FIFOs, sockets and devices are left
// out; both are named in the outcome.
namespace FolderCopy {

using Progress = std::function<void(qint64 done, qint64 total)>;

struct Report
{
    // Refused when a folder is missing or lies inside the other, cancelled when asked to stop, failed
    // with the first file that could not be copied and why.
    Outcome outcome;
    qint64 files = 0;
    QStringList leftOut; // links and special files not copied, relative to the source's parent
};

// One copy of one or more folders in two steps. stage writes every file aside in large pieces
// (copy_file_range where the file system has it) and without waiting for the disk: a folder new at the
// destination is built whole under a hidden name beside it, and a file into a folder that already
// exists is written beside its target. commit brings them all to the disk at once, renames the new
// folder (or each file) into place, and brings the names down too. Until commit nothing at a
// destination changes: a cancel, a failure or a copy never committed removes what was written aside.
class Copy final
{
public:
    // cancel, when given, is read between pieces of every file: set from any thread, stage stops soon.
    explicit Copy(const std::atomic<bool>* cancel = nullptr) : m_cancel(cancel) {}
    ~Copy();
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // Copies `source` aside into `destinationParent`, as destinationParent/<name of source>. Refuses
    // when either folder lies inside the other.
    Report stage(const QString& source, const QString& destinationParent, const Progress& progress = {});
    // Fails with the reason when a file could not reach the disk or its place; what was renamed before
    // the failure stays in place.
    Outcome commit();

private:
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    void discard();

    // A file written aside into a folder that was already there: its folder and target relative to one
    // of m_roots.
    struct Staged
    {
        std::size_t root = 0;
        QString asideFolder;
        QByteArray aside; // the name within asideFolder
        QString target;
    };
    // A folder new at its destination, built whole under a hidden name in the root's own folder.
    struct Built
    {
        std::size_t root = 0;
        QByteArray aside;
        QByteArray target;
    };
    const std::atomic<bool>* m_cancel;
    std::vector<Staged> m_staged;
    std::vector<Built> m_built;
    QStringList m_madeFolders;           // made by this copy inside folders that were there, outermost first
    std::vector<confined::Root> m_roots; // one per destination, everything written is opened beneath it
    bool m_committed = false;
};

// Stages and commits one folder.
Report copyInto(const QString& source, const QString& destinationParent, const Progress& progress = {});

} // namespace FolderCopy
