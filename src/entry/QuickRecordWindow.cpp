#include "entry/QuickRecordWindow.h"

#include "library/GbText.h"
#include "library/SharedState.h"
#include "platform/Platform.h"
#include "shell/Navigator.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QString hint(const QByteArray& message)
{
    return QStringLiteral("  提示：") + gb::decode(message);
}

} // namespace

QuickRecordWindow::QuickRecordWindow(AppContext& context, QWidget* mainWindow)
    : EntryWindow(context, mainWindow, Kind::QuickRecord)
{
    takeHandOver();
}

void QuickRecordWindow::takeHandOver()
{
    SharedState& state = m_context.state;
    const QByteArray yes = SharedState::word("要");
    if (state.boardHandOverFlag == yes)
        setContentBytes(state.boardHandOverText);
    if (state.quickRecordArmedFlag == yes) {
        setContentBytes(state.capturedClipboardText);
        m_context.platform.clipboard.clear();
    }
    state.boardHandOverFlag = SharedState::word("否");
    state.quickRecordArmedFlag = SharedState::word("否");
}

void QuickRecordWindow::showCheckMessage(const QByteArray& message)
{
    m_hintEdit->setText(hint(message));
}

void QuickRecordWindow::checksPassed(const QByteArray& content)
{
    m_hintEdit->clear();
    // Coming back to the window shows the card being filed again.
    m_context.state.capturedClipboardText = content;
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
    SharedState& state = m_context.state;
    state.capturedClipboardText.clear();
    m_contentEdit->clear();
    m_context.platform.clipboard.clear();
    const bool fromBoard = state.captureBoardFlag == SharedState::word("是");
    state.boardHandOverFlag = SharedState::word(fromBoard ? "要" : "否");
    state.quickRecordArmedFlag = SharedState::word(fromBoard ? "否" : "要");
    if (m_mainWindow)
        m_mainWindow->showMinimized();
}
