/*
 * Tests the capture board window, built on the fakes that TestApp bundles, whose QTextEdit
 * "boardEdit" is kept equal to the text of the logic reached through logic(). Most tests show the
 * window non-modally and call tick() by hand instead of waiting for its timer. Tests that need a
 * real modal run use QtModalRunner and drive the window from nested single-shot timers, which fire
 * inside that run. Together they cover opening through the navigator, capturing while hidden or
 * minimised, pausing and restarting, handing a selected passage to the quick-record window and
 * coming back, saving, reading in, clearing, the notice for a clipboard that cannot be watched,
 * and the menus.
 */
#include "capture/CaptureBoardWindow.h"
#include "capture/CaptureRegistration.h"
#include "entry/EntryRegistration.h"
#include "entry/QuickRecordWindow.h"
#include "library/GbText.h"
#include "platform/QtModalRunner.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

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

QTextEdit* board(QWidget& window)
{
    return child<QTextEdit>(window, QStringLiteral("boardEdit"));
}

// The anchor is put at from and the cursor moved to to, so the selection covers characters from up
// to but not including to.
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
    // The fake modal runner calls this handler when the board opens, so its checks see the board
    // while it is running and the main window is hidden.
    app.modal.handlers.enqueue([&](QWidget& window) {
        mainHidden = !mainWindow.isVisible();
        auto& boardWindow = static_cast<CaptureBoardWindow&>(window);
        // The timer already runs with a 900 ms interval, but the test calls tick() directly
        // instead of waiting for it.
        QVERIFY(boardWindow.timer().isActive());
        QCOMPARE(boardWindow.timer().interval(), 900);
        QCOMPARE(window.size(), QSize(730, 550));
        // Text copied before the board opened is not taken.
        boardWindow.tick();
        QVERIFY(board(window)->toPlainText().isEmpty());
        QCOMPARE(window.windowTitle(), QStringLiteral("快摘板     ---- "));
        QCOMPARE(textOf(window, "statusLabel"), QStringLiteral("启用中"));
        QCOMPARE(textOf(window, "capacityLabel"), QStringLiteral("25000"));
    });
    app.navigator.open(WindowId::CaptureBoard, app.context, &mainWindow);
    // The fake runner records each window it opened by object name.
    QCOMPARE(app.modal.opened, QStringList{QStringLiteral("captureBoard")});
    QVERIFY(mainHidden);
    // The main window is hidden while the board runs and shown again once it returns.
    QVERIFY(mainWindow.isVisible());
}

void TestCaptureBoardWindow::collectsWhatIsCopied()
{
    TestApp app;
    CaptureBoardWindow window(app.context);
    window.show();
    app.clipboard.setText(QStringLiteral("早的"));
    // Two copies before one tick: only the later one is taken.
    app.clipboard.setText(QStringLiteral("晚的"));
    window.tick();
    app.clipboard.setText(QStringLiteral("password"));
    // The secret item is passed over, as in the logic tests.
    app.clipboard.secret = true;
    window.tick();
    app.clipboard.setText(QStringLiteral("第三"));
    window.tick();
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("晚的\n第三\n"));
    // After a capture the cursor sits at the end of the board.
    QCOMPARE(board(window)->textCursor().position(), board(window)->toPlainText().size());
    // "晚的\n第三\n" is four hanzi at two bytes plus two CR LF, 12 bytes, so 25000 - 6.
    QCOMPARE(textOf(window, "capacityLabel"), QString::number(25000 - 12 / 2));

    // Capture goes on behind a hidden board, and the user's own typing stays.
    window.hide();
    board(window)->moveCursor(QTextCursor::Start);
    board(window)->insertPlainText(QStringLiteral("我"));
    app.clipboard.setText(QStringLiteral("隐藏时"));
    window.tick();
    // The typed 我 stays at the start, and the new capture still goes to the end.
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("我晚的\n第三\n隐藏时\n"));
    // The logic's text follows the editor, including what the user typed.
    QCOMPARE(window.logic().boardText(), board(window)->toPlainText());
}

