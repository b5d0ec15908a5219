#include "capture/CaptureBoardWindow.h"
#include "capture/CaptureRegistration.h"
#include "entry/EntryRegistration.h"
#include "entry/QuickRecordWindow.h"
#include "platform/QtModalRunner.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

class TestCaptureBoardWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensThroughTheNavigator();
    void collectsWhatIsCopied();
    void pauseAndRestartControls();
    void handOverToQuickRecordAndBack();
    void staysOpenWhenMinimisedOrHandingOver();
    void handsOverToTheQuickRecordWindow();
    void saveWithoutCurrentFile();
    void saveAsThenSave();
    void readInReplacesTheBoard();
    void clearForgetsEverything();
    void unwatchableClipboardIsToldOnce();
    void menusAndRightClick();
};

namespace {

QTextEdit* board(QWidget& w)
{
    return w.findChild<QTextEdit*>(QStringLiteral("boardEdit"));
}

QString label(QWidget& w, const char* name)
{
    return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

void click(QWidget& w, const char* name)
{
    auto* button = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

void trigger(QWidget& w, const char* name)
{
    auto* action = w.findChild<QAction*>(QString::fromLatin1(name));
    QVERIFY2(action && action->isEnabled(), name);
    action->trigger();
}

void select(QTextEdit* edit, int from, int to)
{
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

} // namespace

void TestCaptureBoardWindow::opensThroughTheNavigator()
{
    TestApp app;
    registerCaptureWindows(app.navigator);
    QWidget mainWindow;
    mainWindow.show();
    app.clipboard.setText(QStringLiteral("打开前的文字"));
    bool mainHidden = false;
    app.modal.handlers.enqueue([&](QWidget& w) {
        mainHidden = !mainWindow.isVisible();
        auto& boardWindow = static_cast<CaptureBoardWindow&>(w);
        QVERIFY(boardWindow.timer().isActive());
        QCOMPARE(boardWindow.timer().interval(), 900);
        QCOMPARE(w.size(), QSize(730, 550));
        boardWindow.tick();
        QVERIFY(board(w)->toPlainText().isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("快摘板     ---- "));
        QCOMPARE(label(w, "statusLabel"), QStringLiteral("启用中"));
        QCOMPARE(label(w, "capacityLabel"), QStringLiteral("25000"));
    });
    app.navigator.open(WindowId::CaptureBoard, app.context, &mainWindow);
    QCOMPARE(app.modal.opened, QStringList{QStringLiteral("captureBoard")});
    QVERIFY(mainHidden);
    QVERIFY(mainWindow.isVisible());
    QVERIFY(!app.state.fromCaptureBoard);
}

void TestCaptureBoardWindow::collectsWhatIsCopied()
{
    TestApp app;
    CaptureBoardWindow w(app.context);
    w.show();
    app.clipboard.setText(QStringLiteral("早的"));
    app.clipboard.setText(QStringLiteral("晚的"));
    w.tick();
    app.clipboard.setText(QStringLiteral("password"));
    app.clipboard.secret = true;
    w.tick();
    app.clipboard.setText(QStringLiteral("第三"));
    w.tick();
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("晚的\n第三\n"));
    QCOMPARE(board(w)->textCursor().position(), board(w)->toPlainText().size());
    QCOMPARE(label(w, "capacityLabel"), QString::number(25000 - 12 / 2));

    // Capture goes on behind a hidden board, and the user's own typing stays.
    w.hide();
    board(w)->moveCursor(QTextCursor::Start);
    board(w)->insertPlainText(QStringLiteral("我"));
    app.clipboard.setText(QStringLiteral("隐藏时"));
    w.tick();
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("我晚的\n第三\n隐藏时\n"));
    QCOMPARE(w.logic().boardText(), board(w)->toPlainText());
}

void TestCaptureBoardWindow::pauseAndRestartControls()
{
    TestApp app;
    CaptureBoardWindow w(app.context);
    w.show();
    click(w, "pauseCheck");
    QCOMPARE(label(w, "statusLabel"), QStringLiteral("已暂停"));
    QVERIFY(!w.findChild<QCheckBox*>(QStringLiteral("pauseCheck"))->isChecked());
    app.clipboard.setText(QStringLiteral("暂停时复制"));
    w.tick();
    QVERIFY(board(w)->toPlainText().isEmpty());

    trigger(w, "restartAction"); // the menu's restart keeps what waits on the clipboard
    QCOMPARE(label(w, "statusLabel"), QStringLiteral("启用中"));
    w.tick();
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("暂停时复制\n"));

