// The library browser on a year folder of 10,000 cards: time to list the year and to show a picked card.
// Run: build/bench/browse_bench [cards]   (offscreen; prints medians in milliseconds)
#include "browse/BrowseIndex.h"
#include "browse/BrowserWindow.h"
#include "browse/CardFileEditor.h"
#include "library/CardFormat.h"
#include "library/GbText.h"
#include "library/IndexEntry.h"
#include "library/LibrarySetup.h"
#include "library/RecordStore.h"
#include "library/SharedState.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

namespace {

class NoPrompt final : public Prompt
{
public:
    void message(const QString&, Icon, const QString&) override {}
    bool confirm(const QString&, const QString&) override { return false; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString pickFolder(const QString&, const QString&) override { return {}; }
    std::optional<QFont> pickFont(const QFont&) override { return std::nullopt; }
    std::optional<QColor> pickColor(const QColor&) override { return std::nullopt; }
};
class NoModal final : public ModalRunner
{
public:
    void run(QWidget&) override {}
};
class NoClipboard final : public ClipboardPort
{
public:
    bool hasText() const override { return false; }
    QString text() const override { return {}; }
    void setText(const QString&) override {}
    void clear() override {}
};
class NoShell final : public ShellPort
{
public:
    bool openDocument(const QString&) override { return false; }
    bool startDetached(const QString&, const QStringList&, const QString&) override { return false; }
    QString desktopFolder() const override { return {}; }
};
class NoPrint final : public PrintPort
{
public:
    void preview(const QString&, const QFont&) override {}
    bool print(const QString&, const QFont&) override { return false; }
};
class FixedScreen final : public Screen
{
public:
    QSize size() const override { return {1280, 800}; }
    QRect available() const override { return {}; }
};

// Card files of about 32000 bytes and one index record per card, as saving would leave them.
bool fill(const QString& root, int cards)
{
    const InfoLibrary library(root);
    const QByteArray key = gb::u8("政治");
    const QByteArray year = "2008";
    if (!QDir().mkpath(library.cardFolder(key, year)) || !QDir().mkpath(library.indexFolder(year)) ||
        !QFile::copy(library.indexTemplatePath(), library.indexDatabasePath(year, key)))
        return false;
    RecordFile index;
    if (!index.open(library.indexDatabasePath(year, key)))
        return false;
    RecordTransaction transaction(index);
    QByteArray text;
    int fileNumber = 1;
    auto path = [&] {
        return library.cardFolder(key, year) + QStringLiteral("/n北京") +
               QString::fromLatin1(gb::zeroPadded(fileNumber, 7)) + QStringLiteral(".txt");
    };
    auto flush = [&] {
        QFile file(path());
        const bool ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        text.clear();
        ++fileNumber;
        return ok;
    };
    for (int i = 1; i <= cards; ++i) {
        InfoCard card;
        card.title = gb::u8("第") + QByteArray::number(i) + gb::u8("条新闻标题");
        card.region = gb::u8("北京");
        card.category = key;
        card.year = year;
        card.number = gb::zeroPadded(i, 8);
        card.content =
            gb::u8("这是一条用来测量浏览速度的信息内容，").repeated(8) + "\r\n" + QByteArray::number(i);
        if (text.size() + card.content.size() >= 32000 && !flush())
            return false;
        text += formatCardRecord(card);
        index.append({IndexEntry::build(card.title, card.region, card.category, card.number,
                                        InfoLibrary::storedPath(path()))});
    }
    return flush() && transaction.commit();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cards = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/集萃星舟");
    if (!LibrarySetup::create(root).ok || !fill(root, cards)) {
        std::fprintf(stderr, "cannot build the test library\n");
        return 1;
    }

    NoPrompt prompt;
    NoModal modal;
    NoClipboard clipboard;
    NoShell shell;
    NoPrint print;
    FixedClock clock(QDate(2008, 12, 15));
    FixedScreen screen;
    Platform platform{prompt, modal, clipboard, shell, print, clock, screen};
    SharedState state;
    state.programFolder = root;
    state.currentCategoryKey = gb::u8("政治");
    Navigator navigator;
    AppContext context{state, platform, navigator};

    BrowserWindow window(context);
    window.show();
    QApplication::processEvents();
    auto* tree = window.findChild<QTreeWidget*>("titleTree");
    auto* year = window.findChild<QLineEdit*>("yearEdit");

    QList<double> listing;
    for (int run = 0; run < 9; ++run) {
        year->setText(QStringLiteral("2007"));
        QElapsedTimer timer;
        timer.start();
        year->setText(QStringLiteral("2008"));
        QApplication::processEvents();
        listing.append(timer.nsecsElapsed() / 1e6);
    }
    if (tree->topLevelItemCount() != cards) {
        std::fprintf(stderr, "listed %d of %d cards\n", tree->topLevelItemCount(), cards);
        return 1;
    }

    QList<double> showing;
    for (int run = 0; run < 41; ++run) {
        const int row = int(QRandomGenerator::global()->bounded(cards));
        QElapsedTimer timer;
        timer.start();
        tree->setCurrentItem(tree->topLevelItem(row));
        QApplication::processEvents();
        showing.append(timer.nsecsElapsed() / 1e6);
    }

    // The same picks without the window, to tell the card look-up from the widgets.
    QList<double> picking;
    const CardFileEditor editor(InfoLibrary(root), state.currentCategoryKey);
    for (int run = 0; run < 41; ++run) {
        const int row = int(QRandomGenerator::global()->bounded(cards));
        const QByteArray entry = tree->topLevelItem(row)->data(0, Qt::UserRole).toByteArray();
        const qint64 id = tree->topLevelItem(row)->data(0, Qt::UserRole + 1).toLongLong();
        QElapsedTimer timer;
        timer.start();
        QByteArray content;
        editor.pick(entry, &content, id);
        picking.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("look-up alone median %.1f ms\n", median(picking));
    QList<double> reading;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        BrowseIndex::titles(InfoLibrary(root), "2008", state.currentCategoryKey);
        reading.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("index reading alone median %.1f ms\n", median(reading));

    const double list = median(listing);
    const double show = median(showing);
    std::printf("cards %d\nlist year median %.1f ms (limit 300)\nshow card median %.1f ms (limit 50)\n",
                cards, list, show);
    return list < 300 && show < 50 ? 0 : 1;
}
