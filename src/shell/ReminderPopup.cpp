#include "shell/ReminderPopup.h"

ReminderPopup::ReminderPopup(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("reminderPopup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWordWrap(true);
    setMaximumWidth(420);
    setMargin(8);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; color: black; }"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReminderPopup::dismiss);
}

void ReminderPopup::showFor(const QString& text, const QPoint& at, int milliseconds)
{
    setText(text);
    // The window name carries the text too, so a desktop test can tell the note is on the screen.
    setWindowTitle(text);
    adjustSize();
    move(at);
    show();
    raise();
    m_timer.start(milliseconds);
}

void ReminderPopup::dismiss()
{
    m_timer.stop();
    hide();
}
