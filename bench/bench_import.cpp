// `jcxh import` of a copy file of N entries into a fresh library against its floor: writing the same bytes
// into the same card files, then one sync of the file system, measured in the same run.
//
//   jcxh_import_bench [entries...] [--runs N]   (default 1000; by hand 100000; a copy file holds at most
//                                                64 MB, about 280,000 of these entries)
//
// Limit: the import within 10 times the floor. Exits 1 past it.
#include "BenchRun.h"
#include "library/CategoryCatalog.h"
#include "library/GbText.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QByteArray makeCopyFile(int entries)
{
    const QList<QByteArray>& categories = CategoryCatalog::builtInEntries();
    QByteArray text;
    for (int i = 0; i < entries; ++i) {
        const QByteArray category = CategoryCatalog::displayName(categories.at(i % 12));
        const QByteArray region = gb::u8("地区") + QByteArray::number(i % 37);
        const QByteArray year = QByteArray::number(2000 + i % 8);
        QByteArray content;
        for (int line = 0; line < 4; ++line)
            content +=
                gb::u8("这是第") + QByteArray::number(i) + gb::u8("条副本的内容，用来测量导入的速度。\r\n");
        text += gb::u8("标题 ") + QByteArray::number(i) + gb::kCopyFieldMark + region + gb::kCopyFieldMark +
                category + gb::kCopyFieldMark + year + gb::kCopyFieldMark + "00000001" + gb::kCopyFieldMark +
                content + gb::kCopyEnd;
    }
    return text;
}

struct Written
{
    QString relative;
    QByteArray bytes;
};

// The card files an import wrote, with their bytes.
QList<Written> cardFiles(const QString& library)
{
    QList<Written> files;
    const QDir root(library);
    QDirIterator it(library + QStringLiteral("/信息库"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.append({root.relativeFilePath(file.fileName()), file.readAll()});
    }
    return files;
}

// The floor: the same bytes into the same files of a fresh folder, then down to the disk.
double writeFloorMs(const QString& folder, const QList<Written>& files)
{
    QElapsedTimer timer;
    timer.start();
    for (const Written& written : files) {
        const QString path = folder + '/' + written.relative;
        QDir().mkpath(QFileInfo(path).path());
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 ||
            ::write(fd, written.bytes.constData(), size_t(written.bytes.size())) != written.bytes.size())
            return -1;
        ::close(fd);
    }
    const int root = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::syncfs(root);
    ::close(root);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 3;
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at >= 0) {
        runs = std::max(1, args.value(at + 1).toInt());
        args.remove(at, 2);
    }
    QList<int> sizes;
    for (const QString& arg : args)
        sizes.append(arg.toInt());
    if (sizes.isEmpty())
        sizes = {1000};
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/jcxh-import-bench-XXXXXX"));
    bool ok = true;
    for (const int entries : std::as_const(sizes)) {
        const QString copyFile = work.filePath(QStringLiteral("n%1.txt").arg(entries));
        QFile file(copyFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(makeCopyFile(entries)) < 0)
            return 2;
        file.close();
        QList<double> floor;
        QList<double> ours;
        for (int run = 0; run < runs; ++run) {
            const QString library = work.filePath(QStringLiteral("lib%1-%2/集萃星舟").arg(entries).arg(run));
            if (!bench::runTimed(QStringLiteral(JCXH_EXE), {"--library", library, "init"}).ok)
                return 2;
            const bench::Run import =
                bench::runTimed(QStringLiteral(JCXH_EXE), {"--library", library, "import", copyFile});
            if (!import.ok) {
                std::fprintf(stderr, "import of %d entries failed\n", entries);
                return 2;
            }
            ours.append(import.ms);
            const QString copied = work.filePath(QStringLiteral("floor%1-%2").arg(entries).arg(run));
            floor.append(writeFloorMs(copied, cardFiles(library)));
            QDir(QFileInfo(library).path()).removeRecursively();
            QDir(copied).removeRecursively();
        }
        const double ratio = bench::median(ours) / bench::median(floor);
        ok = ok && ratio <= 10;
        std::printf("%7d entries: import median %.0f ms; writing the same bytes + sync median %.0f ms; "
                    "ratio %.2f (limit 10)\n",
                    entries, bench::median(ours), bench::median(floor), ratio);
    }
    return ok ? 0 : 1;
}
