#include "entry/QuickRecordFlow.h"
#include "entry/QuickRecordWindow.h"
#include "library/GbText.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

#include <QPlainTextEdit>
#include <QTest>

// Clipboard captures handed to the quick-record window through the shared flags.
class TestQuickRecordFlow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textCopiedBeforeStartIsNotCaptured()
    {
        TestApp app;
        app.clipboard.setText(QStringLiteral("旧的"));
        QuickRecordFlow::start(app.state, app.clipboard);
        QVERIFY(!QuickRecordFlow::tick(app.state, app.clipboard));
        app.clipboard.setText(QStringLiteral("  新的一段  "));
        QVERIFY(QuickRecordFlow::tick(app.state, app.clipboard));
        QCOMPARE(app.state.capturedClipboardText, gb::u8("新的一段\r\n"));
    }

    void offModeAndSecretsCaptureNothing()
    {
        TestApp app;
        app.clipboard.setText(QStringLiteral("文字"));
        QVERIFY(!QuickRecordFlow::tick(app.state, app.clipboard)); // mode never started
        QuickRecordFlow::start(app.state, app.clipboard);
        QuickRecordFlow::stop(app.state);
        app.clipboard.setText(QStringLiteral("文字"));
        QVERIFY(!QuickRecordFlow::tick(app.state, app.clipboard));
        QuickRecordFlow::start(app.state, app.clipboard);
        app.clipboard.setText(QStringLiteral("口令"));
        app.clipboard.secret = true;
        QVERIFY(!QuickRecordFlow::tick(app.state, app.clipboard));
        QVERIFY(app.state.capturedClipboardText.isEmpty());
    }

    void activeWindowKeepsItsContentUntilDeactivated()
    {
        TestApp app;
        QuickRecordFlow::start(app.state, app.clipboard);
        app.clipboard.setText(QStringLiteral("第一段"));
        QVERIFY(QuickRecordFlow::tick(app.state, app.clipboard));
        QuickRecordFlow::Content shown = QuickRecordFlow::take(app.state, app.clipboard);
        QVERIFY(shown.replace);
        QCOMPARE(shown.text, gb::u8("第一段\r\n"));
        QCOMPARE(app.clipboard.content, QString()); // taking the capture empties the clipboard
        // Copying inside the active window captures nothing.
        app.clipboard.setText(QStringLiteral("窗口里复制的"));
        QVERIFY(!QuickRecordFlow::tick(app.state, app.clipboard));
        QVERIFY(!QuickRecordFlow::take(app.state, app.clipboard).replace);
        // Away and back without copying: the same content; two copies while away: the second one.
        QVERIFY(!QuickRecordFlow::deactivated(app.state, app.clipboard, gb::u8("改过的内容")));
        QCOMPARE(QuickRecordFlow::take(app.state, app.clipboard).text, gb::u8("改过的内容"));
        QuickRecordFlow::deactivated(app.state, app.clipboard, gb::u8("改过的内容"));
        app.clipboard.setText(QStringLiteral("甲"));
        QuickRecordFlow::tick(app.state, app.clipboard);
        app.clipboard.setText(QStringLiteral("乙"));
        QuickRecordFlow::tick(app.state, app.clipboard);
        QCOMPARE(QuickRecordFlow::take(app.state, app.clipboard).text, gb::u8("乙\r\n"));
    }

    void boardHandOverComesBackToTheBoard()
    {
        TestApp app;
        app.state.fromCaptureBoard = true;
        app.state.boardHandOver = true;
        app.state.boardHandOverText = gb::u8("板上选中的");
        QCOMPARE(QuickRecordFlow::take(app.state, app.clipboard).text, gb::u8("板上选中的"));
        QVERIFY(QuickRecordFlow::deactivated(app.state, app.clipboard, gb::u8("板上选中的，改过")));
        QCOMPARE(QuickRecordFlow::take(app.state, app.clipboard).text, gb::u8("板上选中的，改过"));
        QVERIFY(QuickRecordFlow::destroyed(app.state, app.clipboard));
        QVERIFY(!app.state.quickRecordArmed);
    }

    void windowShowsNewCopiesOnlyWhenTheUserComesBack()
    {
        TempLibrary lib;
        TestApp app(lib.folder());
        QWidget mainWindow;
        QuickRecordFlow::start(app.state, app.clipboard);
        app.clipboard.setText(QStringLiteral("第一段"));
        QVERIFY(QuickRecordFlow::tick(app.state, app.clipboard));
        QuickRecordWindow window(app.context, &mainWindow);
        auto* content = child<QPlainTextEdit>(window, QStringLiteral("contentEdit"));
        QVERIFY(content);
        QCOMPARE(content->toPlainText(), QStringLiteral("第一段\n"));
        // Copying while the window is active changes nothing, even when it is activated again.
        app.clipboard.setText(QStringLiteral("窗口里复制的"));
        QVERIFY(!QuickRecordFlow::tick(app.state, app.clipboard));
        window.activated();
        QCOMPARE(content->toPlainText(), QStringLiteral("第一段\n"));
        // Away, two copies, back: the second copy.
        content->setPlainText(QStringLiteral("改过的"));
        window.deactivated();
        QVERIFY(mainWindow.isMinimized());
        app.clipboard.setText(QStringLiteral("甲"));
        QuickRecordFlow::tick(app.state, app.clipboard);
        app.clipboard.setText(QStringLiteral(" 乙 "));
        QuickRecordFlow::tick(app.state, app.clipboard);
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
