// Median time to file one card into a year folder and category whose index already holds N records and
// whose card folder holds a file for every 40 of them. Saving must not slow down as the library grows.
//
//   jcxh_save_bench [small large]   (default 1000 100000; by hand 1000 1000000)
//
// Limit: large / small within 1.5. Exits 1 past it.
#include "entry/CardSaver.h"
#include "library/GbText.h"
#include "library/LibrarySetup.h"
#include "library/RecordStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

double medianSaveMs(int existing, int saves)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/集萃星舟");
    if (!LibrarySetup::create(folder).ok())
        qFatal("cannot create a library");
    const InfoLibrary library(folder);
    const QByteArray year = gb::u8("2006");
    const QByteArray key = gb::u8("政治");
    QDir().mkpath(library.cardFolder(key, year));
    QDir().mkpath(library.indexFolder(year));
    QFile::copy(library.indexTemplatePath(), library.indexDatabasePath(year, key));
    const QString cardFile = library.cardFolder(key, year) + QStringLiteral("/n北京0000001.txt");
    QFile(cardFile).open(QIODevice::WriteOnly);
    // Other regions' files: what a save must not list.
    for (int i = 1; i <= existing / 40; ++i)
        QFile(library.cardFolder(key, year) + QStringLiteral("/n上海%1.txt").arg(i, 7, 10, QLatin1Char('0')))
            .open(QIODevice::WriteOnly);
    {
        RecordFile index;
        index.open(library.indexDatabasePath(year, key));
        RecordTransaction transaction(index);
        for (int i = 1; i <= existing; ++i)
            index.append({gb::u8("旧题&北京&政治&") + gb::zeroPadded(i, 8) + '&' + gb::encode(cardFile)});
        transaction.commit();
    }
    const CategoryCatalog catalog = CategoryCatalog::load(folder);
    const CardSaver saver(folder, LibrarySetup::installationNumber(folder), catalog);
    std::vector<double> times;
    for (int i = 0; i < saves; ++i) {
        const CardForm form{
            gb::u8("政治.z"), gb::u8("新题"), year, gb::u8("北京"), gb::u8("一条新的信息内容。"), true};
        QElapsedTimer timer;
        timer.start();
        const SaveOutcome outcome = saver.save(form, QDate(2008, 12, 1), {});
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!outcome.ok())
            qFatal("save failed");
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int saves = 41;
    const int smallSize = argc > 2 ? std::atoi(argv[1]) : 1000;
    const int largeSize = argc > 2 ? std::atoi(argv[2]) : 100000;
    const double small = medianSaveMs(smallSize, saves);
    const double large = medianSaveMs(largeSize, saves);
    std::printf("median save with %7d index records: %.2f ms\n", smallSize, small);
    std::printf("median save with %7d index records: %.2f ms\n", largeSize, large);
    std::printf("ratio (%d / %d): %.2f (limit 1.5)\n", largeSize, smallSize, large / small);
    return large / small <= 1.5 ? 0 : 1;
}
