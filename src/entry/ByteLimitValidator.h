#pragma once

#include <QValidator>

class QLineEdit;

// Holds a one-line box to a number of GB18030 bytes, whether the text is typed, pasted or committed by
// an input method: what does not fit is cut from the text just inserted (before the cursor), in whole
// characters. Control characters (tab, line breaks) become spaces.
class ByteLimitValidator final : public QValidator
{
    Q_OBJECT
public:
    ByteLimitValidator(int maxBytes, QObject* parent);

    State validate(QString& input, int& pos) const override;

    static void apply(QLineEdit* edit, int maxBytes);
    // The longest start of text, in whole characters, that fits into budget bytes.
    static QString fittingStart(const QString& text, qsizetype budget);

private:
    int m_maxBytes;
};
