// Median time to file one card into a year folder and category whose index already holds N records.
// Saving must not slow down as the library grows: the ratio for 100,000 / 1,000 records stays near 1.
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
    if (!LibrarySetup::create(folder).ok)
        qFatal("cannot create a library");
    const InfoLibrary library(folder);
    const QByteArray year = gb::u8("2006");
    const QByteArray key = gb::u8("政治");
    QDir().mkpath(library.cardFolder(key, year));
    QDir().mkpath(library.indexFolder(year));
    QFile::copy(library.indexTemplatePath(), library.indexDatabasePath(year, key));
    const QString cardFile = library.cardFolder(key, year) + QStringLiteral("/n北京0000001.txt");
    QFile(cardFile).open(QIODevice::WriteOnly);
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
    const double small = medianSaveMs(1000, saves);
    const double large = medianSaveMs(100000, saves);
    std::printf("median save with   1,000 index records: %.2f ms\n", small);
    std::printf("median save with 100,000 index records: %.2f ms\n", large);
    std::printf("ratio (100,000 / 1,000): %.2f (target <= 1.5)\n", large / small);
    return large / small <= 1.5 ? 0 : 1;
}
