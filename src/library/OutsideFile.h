#pragma once

#include <QByteArray>
#include <QString>

// Files chosen by the user or brought from elsewhere (copy files, backups, files read into the capture
// board) can be anything a name can point to. They are read only when they are regular files once links
// are followed, never past a size limit, and never by waiting on a FIFO or device.
namespace outsidefile {

struct Read
{
    enum class Status
    {
        Read,
        Missing,
        NotRegular,
        TooLarge,
        Failed
    };
    Status status = Status::Failed;
    QByteArray bytes;
    QString problem; // why the file was not read, for the user
    bool ok() const { return status == Status::Read; }
};

// The whole file, when it is a regular file of at most maxBytes.
Read read(const QString& path, qint64 maxBytes);

// A descriptor open for reading on a regular file, or -1 with the reason; the caller closes it.
int openRegular(const QString& path, QString* problem);

} // namespace outsidefile
