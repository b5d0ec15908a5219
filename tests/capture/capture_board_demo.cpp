// Opens the capture board on the real desktop for the desktop test: the real clipboard, scripted
// stand-ins for everything else. With --dump FILE the board's text is written to FILE (UTF-8) each
// time it changes, so that a script can follow what the board collected.
#include "capture/CaptureBoardWindow.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSaveFile>
#include <QScreen>
#include <QTextEdit>

namespace {

class SystemClipboard final : public ClipboardPort
{
public:
    bool hasText() const override { return !secret() && QGuiApplication::clipboard()->mimeData()->hasText(); }
    QString text() const override { return secret() ? QString() : QGuiApplication::clipboard()->text(); }
    void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
    void clear() override { QGuiApplication::clipboard()->clear(); }

private:
    static bool secret()
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->data(QStringLiteral("x-kde-passwordManagerHint")) == "secret";
    }
};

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
    SystemClipboard clipboard;
    Platform platform{app.prompt, app.modal, clipboard, app.shell, app.print, app.clock, app.screen};
    AppContext context{app.state, platform, app.navigator};
    app.screen.screenSize = QGuiApplication::primaryScreen()->size();

    CaptureBoardWindow board(context);
    auto* edit = board.findChild<QTextEdit*>(QStringLiteral("boardEdit"));
    if (!dumpFile.isEmpty()) {
        dump(dumpFile, QString());
        QObject::connect(edit, &QTextEdit::textChanged, [&] { dump(dumpFile, edit->toPlainText()); });
    }
    board.show();
    return qapp.exec();
}
