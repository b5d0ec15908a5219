#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Copies a folder with everything in it into another folder. Symbolic links are never followed nor
// copied, so the copy cannot reach outside the chosen folders, and FIFOs, sockets and devices are left
// out; both are named in the outcome. Files are written aside and renamed over an existing file of the
// same name.
namespace FolderCopy {

using Progress = std::function<void(qint64 done, qint64 total)>;

struct Outcome
{
    bool ok = false;
    qint64 files = 0;
    QStringList leftOut; // links and special files not copied, relative to the source's parent
    QString error;       // the first failure: what could not be copied and why
};

// Copies `source` into `destinationParent`, as destinationParent/<name of source>. Refuses when either
// folder lies inside the other.
Outcome copyInto(const QString& source, const QString& destinationParent, const Progress& progress = {});

} // namespace FolderCopy