void TestCaptureBoardWindow::pauseAndRestartControls()
{
    TestApp app;
    CaptureBoardWindow window(app.context);
    window.show();
    // The pause control is a checkbox, yet clicking it leaves it unchecked: the status label, not
    // the box, shows the state.
    clickButton(window, "pauseCheck");
    QCOMPARE(textOf(window, "statusLabel"), QStringLiteral("已暂停"));
    QVERIFY(!child<QCheckBox>(window, QStringLiteral("pauseCheck"))->isChecked());
    app.clipboard.setText(QStringLiteral("暂停时复制"));
    window.tick();
    QVERIFY(board(window)->toPlainText().isEmpty());

    triggerAction(window, "restartAction"); // the menu's restart keeps what waits on the clipboard
    QCOMPARE(textOf(window, "statusLabel"), QStringLiteral("启用中"));
    window.tick();
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("暂停时复制\n"));

    triggerAction(window, "pauseAction");
    app.clipboard.setText(QStringLiteral("丢掉"));
    clickButton(window, "restartCheck"); // the button's restart does not
    QCOMPARE(textOf(window, "statusLabel"), QStringLiteral("启用中"));
    window.tick();
    // 丢掉 was dropped by the button's restart and never arrives.
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("暂停时复制\n"));
}

void TestCaptureBoardWindow::handOverToQuickRecordAndBack()
{
    TestApp app;
    CaptureBoardWindow window(app.context);
    window.show();
    app.clipboard.setText(QStringLiteral("第一段\n第二段"));
    window.tick();
    // 第一段 fills positions 0 to 2 and its newline is position 3, so 4 to 7 selects 第二段.
    select(board(window), 4, 7); // "第二段"

    bool ran = false;
    // This handler stands in for the quick-record window and runs inside the button click, so its
    // checks see the board during the hand-over.
    app.navigator.registerWindow<QuickRecordRequest>(
        [&](AppContext&, const QuickRecordRequest& request, QWidget* parent) {
            ran = true;
            // The quick-record window is opened with the board as its parent.
            QCOMPARE(parent, &window);
            QVERIFY(window.isMinimized());
            // The passage arrives as GB18030 bytes of the selection only.
            QCOMPARE(request.text, gb::u8("第二段"));
            QVERIFY(request.fromBoard);
            QVERIFY(!request.capture);
            QCOMPARE(textOf(window, "statusLabel"), QStringLiteral("已暂停"));
            app.clipboard.setText(QStringLiteral("快录窗口里复制"));
            window.tick(); // the board takes nothing while the passage is being filed
            QCOMPARE(board(window)->toPlainText(), QStringLiteral("第一段\n第二段\n"));
            app.clipboard.clear();
        });
    clickButton(window, "handOverButton");
    QVERIFY(ran);
    // Once the hand-over returns, the board is shown normally again and capture is running.
    QVERIFY(window.isVisible() && !window.isMinimized());
    QCOMPARE(textOf(window, "statusLabel"), QStringLiteral("启用中"));
    app.clipboard.setText(QStringLiteral("回来以后"));
    window.tick();
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("第一段\n第二段\n回来以后\n"));

    // Nothing selected: the quick-record window gets an empty passage.
    board(window)->moveCursor(QTextCursor::End);
    app.navigator.registerWindow<QuickRecordRequest>(
        [](AppContext&, const QuickRecordRequest& request, QWidget*) { QVERIFY(request.text.isEmpty()); });
    clickButton(window, "handOverButton");
    window.close();
}

void TestCaptureBoardWindow::staysOpenWhenMinimisedOrHandingOver()
{
    TestApp app;
    // With the real runner, run() blocks until the window closes, so everything the test does is
    // queued on timers first.
    QtModalRunner runner;
    Platform platform{app.prompt, runner, app.clipboard, app.shell, app.print, app.clock, app.screen};
    AppContext context{app.state, platform, app.navigator, app.categories};
    int quickRecordRuns = 0;
    app.navigator.registerWindow<QuickRecordRequest>(
        [&](AppContext&, const QuickRecordRequest&, QWidget*) { ++quickRecordRuns; });

    CaptureBoardWindow window(context);
    bool closedByTest = false;
    // The first timer fires once run() has entered its loop.
    QTimer::singleShot(0, &window, [&] {
        window.showMinimized();
        QTimer::singleShot(20, &window, [&] {
            app.clipboard.setText(QStringLiteral("最小化时复制"));
            // Capture goes on while the window is minimised.
            window.tick();
            window.showNormal();
            clickButton(window, "handOverButton");
            QTimer::singleShot(20, &window, [&] {
                closedByTest = true;
                window.close();
            });
        });
    });
    runner.run(window);
    QVERIFY(closedByTest); // neither minimising nor the hand-over ended the board's run
    QCOMPARE(quickRecordRuns, 1);
    // Only the copy made while minimised is on the board.
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("最小化时复制\n"));
}