    trigger(w, "pauseAction");
    app.clipboard.setText(QStringLiteral("丢掉"));
    click(w, "restartCheck"); // the button's restart does not
    QCOMPARE(label(w, "statusLabel"), QStringLiteral("启用中"));
    w.tick();
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("暂停时复制\n"));
}

void TestCaptureBoardWindow::handOverToQuickRecordAndBack()
{
    TestApp app;
    CaptureBoardWindow w(app.context);
    w.show();
    app.clipboard.setText(QStringLiteral("第一段\n第二段"));
    w.tick();
    select(board(w), 4, 7); // "第二段"

    bool ran = false;
    app.navigator.registerWindow(WindowId::QuickRecord, [&](AppContext& context, QWidget* parent) {
        ran = true;
        QCOMPARE(parent, &w);
        QVERIFY(w.isMinimized());
        QVERIFY(context.state.boardHandOver);
        QCOMPARE(context.state.boardHandOverText, g("第二段"));
        QVERIFY(context.state.fromCaptureBoard);
        QCOMPARE(label(w, "statusLabel"), QStringLiteral("已暂停"));
        app.clipboard.setText(QStringLiteral("快录窗口里复制"));
        w.tick(); // the board takes nothing while the passage is being filed
        QCOMPARE(board(w)->toPlainText(), QStringLiteral("第一段\n第二段\n"));
        app.clipboard.clear();
    });
    click(w, "handOverButton");
    QVERIFY(ran);
    QVERIFY(w.isVisible() && !w.isMinimized());
    QCOMPARE(label(w, "statusLabel"), QStringLiteral("启用中"));
    app.clipboard.setText(QStringLiteral("回来以后"));
    w.tick();
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("第一段\n第二段\n回来以后\n"));

    // Nothing selected: the quick-record window gets an empty passage.
    board(w)->moveCursor(QTextCursor::End);
    app.navigator.registerWindow(WindowId::QuickRecord, [](AppContext& context, QWidget*) {
        QVERIFY(context.state.boardHandOverText.isEmpty());
    });
    click(w, "handOverButton");
    w.close();
    QVERIFY(!app.state.fromCaptureBoard);
}

void TestCaptureBoardWindow::staysOpenWhenMinimisedOrHandingOver()
{
    TestApp app;
    QtModalRunner runner;
    Platform platform{app.prompt, runner, app.clipboard, app.shell, app.print, app.clock, app.screen};
    AppContext context{app.state, platform, app.navigator};
    int quickRecordRuns = 0;
    app.navigator.registerWindow(WindowId::QuickRecord, [&](AppContext&, QWidget*) { ++quickRecordRuns; });

    CaptureBoardWindow w(context);
    bool closedByTest = false;
    QTimer::singleShot(0, &w, [&] {
        w.showMinimized();
        QTimer::singleShot(20, &w, [&] {
            app.clipboard.setText(QStringLiteral("最小化时复制"));
            w.tick();
            w.showNormal();
            click(w, "handOverButton");
            QTimer::singleShot(20, &w, [&] {
                closedByTest = true;
                w.close();
            });
        });
    });
    runner.run(w);
    QVERIFY(closedByTest); // neither minimising nor the hand-over ended the board's run
    QCOMPARE(quickRecordRuns, 1);
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("最小化时复制\n"));
}

