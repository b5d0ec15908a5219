#include "shell/ReminderPopup.h"

#include "app/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>

ReminderPopup::ReminderPopup(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("reminderPopup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWordWrap(true);
    setMaximumWidth(420);
    setMargin(8);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // The desktop's note colours, as its tooltips use them.
    setAutoFillBackground(true);
    QPalette note = palette();
    note.setColor(QPalette::Window, note.color(QPalette::ToolTipBase));
    note.setColor(QPalette::WindowText, note.color(QPalette::ToolTipText));
    setPalette(note);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReminderPopup::dismiss);
}

void ReminderPopup::showFor(const QString& text, const QPoint& at, int milliseconds)
{
    setText(text);
    // The window name carries the text too, so a desktop test can tell the note is on the screen.
    setWindowTitle(text);
    adjustSize();
    // Near a screen's edge the note moves in so that no panel or edge cuts it off.
    const QScreen* screen = QGuiApplication::screenAt(at);
    move(screen ? windowfit::within(QRect(at, size()), screen->availableGeometry()).topLeft() : at);
    show();
    raise();
    m_timer.start(milliseconds);
}

void ReminderPopup::dismiss()
{
    m_timer.stop();
    hide();
}
