/*
 * Checks Return and Esc routing in every window listed in cases(), each built in its own TestApp
 * over one shared TempLibrary. For each window the test finds the default push button and checks
 * its caption. It then cuts the clicked connections of every button and counts clicks with spies
 * while Return is pressed from a line edit or the window, from another button and from editable
 * multi-line boxes. Finally it runs the window through the real QtModalRunner and sends Esc from a
 * zero-delay timer inside that run.
 */
#include "backup/BackupWindow.h"
#include "backup/RelocationWindow.h"
#include "browse/BrowserWindow.h"
#include "browse/TitleListWindow.h"
#include "categories/CustomChooserWindow.h"
#include "categories/CustomManagerWindow.h"
#include "copies/CopyExportWindow.h"
#include "copies/CopyImportWindow.h"
#include "copies/CopyManagerWindow.h"
#include "platform/QtModalRunner.h"
#include "search/IndexSearchWindow.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

using Make = std::function<QWidget*(AppContext&)>;

// One window under test: a name used in failure messages, the expected UTF-8 caption of its
// default button, and a factory whose window the caller owns.
struct Case
{
    const char* name;
    const char* defaultCaption;
    Make make;
};

QList<Case> cases()
{
    // clang-format off
    return {
        {"copy manager",    "确认修改", [](AppContext& c) { return new CopyManagerWindow(c); }},
        {"copy import",     "导入",     [](AppContext& c) { return new CopyImportWindow(c); }},
        {"copy export",     "导出",     [](AppContext& c) { return new CopyExportWindow(c); }},
        {"backup",          "备份",     [](AppContext& c) { return new BackupWindow(c, BackupRequest{}); }},
        {"relocation",      "调整",     [](AppContext& c) { return new RelocationWindow(c); }},
        {"browser",         "退出",     [](AppContext& c) { return new BrowserWindow(c, BrowserRequest{}); }},
        {"title list",      "保存标题", [](AppContext& c) { return new TitleListWindow(c, TitleListRequest{}, {}); }},
        {"custom chooser",  "确定",     [](AppContext& c) { return new CustomChooserWindow(c, {}); }},
        {"custom manager",  "添加",     [](AppContext& c) { return new CustomManagerWindow(c, {}); }},
        {"index search",    "进入",     [](AppContext& c) { return new IndexSearchWindow(c); }},
    };
    // clang-format on
}

// Keeps only the children a user could reach: visible, enabled and inside this top-level window,
// not inside a separate window parented to it.
template <typename T> QList<T*> shown(QWidget* window)
{
    QList<T*> out;
    for (T* w : window->findChildren<T*>()) {
        if (w->isVisible() && w->isEnabled() && w->window() == window)
            out.append(w);
    }
    return out;
}

// Return pressed where the focus is now, through the application as a user's key goes.
void pressReturn(QWidget* window)
{
    // With no focus widget the key goes to the window itself.
    QWidget* focused = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focused, Qt::Key_Return);
}

} // namespace

// Every window answers Return with its default button and Esc by closing, whatever has the focus.
class TestWindowKeys final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returnClicksTheDefaultAndEscCloses()
    {
        TempLibrary lib;
        for (const Case& c : cases()) {
            // Each window gets a fresh TestApp, so queued answers and recorded prompts never carry
            // over from one case to the next. Only the library folder is shared.
            TestApp app(lib.folder());
            // The window is deleted at the end of each iteration, when this pointer goes out of
            // scope.
            std::unique_ptr<QWidget> window(c.make(app.context));
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QPushButton* defaultButton = nullptr;
            // If several buttons are marked default, the last one in findChildren order is used.
            for (QPushButton* b : window->findChildren<QPushButton*>()) {
                if (b->isDefault())
                    defaultButton = b;
            }
            QVERIFY2(defaultButton, c.name);
            QCOMPARE(defaultButton->text(), QString::fromUtf8(c.defaultCaption));
            // The key routing is under test, not what the buttons do.
            defaultButton->setEnabled(true);
            // This must come before the spy below. Disconnecting with nullptr receiver and slot
            // removes every connection to clicked, and that would include a spy made earlier.
            for (QPushButton* b : window->findChildren<QPushButton*>())
                QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
            QSignalSpy defaultClicks(defaultButton, &QPushButton::clicked);

            // From a one-line box, or the window itself: the default.
            const QList<QLineEdit*> edits = shown<QLineEdit>(window.get());
            // With no reachable line edit the window itself takes the focus. Either way, Return
            // must click the default button exactly once.
            edits.isEmpty() ? window->setFocus() : edits.first()->setFocus();
            pressReturn(window.get());
            QVERIFY2(defaultClicks.size() == 1,
                     qPrintable(QString::fromUtf8(c.name) + " from " +
                                (window->focusWidget() ? window->focusWidget()->metaObject()->className()
                                                       : "the window")));

            // On another push button: that button, as in a dialog.
            for (QPushButton* other : shown<QPushButton>(window.get())) {
                // Only the first reachable non-default button is tested, because the loop breaks
                // after it.
                if (other == defaultButton)
                    continue;
                QSignalSpy otherClicks(other, &QPushButton::clicked);
                other->setFocus();
                pressReturn(window.get());
                // The focused button must take the click, and the default button's count must stay
                // at 1.
                QVERIFY2(otherClicks.size() == 1 && defaultClicks.size() == 1,
                         qPrintable(QString::fromUtf8(c.name) + ": " + other->text()));
                break;
            }
            // In a multi-line box: a new line, no button.
            for (QPlainTextEdit* box : shown<QPlainTextEdit>(window.get())) {
                // Read-only boxes are skipped. Only an editable box has to keep Return for itself.
                if (box->isReadOnly())
                    continue;
                box->setFocus();
                pressReturn(window.get());
                // The count must still be 1 after each editable box, so no box passes Return on to
                // the default button.
                QVERIFY2(defaultClicks.size() == 1, c.name);
            }
            for (QTextEdit* box : shown<QTextEdit>(window.get())) {
                if (box->isReadOnly())
                    continue;
                box->setFocus();
                pressReturn(window.get());
                QVERIFY2(defaultClicks.size() == 1, c.name);
            }

            // Esc closes the window run as the program runs it.
            window->hide();
            bool closedByEsc = false;
            // A zero-delay timer fires only once events are being processed, which here is inside
            // the run below, so Esc reaches the window while it is being run.
            QTimer::singleShot(0, window.get(), [&] {
                (void)QTest::qWaitForWindowActive(window.get());
                QWidget* focused = window->focusWidget() ? window->focusWidget() : window.get();
                QTest::keyClick(focused, Qt::Key_Escape);
                closedByEsc = !window->isVisible();
                if (!closedByEsc)
                    window->close(); // ends the run, for the failure below
            });
            // This blocks until the window closes, either by Esc or by the close in the timer.
            QtModalRunner().run(*window);
            QVERIFY2(closedByEsc, c.name);
        }
    }
};

QTEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
