// `jcxh check` of a whole library against its floor, a program that reads every card file once (this one,
// started with --read), measured in the same run, alternately, with warm caches; and the peak memory of
// the check.
//
//   jcxh_check_bench [LIBRARY | cards-per-region [categories]]   (default "2 3": 1,092 cards; by hand
//                                                                  "16" for 101,920, "157" for 1,000,090)
//
// Limits: the check within 4 times the floor and within 100 MB of peak memory. Exits 1 past either.
#include "BenchRun.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Every card file read whole, as a program that only reads them would.
double readEveryCardFile(const QString& library, qint64* bytes)
{
    QElapsedTimer timer;
    timer.start();
    *bytes = 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    QDirIterator files(library + QStringLiteral("/信息库"), {QStringLiteral("*.txt")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const int fd = ::open(QFile::encodeName(files.next()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        for (ssize_t got; (got = ::read(fd, buffer.data(), size_t(buffer.size()))) > 0;)
            *bytes += got;
        ::close(fd);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList given = app.arguments().mid(1);
    if (given.value(0) == QLatin1String("--read")) {
        qint64 bytes = 0;
        readEveryCardFile(given.value(1), &bytes);
        std::printf("%lld\n", bytes);
        return 0;
    }
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/jcxh-check-bench-XXXXXX"));
    QString library = given.value(0);
    if (given.isEmpty() || !QFileInfo(library).isDir()) {
        library = work.filePath(QStringLiteral("集萃星舟"));
        if (!bench::makeCorpus(library, given.isEmpty() ? QStringList{"2", "3"} : given))
            return 2;
    }
    qint64 bytes = 0;
    readEveryCardFile(library, &bytes); // warms the cache for both
    QList<double> floor;
    QList<double> ours;
    long peakKb = 0;
    for (int round = 0; round < 3; ++round) {
        const bench::Run read =
            bench::runTimed(app.applicationFilePath(), {QStringLiteral("--read"), library});
        if (!read.ok)
            return 2;
        floor.append(read.ms);
        const bench::Run check = bench::runTimed(
            QStringLiteral(JCXH_EXE), {QStringLiteral("--library"), library, QStringLiteral("check")});
        if (!check.ok) {
            std::fprintf(stderr, "jcxh check did not pass on %s\n", qPrintable(library));
            return 2;
        }
        ours.append(check.ms);
        peakKb = std::max(peakKb, check.peakKb);
    }
    const double ratio = bench::median(ours) / bench::median(floor);
    const double peakMb = double(peakKb) / 1024;
    std::printf(
        "check median %.0f ms, peak %.1f MB; a program reading every card file (%lld bytes) median %.0f ms; "
        "ratio %.2f (limit 4), peak limit 100 MB\n",
        bench::median(ours), peakMb, bytes, bench::median(floor), ratio);
    return ratio <= 4 && peakMb <= 100 ? 0 : 1;
}
