/*
 * Holds the capture board's state apart from its widgets. Each tick checks the pause flag, program
 * ownership and whether the clipboard has text, then skips text left over from the last emptying,
 * and otherwise appends the copy with LF breaks and empties the clipboard again. setBoardText is
 * the single place where the text, the capacity and the file named in the title change together.
 * The save and read methods keep three paths apart: the current save file, the last chosen name
 * and the file the title names.
 */
#include "capture/CaptureBoardLogic.h"

#include "capture/BoardFile.h"
#include "library/GbText.h"
#include "platform/ClipboardPort.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString withLfBreaks(QString text)
{
    // Same order as in the board file code: CR LF first, so one break never turns into two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

CaptureBoardLogic::CaptureBoardLogic(ClipboardPort& clipboard) : m_clipboard(clipboard) {}

bool CaptureBoardLogic::start()
{
    m_paused = false;
    // Whatever the clipboard held before the board opened is cleared, so only later copies are
    // captured.
    emptyClipboard(m_clipboard.text());
    return m_clipboard.canWatch();
}

void CaptureBoardLogic::emptyClipboard(const QString& text)
{
    m_clipboard.clear();
    m_emptied = text;
    // The change count is read after the clear, so tick's comparison matches only while nothing
    // has touched the clipboard since this emptying.
    m_emptiedAt = m_clipboard.changes();
}

std::optional<QString> CaptureBoardLogic::tick()
{
    // ownedByProgram() true, a pause, or a clipboard without text all leave the board unchanged.
    if (m_paused || m_clipboard.ownedByProgram() || !m_clipboard.hasText())
        return std::nullopt;
    const QString text = m_clipboard.text();
    // The same text with no change of the clipboard since it was emptied is what an emptying that could
    // not take the selection left behind; a new copy of the same text changes the clipboard and is taken.
    if (m_emptiedAt && m_clipboard.changes() == m_emptiedAt && text == m_emptied)
        return std::nullopt;
    // Example: a copied "abc\r\ndef" is appended as "abc\ndef\n", so each capture ends on its own
    // line.
    const QString captured = withLfBreaks(text) + QLatin1Char('\n');
    emptyClipboard(text);
    // When the window then appends the same text to its text box and mirrors it back, setBoardText
    // finds it equal and returns early.
    setBoardText(m_text + captured);
    return captured;
}

void CaptureBoardLogic::pause()
{
    m_paused = true;
}

void CaptureBoardLogic::resume()
{
    m_paused = false;
}

void CaptureBoardLogic::restart()
{
    // Emptying before resuming drops anything copied while paused, so the next tick does not take
    // it.
    emptyClipboard(m_clipboard.text());
    resume();
}

QString CaptureBoardLogic::statusText() const
{
    return m_paused ? QStringLiteral("已暂停") : QStringLiteral("启用中");
}

void CaptureBoardLogic::setBoardText(const QString& text)
{
    // The early return matters after readIn: when the window loads the read text into its box, the
    // mirrored call changes nothing and keeps the read file in the title.
    if (text == m_text)
        return;
    m_text = text;
    m_capacity = capacityOf(m_text);
    // Once the board is empty, the current file and the last chosen name are forgotten, so the
    // next 保存 asks for a name.
    if (m_text.isEmpty()) {
        m_currentFile.clear();
        m_lastChosen.clear();
    }
    // Any real edit makes the title name the current save file again, replacing a file that was
    // just read in.
    m_titleFile = m_currentFile;
}

int CaptureBoardLogic::capacityOf(const QString& boardText)
{
    const qsizetype bytes = boardfile::encode(boardText).size();
    // Example: "ab\ncd" encodes as "ab\r\ncd", 6 bytes, giving 25000 - 3 = 24997; a common Chinese
    // character's two GB18030 bytes cost one unit; a board that has grown too large shows 0.
    return static_cast<int>(std::max<qsizetype>(0, kFullCapacity - bytes / 2));
}

void CaptureBoardLogic::rememberTitle(const QString& selection)
{
    // Spaces are removed from the encoded bytes, and the result is decoded back into the title.
    m_title = gb::decode(gb::removeSpaces(gb::encode(selection)));
}

QString CaptureBoardLogic::windowTitle() const
{
    return QStringLiteral("快摘板     ---- ") + QDir::toNativeSeparators(m_titleFile);
}

QString CaptureBoardLogic::proposedFileName() const
{
    // A line break or a slash in a selected title would make the dialog go elsewhere.
    QString name;
    // Example: a remembered "A/B\nC" is proposed as "ABC".
    for (const QChar c : m_title) {
        if (c != QLatin1Char('/') && c.category() != QChar::Other_Control && c != QChar::ParagraphSeparator &&
            c != QChar::LineSeparator)
            name.append(c);
    }
    return name;
}

void CaptureBoardLogic::clear()
{
    m_text.clear();
    m_capacity = kFullCapacity;
    m_title.clear();
    m_currentFile.clear();
    m_lastChosen.clear();
    m_titleFile.clear();
}

Outcome CaptureBoardLogic::writeTo(const QString& path) const
{
    return boardfile::write(path, boardfile::encode(m_text));
}

Outcome CaptureBoardLogic::saveAs(const QString& chosen)
{
    const QString path = withDefaultSuffix(chosen);
    // The suffixed path is remembered even when the write fails, so a later 保存 dialog offers it
    // again.
    m_lastChosen = path;
    const Outcome outcome = writeTo(path);
    // Unlike saveNew, a successful 另存为 also drops the remembered title.
    if (outcome.ok()) {
        m_title.clear();
        m_currentFile = path;
    }
    // On failure the previous current file stays, and the title names it again.
    m_titleFile = m_currentFile;
    return outcome;
}

Outcome CaptureBoardLogic::save()
{
    // The window calls save() only when a current file exists; this guard answers any other
    // caller.
    if (m_currentFile.isEmpty())
        return Outcome::refused(saveErrorMessage());
    m_titleFile = m_currentFile;
    return writeTo(m_currentFile);
}

Outcome CaptureBoardLogic::saveNew(const QString& chosen)
{
    const QString path = withDefaultSuffix(chosen);
    m_lastChosen = path;
    const Outcome outcome = writeTo(path);
    if (outcome.ok())
        m_currentFile = path;
    m_titleFile = m_currentFile;
    return outcome;
}

Outcome CaptureBoardLogic::readIn(const QString& path)
{
    const boardfile::Read read = boardfile::read(path);
    if (!read.outcome.ok())
        return read.outcome;
    setBoardText(read.text);
    // The current save file is left as it was, so 保存 still writes to it, or asks for a name,
    // rather than overwriting the file that was read.
    m_titleFile = QFileInfo(path).absoluteFilePath();
    return Outcome::done();
}

QByteArray CaptureBoardLogic::handOver(const QString& selection)
{
    // Capturing stops first, so text copied in the quick-record window is not taken; the window
    // resumes once that window has closed.
    pause();
    return gb::toCrLf(gb::encode(selection));
}

QString CaptureBoardLogic::withDefaultSuffix(const QString& chosen)
{
    // Example: "notes" becomes "notes.txt", while "notes.md" is kept as it is.
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".txt") : chosen;
}

QString CaptureBoardLogic::unwatchableMessage()
{
    return QStringLiteral("当前桌面不允许本程序读取剪贴板，快摘板无法摘入复制的文字。\n"
                          "可把文字粘贴到快摘板中，或在X11（XWayland）桌面下运行本程序。");
}

QString CaptureBoardLogic::notPlainTextMessage()
{
    return boardfile::notPlainTextMessage();
}

QString CaptureBoardLogic::saveErrorMessage()
{
    return boardfile::saveErrorMessage();
}
