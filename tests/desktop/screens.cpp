// Opens every window of the program on a small filled library, under a real X server with a window
// manager, and writes a PNG of each (frame and title included) into OUTDIR. Run by scripts/screenshots.
// Usage: jcxh_screens OUTDIR
#include "app/Navigator.h"
#include "app/SharedState.h"
#include "app/WindowRequests.h"
#include "categories/CustomCategoryTable.h"
#include "library/GbText.h"
#include "platform/QtPlatform.h"
#include "shell/FontSetup.h"
#include "shell/MainControls.h"
#include "shell/MainWindow.h"
#include "shell/MenuMap.h"
#include "shell/Translations.h"
#include "shell/WindowRegistry.h"
#include "support/CardFixture.h"
#include "support/EveryWindow.h"
#include "support/WidgetProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>

namespace {

class Shooter
{
public:
    explicit Shooter(QString folder) : m_folder(std::move(folder)) { QDir().mkpath(m_folder); }

    // The window as the screen shows it, with the window manager's frame and title.
    void shoot(QWidget& window, const QString& name)
    {
        window.raise();
        window.activateWindow();
        if (!QTest::qWaitForWindowExposed(&window, 5000))
            std::fprintf(stderr, "%s: never shown\n", qPrintable(name));
        QTest::qWait(500); // the frame, the fonts and the model threads settle
        const QRect frame = window.frameGeometry();
        const QPixmap shot =
            window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        const QString file =
            QStringLiteral("%1/%2-%3.png").arg(m_folder).arg(++m_count, 2, 10, QChar('0')).arg(name);
        if (!shot.save(file))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        std::printf("%s\n", qPrintable(file));
    }

    // The modal dialog that the next blocking call opens, shot and closed.
    void shootNextDialog(const QString& name)
    {
        QTimer::singleShot(300, [this, name] {
            QWidget* dialog = nullptr;
            // The dialog lays itself out after it is shown; wait until it has its size.
            const bool laidOut = QTest::qWaitFor([&dialog] {
                dialog = QApplication::activeModalWidget();
                return dialog && dialog->isVisible() && dialog->width() > 150;
            });
            if (laidOut) {
                shoot(*dialog, name);
                dialog->close();
            }
        });
    }

private:
    QString m_folder;
    int m_count = 0;
};

// Shows each window the program opens modally, runs the steps set for it (each ending in a shot),
// then closes it.
class ShotRunner final : public ModalRunner
{
public:
    using Steps = std::function<void(QWidget&)>;
    explicit ShotRunner(Shooter& shooter) : m_shooter(shooter) {}
    std::map<QString, Steps> steps; // by the window's objectName

    void run(QWidget& window) override
    {
        window.setWindowModality(Qt::ApplicationModal);
        window.move(30, 30);
        window.show();
        const auto it = steps.find(window.objectName());
        if (it != steps.end())
            it->second(window);
        else
            m_shooter.shoot(window, window.objectName());
        window.close();
    }

private:
    Shooter& m_shooter;
};

void click(QWidget& window, const char* name)
{
    if (auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name)))
        button->click();
}

void fillLibrary(const QString& folder)
{
    const char* titles[] = {"北京奥运会开幕", "神舟七号发射成功", "全球金融危机", "汶川地震救灾",
                            "改革开放三十年"};
    for (const char* title : titles)
        fileCard(folder, gb::u8("政治.z"), gb::u8(title), gb::u8("2008"), gb::u8("北京"),
                 gb::u8(title) + gb::u8("。\r\n北京新闻：这是一张信息卡片的内容，可以按关键词查到。"));
    CustomCategoryTable table{InfoLibrary(folder)};
    table.add(gb::u8("宠物"));
    table.assignCodes();
}

} // namespace

int main(int argc, char** argv)
{
    Translations::preferChineseFormats();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: jcxh_screens OUTDIR\n");
        return 2;
    }
    FontSetup::install();
    Translations::install();
    Shooter shooter(QString::fromLocal8Bit(argv[1]));
    TempLibrary lib;
    fillLibrary(lib.folder());
    QDir::setCurrent(lib.folder());

    QtPlatform desktop;
    ShotRunner runner(shooter);
    Platform platform{desktop.prompt, runner,        desktop.clipboard, desktop.shell,
                      desktop.print,  desktop.clock, desktop.screen};
    SharedState state;
    state.programFolder = lib.folder();
    state.installationNumber = LibrarySetup::installationNumber(lib.folder());
    state.resultFontFamily = QStringLiteral("宋体");
    state.resultFontSize = 9;
    Navigator navigator;
    AppContext context{state, platform, navigator};

    MainWindow window(context);
    registerAllWindows(navigator, window.customCategoryEvents());
    attachToMainWindow(window, context);
    window.move(0, 0);
    window.show();
    shooter.shoot(window, QStringLiteral("mainWindow"));

    // Quick search with results, then the widened category list.
    MainControls& controls = window.controls();
    window.action(MenuMap::QuickSearchStart)->trigger();
    clickRow(controls.categoryList(), 0);
    controls.keyword1Edit()->setText(QStringLiteral("北京"));
    controls.yearEdit()->setText(QStringLiteral("2008"));
    controls.searchButton()->click();
    QTest::qWait(1500);
    shooter.shoot(window, QStringLiteral("mainWindow-quickSearch"));
    controls.resultPage(1)->setFocus();
    window.action(MenuMap::Find)->trigger();
    if (auto* find = window.findChild<QWidget*>(QStringLiteral("findDialog"))) {
        shooter.shoot(*find, QStringLiteral("findDialog"));
        find->close();
    }

    // The standard dialogs, in Chinese.
    shooter.shootNextDialog(QStringLiteral("messageBox"));
    desktop.prompt.information(QStringLiteral("请按寻找钮先输入寻找内容。"));
    shooter.shootNextDialog(QStringLiteral("saveDialog"));
    window.action(MenuMap::SaveAs)->trigger();
    shooter.shootNextDialog(QStringLiteral("fontDialog"));
    desktop.prompt.pickFont(QFont(QStringLiteral("宋体"), 9));
    shooter.shootNextDialog(QStringLiteral("colorDialog"));
    desktop.prompt.pickColor(Qt::black);
    window.action(MenuMap::QuickSearchStop)->trigger();

    runner.steps[QStringLiteral("entryWindow")] = [&shooter](QWidget& entry) {
        shooter.shoot(entry, QStringLiteral("entryWindow"));
        click(entry, "listWidthToggle");
        shooter.shoot(entry, QStringLiteral("entryWindow-wideList"));
        click(entry, "listWidthToggle");
        click(entry, "yearBrowseRadio");
        shooter.shoot(entry, QStringLiteral("entryWindow-years"));
    };
    for (int id = int(WindowId::Entry); id <= int(WindowId::About); ++id) {
        openEveryWay(WindowId(id), context, &window);
        // Both of the backup window's jobs.
        if (WindowId(id) == WindowId::Backup)
            navigator.open(BackupRequest{BackupMode::Restore}, context, &window);
    }
    window.close();
    return 0;
}
