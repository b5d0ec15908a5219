// Opens the capture board on the real desktop for the desktop test: the real clipboard and modal runner,
// stand-ins for everything else. With --dump FILE the board's text is written to FILE (UTF-8) each
// time it changes, so that a script can follow what the board collected.
#include "capture/CaptureWindows.h"
#include "platform/QtClipboard.h"
#include "platform/QtModalRunner.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QSaveFile>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace {

void dump(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        file.commit();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--dump"));
    const QString dumpFile = at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();

    TestApp app;
    QtClipboard clipboard;
    QtModalRunner modal;
    Platform platform{app.prompt, modal, clipboard, app.shell, app.print, app.clock, app.screen};
    AppContext context{app.state, platform, app.navigator};
    app.screen.screenSize = QGuiApplication::primaryScreen()->size();
    registerCaptureWindows(app.navigator);

    if (!dumpFile.isEmpty()) {
        dump(dumpFile, QString());
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* edit = window->findChild<QTextEdit*>(QStringLiteral("boardEdit")))
                    QObject::connect(edit, &QTextEdit::textChanged,
                                     [edit, &dumpFile] { dump(dumpFile, edit->toPlainText()); });
            }
        });
    }
    // Returns when the board closes.
    app.navigator.open(WindowId::CaptureBoard, context);
    return 0;
}
