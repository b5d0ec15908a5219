#pragma once

#include "library/InfoLibrary.h"
#include "search/ResultPages.h"
#include "search/SearchProgress.h"
#include "search/SearchRequest.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <atomic>

// Turns a request into result pages: walks the card files of every category key, year item and region
// item, matches each record as its file is read, and pours the hits into the pages in scope order.
// Files are read and matched on worker threads; hits are placed in the same order as one thread would.
class SearchEngine final
{
public:
    explicit SearchEngine(InfoLibrary library, int threads = 2);

    // Fills pages (which the caller has cleared) and ends with the not-found text when nothing matched.
    // Folders and files are opened confined to the program folder; what could not be read (a link, a
    // special file, no permission, too large) is skipped, and named in skipped when it is given.
    // Once stop is set the scan ends between two files, the pages keep the hits of the files placed
    // and say that the search was stopped (ResultPages::stop); returns false then.
    bool run(const SearchRequest& request, ResultPages& pages, SearchProgress& progress,
             QStringList* skipped = nullptr, const std::atomic<bool>* stop = nullptr) const;

    // Card file names of a year folder, sorted: with a region, "?" + region + "*.txt" matched on the
    // name; without, "*.txt". Host (UTF-8) names. Names that match but are no regular file go to
    // notRegular.
    static QList<QByteArray> listCardFiles(const QString& folder, const QByteArray& region);
    static QList<QByteArray> listCardFiles(int folder, const QByteArray& region,
                                           QList<QByteArray>* notRegular = nullptr);

private:
    InfoLibrary m_library;
    int m_threads;
};
