// Writes a large library for the search benchmark: card files and index databases in the formats the
// program writes, without going through the save procedure (which checks and syncs every card).
//
//   jcxh_make_corpus FOLDER [cards-per-region [categories]]
//
// 35 categories (or fewer) x 13 years x 14 regions; with the default of 32 cards per region, about
// 200,000 cards and 200 MB of card files. Sizes the benchmarks use: "2 3" 1,092 cards, "16" 101,920,
// "157" 1,000,090. Cards hold "量子" and "敦煌" one time in fifty each, rarely together.
#include "library/CardFormat.h"
#include "library/CategoryCatalog.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/IndexEntry.h"
#include "library/InfoLibrary.h"
#include "library/LibrarySetup.h"
#include "library/RecordStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCategories = 35;
constexpr int kYears = 13;
constexpr qint64 kFileLimit = 32000;

struct Random
{
    quint64 state = 0x9E3779B97F4A7C15ull;
    quint32 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return quint32(state >> 11);
    }
    int below(int n) { return int(next() % quint32(n)); }
};

// A GB2312 hanzi (lead B0..D7, trail A1..FE), never one of the two marker words' characters.
void appendHanzi(QByteArray& out, Random& random)
{
    out += char(0xB0 + random.below(0xD7 - 0xB0 + 1));
    out += char(0xA1 + random.below(0xFE - 0xA1 + 1));
}

QByteArray content(Random& random, const QByteArray& marker1, const QByteArray& marker2)
{
    static const QList<QByteArray> ascii = {"Qt", "Linux", "ABC", "cpu", "2006", "WTO", "GDP", "http://a.cn"};
    QByteArray text;
    const int lines = 6 + random.below(6);
    for (int line = 0; line < lines; ++line) {
        const int chars = 30 + random.below(50);
        for (int c = 0; c < chars; ++c) {
            const int roll = random.below(100);
            if (roll < 4)
                text += gb::u8("，");
            else if (roll < 6)
                text += ascii[random.below(int(ascii.size()))];
            else
                appendHanzi(text, random);
        }
        text += gb::u8("。");
        if (line + 1 < lines)
            text += gb::kCrLf;
    }
    // Each marker lands in one card in fifty, at a random line start.
    if (random.below(50) == 0)
        text.insert(0, marker1);
    if (random.below(50) == 0)
        text += marker2;
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: jcxh_make_corpus FOLDER [cards-per-region]\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int perRegion = argc > 2 ? std::atoi(argv[2]) : 32;
    const int categories = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, kCategories) : kCategories;
    if (QFileInfo::exists(folder)) {
        std::fprintf(stderr, "%s exists already\n", argv[1]);
        return 1;
    }
    const Outcome created = LibrarySetup::create(folder);
    if (!created.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(created.message));
        return 1;
    }
    const InfoLibrary library(folder);
    QList<QByteArray> regions;
    for (const char* region : {"北京", "北京市", "上海", "天津", "重庆", "广州", "深圳", "杭州", "南京",
                               "武汉", "成都", "西安", "全国", "国外"})
        regions.append(gb::u8(region));
    const QByteArray marker1 = gb::u8("量子");
    const QByteArray marker2 = gb::u8("敦煌");
    Random random;
    qint64 cards = 0;
    qint64 bytes = 0;
    HistoryLists history(library.historyPath());
    for (int y = 0; y < kYears; ++y) {
        const QByteArray year = QByteArray::number(2000 + y);
        history.remember(year, regions[y % regions.size()]);
        QDir().mkpath(library.indexFolder(year));
        for (int c = 0; c < categories; ++c) {
            const QByteArray key = CategoryCatalog::displayName(CategoryCatalog::builtInEntries()[c]);
            const QString cardFolder = library.cardFolder(key, year);
            QDir().mkpath(cardFolder);
            const QString indexPath = library.indexDatabasePath(year, key);
            QFile::copy(library.indexTemplatePath(), indexPath);
            RecordFile index;
            if (!index.open(indexPath)) {
                std::fprintf(stderr, "cannot open %s\n", qPrintable(indexPath));
                return 1;
            }
            RecordTransaction transaction(index);
            qint64 number = 0;
            for (const QByteArray& region : regions) {
                qint64 fileNumber = 1;
                QByteArray fileText;
                auto path = [&] {
                    return cardFolder + QStringLiteral("/n") + gb::decode(region) +
                           QString::fromLatin1(gb::zeroPadded(fileNumber, 7)) + QStringLiteral(".txt");
                };
                auto flush = [&] {
                    QFile file(path());
                    if (!file.open(QIODevice::WriteOnly) || file.write(fileText) != fileText.size())
                        return false;
                    bytes += fileText.size();
                    fileText.clear();
                    return true;
                };
                for (int i = 0; i < perRegion; ++i) {
                    InfoCard card;
                    card.content = content(random, marker1, marker2);
                    card.title = gb::leftBytes(card.content, 20);
                    card.region = region;
                    card.category = key;
                    card.year = year;
                    card.number = gb::zeroPadded(++number, 8);
                    // The same size rule as appending a card: a new file once the content would not fit.
                    if (!fileText.isEmpty() && fileText.size() + card.content.size() >= kFileLimit) {
                        if (!flush())
                            return 1;
                        ++fileNumber;
                    }
                    fileText += formatCardRecord(card);
                    index.append({IndexEntry::build(gb::removeSpaces(card.title), card.region, card.category,
                                                    card.number, InfoLibrary::storedPath(path()))});
                    ++cards;
                }
                if (!fileText.isEmpty() && !flush())
                    return 1;
            }
            transaction.commit();
        }
    }
    std::printf("%lld cards, %lld bytes of card files in %s\n", cards, bytes, qPrintable(folder));
    return 0;
}
