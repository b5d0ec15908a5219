/*
 * Copies a file into place atomically: the source descriptor is wrapped in a QFile that closes it,
 * copied in 1 MiB chunks into a QSaveFile, and committed only when every chunk was written.
 */
#include "library/FileCopy.h"

#include "library/OutsideFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

bool copyFileAtomically(const QString& source, const QString& target, QString* error)
{
    // A backup to restore comes from elsewhere: a FIFO or device in it must not hold the copy.
    const int fd = outsidefile::openRegular(source, error);
    if (fd < 0)
        return false;
    QFile in;
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = in.errorString();
        ::close(fd);
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk alone only means the end of data; it is a failure only when the file also
        // reports an error.
        if (chunk.isEmpty() && in.error() != QFile::NoError) {
            *error = in.errorString();
            // Cancelling drops the partial temporary output, so the target is left as it was.
            out.cancelWriting();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    // Commit is the one step that replaces the target.
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}
