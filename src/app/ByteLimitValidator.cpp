#include "app/ByteLimitValidator.h"

#include "library/GbText.h"

#include <QLineEdit>
#include <algorithm>

namespace {

qsizetype byteCount(const QString& text)
{
    return gb::encode(text).size();
}

// The longest start of text, in whole characters, that fits into budget bytes.
QString fittingStart(const QString& text, qsizetype budget)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype length = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        used += byteCount(text.mid(end, length));
        if (used > budget)
            break;
        end += length;
    }
    return text.left(end);
}

// A one-line box never holds a tab or a line break (a pasted one would break one-line lists and
// records): each becomes a space.
void blankControlCharacters(QString& input)
{
    for (QChar& c : input) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
}

} // namespace

ByteLimitValidator::ByteLimitValidator(int maxBytes, QLineEdit* edit, ProgramText programText)
    : QValidator(edit), m_maxBytes(maxBytes), m_edit(edit), m_programText(programText),
      m_previous(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_previous = text; });
}

ByteLimitValidator* ByteLimitValidator::apply(QLineEdit* edit, int maxBytes, ProgramText programText)
{
    auto* validator = new ByteLimitValidator(maxBytes, edit, programText);
    edit->setValidator(validator);
    return validator;
}

QValidator::State ByteLimitValidator::validate(QString& input, int& pos) const
{
    blankControlCharacters(input);
    const qsizetype bytes = byteCount(input);
    if (bytes <= m_maxBytes)
        return Acceptable;
    if (m_programText == ProgramText::Unlimited) {
        // A text set by the program leaves the box unmodified; Qt keeps it even when refused.
        if (!m_edit->isModified())
            return Invalid;
        if (bytes <= byteCount(m_previous))
            return Acceptable;
    }
    // The insertion ends at the cursor and starts where the text stops matching the one before.
    pos = std::clamp(pos, 0, int(input.size()));
    qsizetype start = 0;
    while (start < pos && start < m_previous.size() && input[start] == m_previous[start])
        ++start;
    const QString after = input.mid(pos);
    const qsizetype budget = m_maxBytes - byteCount(input.left(start)) - byteCount(after);
    // The text around the insertion is already too long: only a text the program set can be.
    if (budget < 0)
        return Invalid;
    const QString fitting = fittingStart(input.mid(start, pos - start), budget);
    input = input.left(start) + fitting + after;
    pos = int(start + fitting.size());
    return Acceptable;
}
