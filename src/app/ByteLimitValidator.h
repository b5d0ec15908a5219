#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// Holds a one-line box to a number of GB18030 bytes, whether the text is typed, pasted or committed by
// an input method: of the text just inserted, the whole characters that fit are kept, and the text
// around it stays as it was. Control characters (tab, line breaks) become spaces.
class ByteLimitValidator final : public QValidator
{
    Q_OBJECT
public:
    enum class ProgramText
    {
        Limited,   // text the program sets is cut to the limit too
        Unlimited, // the program may show a longer text, which the user can still shorten
    };

    ByteLimitValidator(int maxBytes, QLineEdit* edit, ProgramText programText = ProgramText::Limited);

    static ByteLimitValidator* apply(QLineEdit* edit, int maxBytes,
                                     ProgramText programText = ProgramText::Limited);
    void setLimit(int maxBytes) { m_maxBytes = maxBytes; }

    State validate(QString& input, int& pos) const override;

private:
    int m_maxBytes;
    QLineEdit* m_edit;
    ProgramText m_programText;
    // The box's text before the change being validated, to tell the insertion from what was there.
    QString m_previous;
};