void TestCaptureBoardWindow::handsOverToTheQuickRecordWindow()
{
    // A real library folder is needed because registerEntryWindows brings in the real quick-record
    // window.
    TempLibrary lib;
    QVERIFY(lib.isValid());
    TestApp app(lib.folder());
    QtModalRunner runner;
    Platform platform{app.prompt, runner, app.clipboard, app.shell, app.print, app.clock, app.screen};
    AppContext context{app.state, platform, app.navigator, app.categories};
    registerEntryWindows(app.navigator);

    CaptureBoardWindow window(context);
    QString shown;
    bool boardBackWhileAway = false;
    bool boardBack = false;
    QTimer::singleShot(0, &window, [&] {
        app.clipboard.setText(QStringLiteral("北京新闻\n第二段"));
        window.tick();
        // Positions 0 to 4 select 北京新闻, the first line only.
        select(board(window), 0, 4);
        // Runs inside the quick-record window's modal run.
        QTimer::singleShot(50, &window, [&] {
            for (QWidget* topLevel : QApplication::topLevelWidgets()) {
                if (topLevel->objectName() == QLatin1String("quickRecordWindow") && topLevel->isVisible()) {
                    shown = child<QPlainTextEdit>(*topLevel, QStringLiteral("contentEdit"))->toPlainText();
                    // The user goes to another program: the board comes back on the screen.
                    static_cast<QuickRecordWindow*>(topLevel)->deactivated();
                    // Read while the quick-record window is still open, after its deactivated()
                    // call.
                    boardBackWhileAway = window.isVisible() && !window.isMinimized();
                    // Closing the quick-record window ends its modal run, so the hand-over click
                    // returns.
                    topLevel->close();
                }
            }
            // This timer runs back in the board's own run, after the hand-over has returned.
            QTimer::singleShot(50, &window, [&] {
                boardBack = window.isVisible() && !window.isMinimized();
                app.clipboard.setText(QStringLiteral("之后"));
                window.tick();
                window.close();
            });
        });
        // The timers are queued before the click because the click blocks in the quick-record
        // window's run until it closes.
        clickButton(window, "handOverButton");
    });
    runner.run(window);
    // The quick-record editor shows only the selected passage.
    QCOMPARE(shown, QStringLiteral("北京新闻"));
    QVERIFY(boardBackWhileAway);
    QVERIFY(boardBack);
    // Capture resumed after the hand-over, so 之后 is appended.
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("北京新闻\n第二段\n之后\n"));
}

