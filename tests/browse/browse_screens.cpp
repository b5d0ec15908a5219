// Shows one window of the browse subsystem on a filled library for a screenshot, then quits after a
// few seconds. Usage: jcxh_browse_screens browser|titles|index|manager
#include "browse/BrowserWindow.h"
#include "browse/TitleListWindow.h"
#include "categories/CustomCategoryTable.h"
#include "categories/CustomManagerWindow.h"
#include "library/GbText.h"
#include "search/IndexSearchWindow.h"
#include "support/CardFixture.h"
#include "support/Fakes.h"
#include "support/WidgetProbe.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTimer>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // With no argument, or a name matching none of the branches below, the browser window is
    // shown.
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("browser");
    TempLibrary lib;
    const char* titles[] = {"北京奥运会开幕", "神舟七号发射成功", "全球金融危机", "汶川地震救灾",
                            "改革开放三十年"};
    // Five 2008 cards in 政治 give the title list and browser something to show.
    for (const char* title : titles)
        fileCard(lib.folder(), gb::u8("政治.z"), gb::u8(title), gb::u8("2008"), gb::u8("北京"),
                 gb::u8(title) + gb::u8("。\r\n这是一张信息卡片的内容，可在此处修改后按“内容修改确认”。"));
    // Two custom categories are added and coded before any window reads the table.
    CustomCategoryTable table(lib.library());
    table.add(gb::u8("宠物"));
    table.add(gb::u8("摄影"));
    table.assignCodes();

    TestApp test(lib.folder());
    const QByteArray category = gb::u8("政治");
    // Owns whichever window is chosen. Branches that adjust a window before showing it create it
    // with new and then hand it over through reset.
    std::unique_ptr<QWidget> window;
    if (which == QLatin1String("titles")) {
        window = std::make_unique<TitleListWindow>(test.context, TitleListRequest{category, false});
    } else if (which == QLatin1String("index")) {
        auto* index = new IndexSearchWindow(test.context);
        child<QListWidget>(*index, "categoryList")->setCurrentRow(68);
        window.reset(index);
    } else if (which == QLatin1String("manager")) {
        auto* manager = new CustomManagerWindow(test.context, {});
        child<QLineEdit>(*manager, "nameEdit")->setText(QStringLiteral("旅游"));
        manager->addCategory();
        window.reset(manager);
    } else {
        auto* browser = new BrowserWindow(test.context, BrowserRequest{category, false});
        // Picking the second row fills the content box for the shot.
        pickRow(child<QTableView>(*browser, "titleTree"), 1);
        window.reset(browser);
    }
    window->move(20, 20);
    window->show();
    // Quits by itself after six seconds, so a scripted run ends.
    QTimer::singleShot(6000, &app, &QApplication::quit);
    return app.exec();
}
