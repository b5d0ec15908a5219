/*
 * Limits a line edit to a GB18030 byte count and never returns Invalid. Control characters are
 * first turned into spaces. If the text is then too long, the text before the cursor is trimmed to
 * what still fits. If the text after the cursor alone is too long, only its fitting start is kept.
 */
#include "entry/ByteLimitValidator.h"

#include "library/GbText.h"

#include <QLineEdit>

ByteLimitValidator::ByteLimitValidator(int maxBytes, QObject* parent)
    : QValidator(parent), m_maxBytes(maxBytes)
{
}

void ByteLimitValidator::apply(QLineEdit* edit, int maxBytes)
{
    edit->setValidator(new ByteLimitValidator(maxBytes, edit));
}

QString ByteLimitValidator::fittingStart(const QString& text, qsizetype budget)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair counts as one character, so it is never split. A high surrogate in the
        // last position is counted alone.
        const qsizetype length = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        used += gb::encode(text.mid(end, length)).size();
        if (used > budget)
            break;
        end += length;
    }
    return text.left(end);
}

QValidator::State ByteLimitValidator::validate(QString& input, int& pos) const
{
    // A one-line box never holds a tab or a line break (a pasted one would break one-line lists and
    // records): each becomes a space.
    for (QChar& c : input) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    if (gb::encode(input).size() <= m_maxBytes)
        return Acceptable;
    // The cursor is clamped because the edited input may be shorter than the position passed in.
    pos = std::clamp(pos, 0, int(input.size()));
    const QString after = input.mid(pos);
    const qsizetype afterBytes = gb::encode(after).size();
    if (afterBytes > m_maxBytes) {
        input = fittingStart(after, m_maxBytes);
        pos = int(input.size());
        return Acceptable;
    }
    // Example: limit 10 and 4 bytes after the cursor gives a budget of 6. An 8-byte text before
    // the cursor is then cut to its longest start of at most 6 bytes.
    const QString before = fittingStart(input.left(pos), m_maxBytes - afterBytes);
    input = before + after;
    pos = int(before.size());
    return Acceptable;
}