void TestCaptureBoardWindow::saveWithoutCurrentFile()
{
    TempLibrary lib;
    QVERIFY(lib.isValid());
    TestApp app(lib.folder());
    CaptureBoardWindow window(app.context);
    window.show();
    board(window)->setPlainText(QStringLiteral("标题行\n内容"));
    select(board(window), 0, 3);
    // The title button stores the selected text as the remembered title.
    clickButton(window, "titleButton");
    QCOMPARE(textOf(window, "rememberedTitleLabel"), QStringLiteral("标题行"));

    app.prompt.fileAnswers.enqueue(QString()); // cancelled: nothing happens
    triggerAction(window, "saveAction");
    QVERIFY(window.logic().currentSaveFile().isEmpty());

    const QString file = lib.path(QStringLiteral("摘录.txt"));
    // With no current file, save asks for a file again.
    app.prompt.fileAnswers.enqueue(file);
    triggerAction(window, "saveAction");
    // Line breaks are saved as CR LF in GB18030.
    QCOMPARE(TempLibrary::readFile(file), gb::u8("标题行\r\n内容"));
    QCOMPARE(window.windowTitle(), QStringLiteral("快摘板     ---- ") + file);
    QCOMPARE(textOf(window, "rememberedTitleLabel"), QStringLiteral("标题行")); // "保存" keeps the title
    // A successful save shows no prompt.
    QVERIFY(app.prompt.shown.isEmpty());

    // A failing write is reported and the old file stays as it was.
    board(window)->setPlainText(QStringLiteral("新内容"));
    QVERIFY(QFile::remove(file));
    // A folder now stands at the file's path, so the next write fails.
    QVERIFY(QDir().mkdir(file));
    triggerAction(window, "saveAction");
    QCOMPARE(app.prompt.shown.size(), 1);
    QCOMPARE(app.prompt.shown[0].title, QStringLiteral("错误"));
    QCOMPARE(app.prompt.shown[0].icon, Prompt::Icon::Error);
    QVERIFY(app.prompt.shown[0].text.startsWith(QStringLiteral("保存文本出现错误或已被取消。\n原因：")));
    // The failed save leaves the folder in place.
    QVERIFY(QFileInfo(file).isDir());
}

void TestCaptureBoardWindow::saveAsThenSave()
{
    TempLibrary lib;
    TestApp app(lib.folder());
    CaptureBoardWindow window(app.context);
    window.show();
    board(window)->setPlainText(QStringLiteral("一"));
    select(board(window), 0, 1);
    clickButton(window, "titleButton");
    // The answer has no extension; ".txt" is added on saving.
    const QString file = lib.path(QStringLiteral("另存"));
    app.prompt.fileAnswers.enqueue(file);
    clickButton(window, "saveAsButton");
    QCOMPARE(TempLibrary::readFile(file + QStringLiteral(".txt")), gb::u8("一"));
    // Unlike save, saveAs clears the remembered title; the label shows a single space when there
    // is none.
    QCOMPARE(textOf(window, "rememberedTitleLabel"), QStringLiteral(" "));

    board(window)->setPlainText(QStringLiteral("一\n二"));
    triggerAction(window, "saveAction"); // no dialog now: the current file is rewritten
    QCOMPARE(TempLibrary::readFile(file + QStringLiteral(".txt")), gb::u8("一\r\n二"));
    // The empty queue shows that no file dialog was asked for.
    QVERIFY(app.prompt.fileAnswers.isEmpty());
}

void TestCaptureBoardWindow::readInReplacesTheBoard()
{
    QTemporaryDir dir;
    TestApp app(dir.path());
    CaptureBoardWindow window(app.context);
    window.show();
    board(window)->setPlainText(QStringLiteral("旧"));
    const QString gbFile = dir.filePath(QStringLiteral("国标.txt"));
    const QString utf8File = dir.filePath(QStringLiteral("utf8.txt"));
    QVERIFY(TempLibrary::writeFile(gbFile, gb::u8("国标文本\r\n第二行")));
    QVERIFY(TempLibrary::writeFile(utf8File, QByteArray("统一码文本")));

    app.prompt.fileAnswers.enqueue(gbFile);
    triggerAction(window, "readInAction");
    // The GB18030 file's CR LF comes in as \n.
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("国标文本\n第二行"));
    // After reading in, the cursor sits at the start with nothing selected.
    QCOMPARE(board(window)->textCursor().position(), 0);
    QVERIFY(!board(window)->textCursor().hasSelection());
    QCOMPARE(window.windowTitle(), QStringLiteral("快摘板     ---- ") + gbFile);
    // Seven hanzi at two bytes plus one CR LF make 16 bytes, so 25000 - 8.
    QCOMPARE(textOf(window, "capacityLabel"), QString::number(25000 - 16 / 2));

    app.prompt.fileAnswers.enqueue(utf8File);
    triggerAction(window, "readInAction");
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("统一码文本"));

    app.prompt.fileAnswers.enqueue(dir.filePath(QStringLiteral("不存在.txt")));
    triggerAction(window, "readInAction");
    // A failed read keeps the board and reports one error.
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("统一码文本"));
    QCOMPARE(app.prompt.shown.size(), 1);
    QCOMPARE(app.prompt.shown[0].title, QStringLiteral("错误"));
}

