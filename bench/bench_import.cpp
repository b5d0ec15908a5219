// Times `jcxh import` of copy files of 1,000 and 10,000 entries into fresh libraries.
// Usage: build/bench/jcxh_import_bench [runs]   (default 5). Exit 1 when the larger import takes more than 12
// times as long as the smaller one or more than 5 seconds (medians).
#include "library/CategoryCatalog.h"
#include "library/GbText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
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

// Seconds for one import into a fresh library, or a negative value on failure.
double timeImport(const QString& copyFile)
{
    QTemporaryDir dir;
    const QString library = dir.path() + QStringLiteral("/集萃星舟");
    QProcess init;
    init.setStandardOutputFile(QProcess::nullDevice());
    init.start(QStringLiteral(JCXH_EXE), {"--library", library, "init"});
    if (!init.waitForFinished(60000) || init.exitCode() != 0)
        return -1;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(JCXH_EXE), {"--library", library, "import", copyFile});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    QList<double> medians;
    for (const int entries : {1000, 10000}) {
        const QString path = dir.path() + QStringLiteral("/n%1.txt").arg(entries);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(makeCopyFile(entries)) < 0)
            return 2;
        file.close();
        QList<double> times;
        for (int run = 0; run < runs; ++run) {
            const double seconds = timeImport(path);
            if (seconds < 0) {
                std::fprintf(stderr, "import of %d entries failed\n", entries);
                return 2;
            }
            times.append(seconds);
        }
        medians.append(median(times));
        std::printf("%6d entries: median %.3f s over %d runs (%.1f entries/s)\n", entries, medians.last(),
                    runs, entries / medians.last());
    }
    const double ratio = medians.at(1) / medians.at(0);
    const bool ok = ratio <= 12.0 && medians.at(1) < 5.0;
    std::printf("ratio 10000/1000: %.2f (limit 12), 10000 entries %.3f s (limit 5 s): %s\n", ratio,
                medians.at(1), ok ? "ok" : "TOO SLOW");
    return ok ? 0 : 1;
}
