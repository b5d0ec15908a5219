#include "library/FileCopy.h"

#include "library/ConfinedFiles.h"
#include "library/FailureText.h"
#include "library/OutsideFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <fcntl.h>
#include <sys/stat.h>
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
        if (chunk.isEmpty() && in.error() != QFile::NoError) {
            *error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

bool copyFileConfined(const confined::Root& sourceRoot, const QString& source,
                      const confined::Root& targetRoot, const QString& target, QString* error)
{
    const confined::Opened in = confined::openFile(sourceRoot, source, confined::Access::Read);
    if (!in.ok()) {
        *error = in.problem;
        return false;
    }
    const std::optional<QString> relative = targetRoot.relative(target);
    if (!relative || relative->isEmpty()) {
        *error = QStringLiteral("“%1”不在“%2”之中。").arg(target, targetRoot.path());
        return false;
    }
    const qsizetype slash = relative->lastIndexOf('/');
    const confined::Opened folder =
        confined::openFolder(targetRoot, slash < 0 ? QString() : relative->left(slash));
    if (!folder.ok()) {
        *error = folder.problem;
        return false;
    }
    const QByteArray name = QFile::encodeName(relative->mid(slash + 1));
    const QString shown = targetRoot.absolute(*relative);
    struct stat standing;
    if (::fstatat(folder.fd.get(), name.constData(), &standing, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(standing.st_mode)) {
        *error = confined::refusal(shown,
                                   S_ISDIR(standing.st_mode)   ? confined::Kind::Folder
                                   : S_ISLNK(standing.st_mode) ? confined::Kind::Link
                                                               : confined::Kind::Special,
                                   0);
        return false;
    }
    const QByteArray aside =
        name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
    const confined::Fd out(::openat(folder.fd.get(), aside.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!out.valid()) {
        *error = confined::refusal(shown, confined::Kind::Missing, errno);
        return false;
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in.fd.get(), chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = confined::refusal(sourceRoot.absolute(source), confined::Kind::Missing, errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!confined::writeAll(out.get(), QByteArray::fromRawData(chunk.constData(), n))) {
            *error = confined::refusal(shown, confined::Kind::Missing, errno);
            ok = false;
            break;
        }
    }
    if (ok && (::fsync(out.get()) != 0 ||
               ::renameat(folder.fd.get(), aside.constData(), folder.fd.get(), name.constData()) != 0)) {
        *error = confined::refusal(shown, confined::Kind::Missing, errno);
        ok = false;
    }
    if (!ok)
        ::unlinkat(folder.fd.get(), aside.constData(), 0);
    return ok;
}
