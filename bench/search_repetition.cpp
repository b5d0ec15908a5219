// Search time of one card of "中" x 256,000 searched for "兄" (a byte match at every misaligned
// position), for a keyword of 4,000 characters that agrees with that text for 2,000 characters at every
// boundary, and for "兄" x 4,000, against the same searches over ordinary text of the same size. Matching
// must stay linear in the bytes scanned whatever the keyword's length: each ratio stays within a small
// factor. Exit code 1 when one is above 5.
#include "library/CardFormat.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "search/SearchEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCharacters = 256000;

void writeCard(const InfoLibrary& library, const char* key, const QByteArray& content)
{
    const QByteArray year = gb::u8("2006");
    const QString folder = library.cardFolder(gb::u8(key), year);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/n北京0000001.txt"));
    const QByteArray record = formatCardRecord(
        {gb::u8("长卡"), gb::u8("北京"), gb::u8(key), year, QByteArray("00000001"), content});
    if (!file.open(QIODevice::WriteOnly) || file.write(record) != record.size())
        qFatal("cannot write the card file");
}

double medianSearchMs(const InfoLibrary& library, const char* key, const QByteArray& keyword, int runs)
{
    SearchRequest request;
    request.categoryKeys = {gb::u8(key)};
    request.yearItems = {gb::u8("2006")};
    request.keyword1 = keyword;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        ResultPages pages;
        SearchProgress progress;
        QElapsedTimer timer;
        timer.start();
        SearchEngine(library, 1).run(request, pages, progress);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const InfoLibrary library(dir.path() + QStringLiteral("/集萃星舟"));
    const QByteArray repeated = gb::u8("中").repeated(kCharacters);
    // Ordinary text of the same byte length, without the keyword.
    const QByteArray sentence = gb::u8("今天北京的天气很好，市民外出游玩。Weather report 2006. ");
    const QByteArray plain = sentence.repeated(repeated.size() / sentence.size() + 1).left(repeated.size());
    writeCard(library, "政治", repeated);
    writeCard(library, "经济", gb::leftBytes(plain, repeated.size()));

    bool within = true;
    const QByteArray shortKeyword = gb::u8("兄");
    const QByteArray longKeyword = gb::u8("中").repeated(2000) + gb::u8("兄") + gb::u8("中").repeated(1999);
    // Bytes that match at every misaligned position of the run, for 4,000 characters.
    const QByteArray longMisaligned = gb::u8("兄").repeated(4000);
    for (const auto& [keyword, caption] :
         {std::pair{shortKeyword, "\"兄\""}, std::pair{longKeyword, "a 4,000-character keyword"},
          std::pair{longMisaligned, "\"兄\" x 4,000"}}) {
        const double repeatedMs = medianSearchMs(library, "政治", keyword, runs);
        const double plainMs = medianSearchMs(library, "经济", keyword, runs);
        const double factor = repeatedMs / std::max(plainMs, 0.001);
        std::printf("\"中\" x %d (%lld bytes) searched for %s: %.2f ms (median of %d)\n", kCharacters,
                    static_cast<long long>(repeated.size()), caption, repeatedMs, runs);
        std::printf("plain text of the same size:          %.2f ms\n", plainMs);
        std::printf("factor: %.2f\n", factor);
        within = within && factor <= 5.0;
    }
    return within ? 0 : 1;
}
