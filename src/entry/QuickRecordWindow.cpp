#include "entry/QuickRecordWindow.h"

#include "app/Navigator.h"
#include "app/QuickRecordCapture.h"
#include "entry/QuickRecordFlow.h"
#include "library/GbText.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

QString hint(const QByteArray& message)
{
    return QStringLiteral("  提示：") + gb::decode(message);
}

} // namespace

QuickRecordWindow::QuickRecordWindow(AppContext& context, const QuickRecordRequest& request, QWidget* opener)
    : EntryWindow(context, opener, Kind::QuickRecord), m_fromBoard(request.fromBoard),
      m_capture(request.capture)
{
    if (!request.text.isEmpty())
        setContentBytes(request.text);
    takeCapture();
}

QuickRecordWindow::~QuickRecordWindow()
{
    finishOnce();
}

void QuickRecordWindow::takeCapture()
{
    if (!m_capture)
        return;
    if (const std::optional<QByteArray> text =
            QuickRecordFlow::take(*m_capture, m_context.platform.clipboard))
        setContentBytes(*text);
}

void QuickRecordWindow::activated()
{
    takeCapture();
}

void QuickRecordWindow::deactivated()
{
    // The board's passage stays in the content box; only the mode's capture needs it set aside.
    if (m_capture)
        QuickRecordFlow::setAside(*m_capture, m_context.platform.clipboard, contentBytes());
    else
        m_context.platform.clipboard.clear();
    // Opened from the board, the window that opened it is the board: it comes back on the screen
    // (its capture stays paused until this window closes). Otherwise the main window waits minimised.
    if (m_mainWindow) {
        if (m_fromBoard)
            m_mainWindow->showNormal();
        else
            m_mainWindow->showMinimized();
    }
    m_hintEdit->clear();
}

void QuickRecordWindow::changeEvent(QEvent* event)
{
    EntryWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        activated();
        return;
    }
    // Decide once the new active window is known: the confirmation window and our own message boxes
    // are part of filing this card, not a trip to another program.
    QTimer::singleShot(0, this, [this] {
        const QWidget* active = QApplication::activeWindow();
        for (const QWidget* w = active; w; w = w->parentWidget()) {
            if (w == this)
                return;
        }
        if (!isActiveWindow() && isVisible())
            deactivated();
    });
}

void QuickRecordWindow::showCheckMessage(const QByteArray& message)
{
    m_hintEdit->setText(hint(message));
}

void QuickRecordWindow::checksPassed(const QByteArray& content)
{
    m_hintEdit->clear();
    // Coming back to the window shows the card being filed again.
    if (m_capture)
        m_capture->text = content;
}

void QuickRecordWindow::goAheadConfirmed()
{
    m_hintEdit->clear();
}

void QuickRecordWindow::showReport(const SaveOutcome& outcome)
{
    m_hintEdit->setText(gb::decode(outcome.quickReport));
}

void QuickRecordWindow::resetForNextCard()
{
    EntryWindow::resetForNextCard();
    m_contentEdit->clear();
}

void QuickRecordWindow::cancel()
{
    EntryWindow::cancel();
    m_hintEdit->clear();
}

void QuickRecordWindow::leave()
{
    m_context.platform.clipboard.clear();
    if (m_mainWindow)
        m_mainWindow->showMinimized();
    close();
}

void QuickRecordWindow::closing()
{
    m_contentEdit->clear();
    if (m_capture)
        QuickRecordFlow::closed(*m_capture, m_context.platform.clipboard);
    else
        m_context.platform.clipboard.clear();
    if (m_mainWindow)
        m_mainWindow->showMinimized();
}
