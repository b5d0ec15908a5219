#pragma once

#include <QLabel>
#include <QTimer>

// A small note that stays on the screen for its time. A tooltip would do, but the focus change that
// follows a window's activation closes a tooltip at once.
class ReminderPopup final : public QLabel
{
    Q_OBJECT
public:
    explicit ReminderPopup(QWidget* owner);

    // Shows text with its top left at the global position `at`, for `milliseconds`; a new call restarts it.
    void showFor(const QString& text, const QPoint& at, int milliseconds);
    void dismiss();

private:
    QTimer m_timer;
};
