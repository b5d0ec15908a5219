// Rewrites the fifth card of 政治/2008 over and over until it is killed; the editor test kills it
// mid-write to show that a rewrite never leaves a broken card file.
#include "browse/BrowseIndex.h"
#include "browse/CardFileEditor.h"
#include "library/GbText.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const InfoLibrary library(QString::fromLocal8Bit(argv[1]));
    const QByteArray key = gb::u8("政治");
    const CardFileEditor editor(library, key);
    const QList<TitleRow> rows = BrowseIndex::titles(library, "2008", key);
    if (rows.size() < 5)
        return 1;
    QByteArray content;
    BrowserSelection selection = editor.pick(rows[4].entry, &content);
    std::puts("rewriting");
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        if (!editor.modify(selection, QByteArray(round % 2 ? 60000 : 300, char('A' + round % 26)))
                 .outcome.ok())
            return 1;
    }
}
