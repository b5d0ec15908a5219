#pragma once

#include <QDialog>

class QLineEdit;

// "寻找什么？": a modeless dialog owned by the main window. "确定" hands over the text and closes.
class FindDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit FindDialog(QWidget* parent);
    QLineEdit* textEdit() const { return m_text; }

Q_SIGNALS:
    void accepted(const QString& text);

private:
    QLineEdit* m_text;
};
