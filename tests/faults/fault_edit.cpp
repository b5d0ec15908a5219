// Modifies or deletes one card the way the browser does, for the kill test: fault_edit FOLDER
// modify|delete N. Prints "done TITLE" when the library reported success.
#include "browse/BrowseIndex.h"
#include "browse/CardFileEditor.h"
#include "library/GbText.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const InfoLibrary library(QString::fromLocal8Bit(argv[1]));
    const QByteArray operation = argv[2];
    const QList<TitleRow> rows = BrowseIndex::titles(library, gb::u8("2006"), gb::u8("政治"));
    if (rows.isEmpty()) {
        std::fprintf(stderr, "no titles\n");
        return 3;
    }
    const TitleRow& row = rows.at(int(QByteArray(argv[3]).toLongLong() % rows.size()));
    const CardFileEditor editor(library, gb::u8("政治"));
    QByteArray content;
    BrowserSelection selection = editor.pick(row.entry, &content, row.id);
    const Outcome outcome =
        (operation == "modify" ? editor.modify(selection, content + gb::u8("改")) : editor.remove(selection))
            .outcome;
    if (!outcome.ok()) {
        std::fprintf(stderr, "%s\n",
                     outcome.message.isEmpty() ? "not located" : outcome.message.toUtf8().constData());
        return 1;
    }
    std::printf("done %s\n", gb::decode(row.title).toUtf8().constData());
    return 0;
}