void TestCaptureBoardWindow::handsOverToTheQuickRecordWindow()
{
    TempLibrary lib;
    QVERIFY(lib.isValid());
    TestApp app(lib.folder());
    QtModalRunner runner;
    Platform platform{app.prompt, runner, app.clipboard, app.shell, app.print, app.clock, app.screen};
    AppContext context{app.state, platform, app.navigator};
    registerEntryWindows(app.navigator);

    CaptureBoardWindow w(context);
    QString shown;
    bool boardBackWhileAway = false;
    bool boardBack = false;
    QTimer::singleShot(0, &w, [&] {
        app.clipboard.setText(QStringLiteral("北京新闻\n第二段"));
        w.tick();
        select(board(w), 0, 4);
        // Runs inside the quick-record window's modal run.
        QTimer::singleShot(50, &w, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QLatin1String("quickRecordWindow") && window->isVisible()) {
                    shown = window->findChild<QPlainTextEdit*>(QStringLiteral("contentEdit"))->toPlainText();
                    // The user goes to another program: the board comes back on the screen.
                    static_cast<QuickRecordWindow*>(window)->deactivated();
                    boardBackWhileAway = w.isVisible() && !w.isMinimized();
                    window->close();
                }
            }
            QTimer::singleShot(50, &w, [&] {
                boardBack = w.isVisible() && !w.isMinimized();
                app.clipboard.setText(QStringLiteral("之后"));
                w.tick();
                w.close();
            });
        });
        click(w, "handOverButton");
    });
    runner.run(w);
    QCOMPARE(shown, QStringLiteral("北京新闻"));
    QVERIFY(boardBackWhileAway);
    QVERIFY(boardBack);
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("北京新闻\n第二段\n之后\n"));
}

void TestCaptureBoardWindow::saveWithoutCurrentFile()
{
    TempLibrary lib;
    QVERIFY(lib.isValid());
    TestApp app(lib.folder());
    CaptureBoardWindow w(app.context);
    w.show();
    board(w)->setPlainText(QStringLiteral("标题行\n内容"));
    select(board(w), 0, 3);
    click(w, "titleButton");
    QCOMPARE(label(w, "rememberedTitleLabel"), QStringLiteral("标题行"));

    app.prompt.fileAnswers.enqueue(QString()); // cancelled: nothing happens
    trigger(w, "saveAction");
    QVERIFY(w.logic().currentSaveFile().isEmpty());

    const QString file = lib.path(QStringLiteral("摘录.txt"));
    app.prompt.fileAnswers.enqueue(file);
    trigger(w, "saveAction");
    QCOMPARE(TempLibrary::readFile(file), g("标题行\r\n内容"));
    QCOMPARE(w.windowTitle(), QStringLiteral("快摘板     ---- ") + file);
    QCOMPARE(label(w, "rememberedTitleLabel"), QStringLiteral("标题行")); // "保存" keeps the title
    QVERIFY(app.prompt.shown.isEmpty());

    // A failing write is reported and the old file stays as it was.
    board(w)->setPlainText(QStringLiteral("新内容"));
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkdir(file));
    trigger(w, "saveAction");
    QCOMPARE(app.prompt.shown.size(), 1);
    QCOMPARE(app.prompt.shown[0].title, QStringLiteral("错误"));
    QCOMPARE(app.prompt.shown[0].icon, Prompt::Icon::Error);
    QCOMPARE(app.prompt.shown[0].text, QStringLiteral("保存文本出现错误或已被取消。"));
    QVERIFY(QFileInfo(file).isDir());
}

void TestCaptureBoardWindow::saveAsThenSave()
{
    TempLibrary lib;
    TestApp app(lib.folder());
    CaptureBoardWindow w(app.context);
    w.show();
    board(w)->setPlainText(QStringLiteral("一"));
    select(board(w), 0, 1);
    click(w, "titleButton");
    const QString file = lib.path(QStringLiteral("另存"));
    app.prompt.fileAnswers.enqueue(file);
    click(w, "saveAsButton");
    QCOMPARE(TempLibrary::readFile(file + QStringLiteral(".txt")), g("一"));
    QCOMPARE(label(w, "rememberedTitleLabel"), QStringLiteral(" "));

    board(w)->setPlainText(QStringLiteral("一\n二"));
    trigger(w, "saveAction"); // no dialog now: the current file is rewritten
    QCOMPARE(TempLibrary::readFile(file + QStringLiteral(".txt")), g("一\r\n二"));
    QVERIFY(app.prompt.fileAnswers.isEmpty());
}