void TestCaptureBoardWindow::clearForgetsEverything()
{
    TempLibrary lib;
    TestApp app(lib.folder());
    CaptureBoardWindow window(app.context);
    window.show();
    board(window)->setPlainText(QStringLiteral("文字"));
    select(board(window), 0, 2);
    clickButton(window, "titleButton");
    app.prompt.fileAnswers.enqueue(lib.path(QStringLiteral("a.txt")));
    triggerAction(window, "saveAction");
    // Clearing after a save empties the board and forgets the title and the current file.
    clickButton(window, "clearButton");
    QVERIFY(board(window)->toPlainText().isEmpty());
    QCOMPARE(textOf(window, "rememberedTitleLabel"), QStringLiteral(" "));
    QCOMPARE(textOf(window, "capacityLabel"), QStringLiteral("25000"));
    QCOMPARE(window.windowTitle(), QStringLiteral("快摘板     ---- "));
    QVERIFY(window.logic().currentSaveFile().isEmpty());
}

void TestCaptureBoardWindow::unwatchableClipboardIsToldOnce()
{
    TestApp app;
    // The fake clipboard reports that it cannot be watched.
    app.clipboard.watchable = false;
    CaptureBoardWindow window(app.context);
    window.show();
    window.hide();
    window.show();
    // Showing the window twice still gives one notice.
    QCOMPARE(app.prompt.shown.size(), 1);
    QCOMPARE(app.prompt.shown[0].title, QStringLiteral("提示"));
    QCOMPARE(app.prompt.shown[0].icon, Prompt::Icon::Information);
    QVERIFY(app.prompt.shown[0].text.contains(QStringLiteral("剪贴板")));
}

void TestCaptureBoardWindow::menusAndRightClick()
{
    TestApp app;
    CaptureBoardWindow window(app.context);
    window.show();
    QStringList menus;
    for (QAction* action : window.menuBar()->actions())
        menus.append(action->text());
    // The menu titles carry their mnemonic letters.
    QCOMPARE(menus, (QStringList{QStringLiteral("&W.文件"), QStringLiteral("&Q.编辑")}));
    // Lists a menu's captions by object name, leaving out separators.
    auto captions = [&](const char* name) {
        QStringList out;
        for (QAction* action : child<QMenu>(window, QString::fromLatin1(name))->actions())
            if (!action->isSeparator())
                out.append(action->text());
        return out;
    };
    QCOMPARE(captions("fileMenu"), QString::fromUtf8("读入 保存 另存为 退出").split(' '));
    QCOMPARE(captions("editMenu"),
             QString::fromUtf8("快贴重启 快贴暂停 撤消 剪切 删除 复制 粘贴 全选").split(' '));

    // Edit commands work through the program's clipboard seam.
    board(window)->setPlainText(QStringLiteral("剪下来"));
    select(board(window), 0, 2);
    triggerAction(window, "cutAction");
    // Cut goes through the program's clipboard, here the fake, rather than the system clipboard.
    QCOMPARE(app.clipboard.content, QStringLiteral("剪下"));
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("来"));
    // Paste reads the same fake clipboard and puts the text back at the cursor.
    triggerAction(window, "pasteAction");
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("剪下来"));
    triggerAction(window, "selectAllAction");
    triggerAction(window, "deleteAction");
    QVERIFY(board(window)->toPlainText().isEmpty());
    // One undo restores the whole deletion.
    triggerAction(window, "undoAction");
    QCOMPARE(board(window)->toPlainText(), QStringLiteral("剪下来"));

    auto* editMenu = child<QMenu>(window, QStringLiteral("editMenu"));
    // Emitting the signal stands in for a right-click; the edit menu serves as the context menu.
    Q_EMIT board(window)->customContextMenuRequested(QPoint(20, 20));
    // QTRY_VERIFY polls until the menu shows, and the menu is then hidden again.
    QTRY_VERIFY(editMenu->isVisible());
    editMenu->hide();
}

QTEST_MAIN(TestCaptureBoardWindow)
#include "tst_captureboardwindow.moc"
