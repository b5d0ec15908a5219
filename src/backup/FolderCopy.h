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

// One copy of one or more folders in two steps. stage writes every file aside, beside its target, in
// large pieces (copy_file_range where the file system has it) and without waiting for the disk; commit
// brings them all to the disk at once, renames each over its target, and brings the names down too.
// Until commit nothing at a destination changes: a cancel, a failure or a copy never committed removes
// the files written aside and the folders it made.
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
    // Fails with the reason when a file could not reach the disk or its place; files renamed before the
    // failure stay in place.
    Outcome commit();

private:
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    void discard();

    // A file written aside: its folder and target relative to one of m_roots.
    struct Staged
    {
        std::size_t root = 0;
        QString asideFolder;
        QByteArray aside; // the name within asideFolder
        QString target;
    };
    const std::atomic<bool>* m_cancel;
    std::vector<Staged> m_staged;
    QStringList m_madeFolders; // made by this copy, outermost first
    QStringList m_destinations;
    std::vector<confined::Root> m_roots; // one per destination, everything written is opened beneath it
    bool m_committed = false;
};

// Stages and commits one folder.
Report copyInto(const QString& source, const QString& destinationParent, const Progress& progress = {});

} // namespace FolderCopy
