#include "app/QuickRecordCapture.h"
#include "entry/QuickRecordFlow.h"
#include "entry/QuickRecordWindow.h"
#include "library/GbText.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

#include <QPlainTextEdit>
#include <QTest>

// Clipboard captures handed to the quick-record window through quick-record mode's capture, and the
// capture board's passage handed over in the window's request.
class TestQuickRecordFlow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textCopiedBeforeStartIsNotCaptured()
    {
        TestApp app;
        QuickRecordCapture capture;
        app.clipboard.setText(QStringLiteral("旧的"));
        QuickRecordFlow::start(capture, app.clipboard);
        QVERIFY(!QuickRecordFlow::tick(capture, app.clipboard));
        app.clipboard.setText(QStringLiteral("  新的一段  "));
        QVERIFY(QuickRecordFlow::tick(capture, app.clipboard));
        QCOMPARE(capture.text, gb::u8("新的一段\r\n"));
    }

    void unarmedAndSecretsCaptureNothing()
    {
        TestApp app;
        QuickRecordCapture capture;
        app.clipboard.setText(QStringLiteral("文字"));
        QVERIFY(!QuickRecordFlow::tick(capture, app.clipboard)); // never started
        QuickRecordFlow::start(capture, app.clipboard);
        app.clipboard.setText(QStringLiteral("口令"));
        app.clipboard.secret = true;
        QVERIFY(!QuickRecordFlow::tick(capture, app.clipboard));
        QVERIFY(capture.text.isEmpty());
    }

    void activeWindowKeepsItsContentUntilDeactivated()
    {
        TestApp app;
        QuickRecordCapture capture;
        QuickRecordFlow::start(capture, app.clipboard);
        app.clipboard.setText(QStringLiteral("第一段"));
        QVERIFY(QuickRecordFlow::tick(capture, app.clipboard));
        QCOMPARE(QuickRecordFlow::take(capture, app.clipboard), gb::u8("第一段\r\n"));
        QCOMPARE(app.clipboard.content, QString()); // taking the capture empties the clipboard
        // Copying inside the active window captures nothing.
        app.clipboard.setText(QStringLiteral("窗口里复制的"));
        QVERIFY(!QuickRecordFlow::tick(capture, app.clipboard));
        QVERIFY(!QuickRecordFlow::take(capture, app.clipboard));
        // Away and back without copying: the same content; two copies while away: the second one.
        QuickRecordFlow::setAside(capture, app.clipboard, gb::u8("改过的内容"));
        QCOMPARE(QuickRecordFlow::take(capture, app.clipboard), gb::u8("改过的内容"));
        QuickRecordFlow::setAside(capture, app.clipboard, gb::u8("改过的内容"));
        app.clipboard.setText(QStringLiteral("甲"));
        QuickRecordFlow::tick(capture, app.clipboard);
        app.clipboard.setText(QStringLiteral("乙"));
        QuickRecordFlow::tick(capture, app.clipboard);
        QCOMPARE(QuickRecordFlow::take(capture, app.clipboard), gb::u8("乙\r\n"));
        // Closed: nothing waits, and the next copy is captured for the next window.
        QuickRecordFlow::closed(capture, app.clipboard);
        QVERIFY(capture.text.isEmpty());
        QVERIFY(capture.armed);
    }

    void boardPassageStaysWithTheWindow()
    {
        TempLibrary lib;
        TestApp app(lib.folder());
        QWidget board;
        board.showMinimized();
        QuickRecordWindow window(app.context, QuickRecordRequest{gb::u8("板上选中的\r\n"), true, nullptr},
                                 &board);
        auto* content = child<QPlainTextEdit>(window, QStringLiteral("contentEdit"));
        QCOMPARE(content->toPlainText(), QStringLiteral("板上选中的\n"));
        content->setPlainText(QStringLiteral("板上选中的，改过"));
        app.clipboard.setText(QStringLiteral("别处复制的"));
        window.deactivated();
        QVERIFY(!board.isMinimized()); // the board comes back, not the main window
        QVERIFY(!app.clipboard.hasText());
        window.activated();
        QCOMPARE(content->toPlainText(), QStringLiteral("板上选中的，改过"));
    }

    void windowShowsNewCopiesOnlyWhenTheUserComesBack()
    {
        TempLibrary lib;
        TestApp app(lib.folder());
        QWidget mainWindow;
        QuickRecordCapture capture;
        QuickRecordFlow::start(capture, app.clipboard);
        app.clipboard.setText(QStringLiteral("第一段"));
        QVERIFY(QuickRecordFlow::tick(capture, app.clipboard));
        QuickRecordWindow window(app.context, QuickRecordRequest{{}, false, &capture}, &mainWindow);
        auto* content = child<QPlainTextEdit>(window, QStringLiteral("contentEdit"));
        QVERIFY(content);
        QCOMPARE(content->toPlainText(), QStringLiteral("第一段\n"));
        // Copying while the window is active changes nothing, even when it is activated again.
        app.clipboard.setText(QStringLiteral("窗口里复制的"));
        QVERIFY(!QuickRecordFlow::tick(capture, app.clipboard));
        window.activated();
        QCOMPARE(content->toPlainText(), QStringLiteral("第一段\n"));
        // Away, two copies, back: the second copy.
        content->setPlainText(QStringLiteral("改过的"));
        window.deactivated();
        QVERIFY(mainWindow.isMinimized());
        app.clipboard.setText(QStringLiteral("甲"));
        QuickRecordFlow::tick(capture, app.clipboard);
        app.clipboard.setText(QStringLiteral(" 乙 "));
        QuickRecordFlow::tick(capture, app.clipboard);
        window.activated();
        QCOMPARE(content->toPlainText(), QStringLiteral("乙\n"));
        // Away and back without copying: the same content.
        content->setPlainText(QStringLiteral("保留的"));
        window.deactivated();
        window.activated();
        QCOMPARE(content->toPlainText(), QStringLiteral("保留的"));
    }
};

QTEST_MAIN(TestQuickRecordFlow)
#include "tst_quickrecordflow.moc"
