#pragma once

#include "entry/CardSaver.h"

#include <QRect>
#include <QWidget>

// Shows the card awaiting confirmation once more. "返回" answers "不录"; "确认" or closing the window
// any other way lets the save go on.
class ConfirmationWindow final : public QWidget
{
    Q_OBJECT
public:
    // usableArea bounds the window when a larger font grows it.
    ConfirmationWindow(const PendingCard& card, const QRect& usableArea, QWidget* parent = nullptr);

    // The answer once the window has closed: false after "返回".
    bool confirmed() const { return !m_declined; }

private:
    void goBack();

    bool m_declined = false;
};