void TestCaptureBoardWindow::readInReplacesTheBoard()
{
    QTemporaryDir dir;
    TestApp app(dir.path());
    CaptureBoardWindow w(app.context);
    w.show();
    board(w)->setPlainText(QStringLiteral("旧"));
    const QString gbFile = dir.filePath(QStringLiteral("国标.txt"));
    const QString utf8File = dir.filePath(QStringLiteral("utf8.txt"));
    QVERIFY(TempLibrary::writeFile(gbFile, g("国标文本\r\n第二行")));
    QVERIFY(TempLibrary::writeFile(utf8File, QByteArray("统一码文本")));

    app.prompt.fileAnswers.enqueue(gbFile);
    trigger(w, "readInAction");
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("国标文本\n第二行"));
    QCOMPARE(board(w)->textCursor().position(), 0);
    QVERIFY(!board(w)->textCursor().hasSelection());
    QCOMPARE(w.windowTitle(), QStringLiteral("快摘板     ---- ") + gbFile);
    QCOMPARE(label(w, "capacityLabel"), QString::number(25000 - 16 / 2));

    app.prompt.fileAnswers.enqueue(utf8File);
    trigger(w, "readInAction");
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("统一码文本"));

    app.prompt.fileAnswers.enqueue(dir.filePath(QStringLiteral("不存在.txt")));
    trigger(w, "readInAction");
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("统一码文本"));
    QCOMPARE(app.prompt.shown.size(), 1);
    QCOMPARE(app.prompt.shown[0].title, QStringLiteral("错误"));
}

void TestCaptureBoardWindow::clearForgetsEverything()
{
    TempLibrary lib;
    TestApp app(lib.folder());
    CaptureBoardWindow w(app.context);
    w.show();
    board(w)->setPlainText(QStringLiteral("文字"));
    select(board(w), 0, 2);
    click(w, "titleButton");
    app.prompt.fileAnswers.enqueue(lib.path(QStringLiteral("a.txt")));
    trigger(w, "saveAction");
    click(w, "clearButton");
    QVERIFY(board(w)->toPlainText().isEmpty());
    QCOMPARE(label(w, "rememberedTitleLabel"), QStringLiteral(" "));
    QCOMPARE(label(w, "capacityLabel"), QStringLiteral("25000"));
    QCOMPARE(w.windowTitle(), QStringLiteral("快摘板     ---- "));
    QVERIFY(w.logic().currentSaveFile().isEmpty());
}

void TestCaptureBoardWindow::unwatchableClipboardIsToldOnce()
{
    TestApp app;
    app.clipboard.watchable = false;
    CaptureBoardWindow w(app.context);
    w.show();
    w.hide();
    w.show();
    QCOMPARE(app.prompt.shown.size(), 1);
    QCOMPARE(app.prompt.shown[0].title, QStringLiteral("提示"));
    QCOMPARE(app.prompt.shown[0].icon, Prompt::Icon::Information);
    QVERIFY(app.prompt.shown[0].text.contains(QStringLiteral("剪贴板")));
}

void TestCaptureBoardWindow::menusAndRightClick()
{
    TestApp app;
    CaptureBoardWindow w(app.context);
    w.show();
    QStringList menus;
    for (QAction* action : w.menuBar()->actions())
        menus.append(action->text());
    QCOMPARE(menus, (QStringList{QStringLiteral("&W.文件"), QStringLiteral("&Q.编辑")}));
    auto captions = [&](const char* name) {
        QStringList out;
        for (QAction* action : w.findChild<QMenu*>(QString::fromLatin1(name))->actions())
            if (!action->isSeparator())
                out.append(action->text());
        return out;
    };
    QCOMPARE(captions("fileMenu"), QString::fromUtf8("读入 保存 另存为 退出").split(' '));
    QCOMPARE(captions("editMenu"),
             QString::fromUtf8("快贴重启 快贴暂停 撤消 剪切 删除 复制 粘贴 全选").split(' '));

    // Edit commands work through the program's clipboard seam.
    board(w)->setPlainText(QStringLiteral("剪下来"));
    select(board(w), 0, 2);
    trigger(w, "cutAction");
    QCOMPARE(app.clipboard.content, QStringLiteral("剪下"));
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("来"));
    trigger(w, "pasteAction");
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("剪下来"));
    trigger(w, "selectAllAction");
    trigger(w, "deleteAction");
    QVERIFY(board(w)->toPlainText().isEmpty());
    trigger(w, "undoAction");
    QCOMPARE(board(w)->toPlainText(), QStringLiteral("剪下来"));

    auto* editMenu = w.findChild<QMenu*>(QStringLiteral("editMenu"));
    Q_EMIT board(w)->customContextMenuRequested(QPoint(20, 20));
    QTRY_VERIFY(editMenu->isVisible());
    editMenu->hide();
}

QTEST_MAIN(TestCaptureBoardWindow)
#include "tst_captureboardwindow.moc"
