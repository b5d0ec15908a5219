#pragma once

#include <QWidget>

struct AppContext;

// Shows the card awaiting confirmation once more. "返回" answers "不录"; "确认" or closing the window
// any other way lets the save go on.
class ConfirmationWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit ConfirmationWindow(AppContext& context, QWidget* parent = nullptr);

private:
    void goBack();

    AppContext& m_context;
};
