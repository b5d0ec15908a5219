#include "shell/GuiMain.h"

#include "app/CategoryCatalogModel.h"
#include "app/Navigator.h"
#include "app/SharedState.h"
#include "library/InfoLibrary.h"
#include "library/LibrarySetup.h"
#include "platform/QtPlatform.h"
#include "shell/FontSetup.h"
#include "shell/MainWindow.h"
#include "shell/SplashWindow.h"
#include "shell/Translations.h"
#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

namespace {

// The icon the menu entry shows, in every size it is installed in, so the window manager and the
// task switcher show it too.
QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/jcxh/jcxh-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The program folder from "--library DIR", else $JCXH_LIBRARY, else ~/集萃星舟.
QString programFolderFrom(const QStringList& args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--library"));
    if (at >= 0 && at + 1 < args.size())
        return QDir(args.at(at + 1)).absolutePath();
    return QDir(LibrarySetup::defaultProgramFolder()).absolutePath();
}

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

int runGui(int argc, char** argv)
{
    Translations::preferChineseFormats();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("集萃星盒"));
    // Wayland compositors match the window to jcxh.desktop by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("jcxh"));
    Q_INIT_RESOURCE(jcxh_icons);
    QApplication::setWindowIcon(programIcon());
    // The program ends when its main window closes, not when some other window is the last to go.
    QApplication::setQuitOnLastWindowClosed(false);
    FontSetup::install();
    Translations::install();
    QtPlatform desktop;

    const QString folder = programFolderFrom(QApplication::arguments().mid(1));
    const Outcome made = LibrarySetup::ensure(folder);
    if (!made.ok()) {
        desktop.prompt.error(made.message);
        return 1;
    }
    // The library's relative names ("kp0002.edb", "索引数据/...") are opened from the program folder.
    QDir::setCurrent(folder);

    SharedState state;
    state.programFolder = InfoLibrary(folder).programFolder();
    state.installationNumber = LibrarySetup::installationNumber(folder);
    state.resultFontFamily = QStringLiteral("宋体");
    state.resultFontSize = 9;

    Navigator navigator;
    CategoryCatalogModel categories(state.programFolder);
    AppContext context{state, desktop.platform, navigator, categories};

    // JCXH_SPLASH_MS=0 skips the splash (tests, timing).
    const int splashMs = environmentNumber("JCXH_SPLASH_MS", 1500);
    if (splashMs > 0) {
        SplashWindow splash(splashMs);
        desktop.modal.run(splash);
    }

    MainWindow window(context);
    registerAllWindows(navigator);
    QObject::connect(&window, &MainWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // JCXH_EXIT_WHEN_SHOWN=1 ends the program once the window is up, for start-up timing.
    if (environmentNumber("JCXH_EXIT_WHEN_SHOWN", 0) != 0) {
        QObject::connect(&window, &MainWindow::firstShown, &app,
                         [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); });
    }
    window.show();
    QApplication::exec();
    return 0;
}
