#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The help window "操作说明" and the about window "关于本软件...": a text file of the program folder
// (GB18030) in a scrolling box; a missing file leaves the box empty.
class TextFileWindow final : public QDialog
{
    Q_OBJECT

public:
    enum class Kind
    {
        Help,
        About
    };

    // Opens at its drawn place, kept within usableArea (an invalid one: anywhere).
    TextFileWindow(Kind kind, const QString& programFolder, const QRect& usableArea,
                   QWidget* parent = nullptr);

    QPlainTextEdit* textBox() const { return m_box; }
    QPushButton* backButton() const { return m_back; }

private:
    QPlainTextEdit* m_box;
    QPushButton* m_back;
};
