#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

// Gives a window that is no dialog what a dialog's default button gives: Return or Enter that no control
// took for itself (a one-line box, a list, the window's background) clicks the default button while it is
// enabled, and on a focused push button clicks that button, as in a dialog. A multi-line box keeps its
// Return for a new line.
class DefaultButton final : public QObject
{
    Q_OBJECT
public:
    static DefaultButton* install(QWidget* window, QPushButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DefaultButton(QWidget* window, QPushButton* button);

    QWidget* m_window;
    QPointer<QPushButton> m_button;
};
