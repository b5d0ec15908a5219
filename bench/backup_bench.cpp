// Backup of a whole library against its floor, `cp -a` of the same two folders followed by a sync of
// the file system, measured in the same run, alternately, each to a fresh folder.
//
//   jcxh_backup_bench [LIBRARY | cards-per-region]   (default: a corpus of 32 cards per region, about
//                                                     200,000 cards, made by jcxh_make_corpus)
//
// Limit: the backup within 1.2 times the floor. Exits 1 past it.
#include "backup/LibraryBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString given = app.arguments().value(1);
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/jcxh-backup-bench-XXXXXX"));
    QString library = given;
    if (given.isEmpty() || !QFileInfo(given).isDir()) {
        library = work.filePath(QStringLiteral("集萃星舟"));
        const QString perRegion = given.isEmpty() ? QStringLiteral("32") : given;
        if (!run(app.applicationDirPath() + QStringLiteral("/jcxh_make_corpus"), {library, perRegion}))
            return 1;
    }
    const LibraryBackup backup{InfoLibrary(library)};
    QList<double> floor;
    QList<double> ours;
    for (int round = 0; round < 3; ++round) {
        const QString copied = work.filePath(QStringLiteral("cp%1").arg(round));
        const QString backedUp = work.filePath(QStringLiteral("backup%1").arg(round));
        QDir().mkpath(copied);
        QDir().mkpath(backedUp);
        QElapsedTimer timer;
        timer.start();
        if (!run(QStringLiteral("cp"), {QStringLiteral("-a"), library + QStringLiteral("/信息库"),
                                        library + QStringLiteral("/索引数据"), copied}) ||
            !run(QStringLiteral("sync"), {QStringLiteral("-f"), copied}))
            return 1;
        floor.append(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const Outcome outcome = backup.backup(backedUp);
        ours.append(timer.nsecsElapsed() / 1e6);
        if (!outcome.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
            return 1;
        }
        QDir(copied).removeRecursively();
        QDir(backedUp).removeRecursively();
        run(QStringLiteral("sync"), {QStringLiteral("-f"), work.path()});
    }
    const double ratio = median(ours) / median(floor);
    std::printf("backup median %.0f ms; cp -a + sync -f median %.0f ms; ratio %.2f (limit 1.2)\n",
                median(ours), median(floor), ratio);
    return ratio <= 1.2 ? 0 : 1;
}
