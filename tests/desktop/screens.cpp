// Opens every window of the program on a small filled library, under a real X server with a window
// manager, and writes a PNG of each (frame and title included) into OUTDIR. Run by scripts/screenshots.
// Usage: jcxh_screens OUTDIR
// A message box it did not open itself is shot, named on stderr and dismissed, and the tool then ends
// with status 1; a run that makes no progress for a minute ends with status 3.
#include "app/CategoryCatalogModel.h"
#include "app/Navigator.h"
#include "app/SharedState.h"
#include "app/WindowRequests.h"
#include "categories/CustomCategoryTable.h"
#include "library/GbText.h"
#include "library/LibrarySetup.h"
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
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

namespace {

constexpr qint64 kNoProgressMs = 60000;
std::atomic<qint64> g_lastProgress{0};

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A window nobody closes would hold the tool forever: end it, saying so, when no shot is taken for long.
void watchProgress()
{
    g_lastProgress = nowMs();
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (nowMs() - g_lastProgress > kNoProgressMs) {
                std::fprintf(stderr, "jcxh_screens: no window shot for %lld s, a window is stuck open\n",
                             kNoProgressMs / 1000);
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }).detach();
}

class Shooter
{
public:
    explicit Shooter(QString folder) : m_folder(std::move(folder)) { QDir().mkpath(m_folder); }

    // The window as the screen shows it, with the window manager's frame and title.
    void shoot(QWidget& window, const QString& name)
    {
        g_lastProgress = nowMs();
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
        std::fflush(stdout);
        g_lastProgress = nowMs();
    }

    // The modal dialog that the next blocking call opens, shot and closed.
    void shootNextDialog(const QString& name)
    {
        m_dialogExpected = true;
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
            m_dialogExpected = false;
        });
    }
    bool dialogExpected() const { return m_dialogExpected; }

private:
    QString m_folder;
    int m_count = 0;
    bool m_dialogExpected = false;
};

// A message box the tool did not ask for (a window that fails to open, a library gone) would wait for a
// click forever: it is shot, named and dismissed, and the run then counts as failed.
class UnexpectedBoxes final : public QObject
{
public:
    explicit UnexpectedBoxes(Shooter& shooter) : m_shooter(shooter) { qApp->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
        if (box && !m_shooter.dialogExpected()) {
            ++m_count;
            std::fprintf(stderr, "jcxh_screens: unexpected message box: %s\n", qPrintable(box->text()));
            std::fflush(stderr);
            QTimer::singleShot(0, this, [this, guarded = QPointer<QMessageBox>(box)] {
                if (guarded)
                    m_shooter.shoot(*guarded, QStringLiteral("unexpected-messageBox"));
                if (guarded)
                    QTest::keyClick(guarded, Qt::Key_Escape);
                // A box with no escape button ignores Esc.
                if (guarded && guarded->isVisible())
                    guarded->reject();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Shooter& m_shooter;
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
    const UnexpectedBoxes boxes(shooter);
    watchProgress();
    TempLibrary lib;
    if (!lib.isValid()) {
        std::fprintf(stderr, "jcxh_screens: cannot make a library in %s from the template %s\n",
                     qPrintable(lib.folder()), qPrintable(LibrarySetup::templateFolder()));
        return 2;
    }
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
    CategoryCatalogModel categories(state.programFolder);
    AppContext context{state, platform, navigator, categories};

    MainWindow window(context);
    registerAllWindows(navigator);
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
    if (boxes.count() > 0) {
        std::fprintf(stderr, "jcxh_screens: %d unexpected message boxes\n", boxes.count());
        return 1;
    }
    return 0;
}
