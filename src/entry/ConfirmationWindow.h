#pragma once

#include "entry/CardSaver.h"

#include <QWidget>

// Shows the card awaiting confirmation once more. "返回" answers "不录"; "确认" or closing the window
// any other way lets the save go on.
class ConfirmationWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit ConfirmationWindow(const PendingCard& card, QWidget* parent = nullptr);

    // The answer once the window has closed: false after "返回".
    bool confirmed() const { return !m_declined; }

private:
    void goBack();

    bool m_declined = false;
};
