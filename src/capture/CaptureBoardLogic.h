#pragma once

#include "library/Outcome.h"

#include <QByteArray>
#include <QString>
#include <optional>

class ClipboardPort;

// The capture board without its widgets: clipboard polling, pause state, capacity, remembered title,
// the current save file and reading and writing board files. The window mirrors every change of its
// text box into setBoardText().
class CaptureBoardLogic final
{
public:
    static constexpr int kFullCapacity = 25000;

    explicit CaptureBoardLogic(ClipboardPort& clipboard);

    // The board opens: the clipboard is emptied so that only text copied from now on is captured.
    // False when the desktop does not let the program watch the clipboard.
    bool start();
    // One poll: appends the clipboard text and a line break to the board text and empties the
    // clipboard. Returns what was appended, or nothing while paused or without clipboard text.
    std::optional<QString> tick();

    void pause();
    void resume();
    // "重启": also drops whatever was copied while paused.
    void restart();
    bool isPaused() const { return m_paused; }
    QString statusText() const;

    void setBoardText(const QString& text);
    const QString& boardText() const { return m_text; }
    int remainingCapacity() const { return m_capacity; }
    // 25000 minus half the GB18030 length with CR LF breaks, never below 0.
    static int capacityOf(const QString& boardText);

    void rememberTitle(const QString& selection);
    const QString& rememberedTitle() const { return m_title; }
    const QString& currentSaveFile() const { return m_currentFile; }
    const QString& lastChosenFile() const { return m_lastChosen; }
    QString windowTitle() const;
    // The remembered title as a file name for the save dialog.
    QString proposedFileName() const;

    // "清除": the text, the remembered title, the current save file and the last chosen name.
    void clear();

    // "另存为" after the user chose a file: on success the file becomes current and the title is cleared.
    Outcome saveAs(const QString& chosen);
    // "保存" to the current save file.
    Outcome save();
    // "保存" when there was no current save file: the chosen file becomes current once written.
    Outcome saveNew(const QString& chosen);
    // "读入": the file's text replaces the board text; the window title names the file.
    Outcome readIn(const QString& path);

    // "转录信息卡": capturing pauses until the quick-record window has closed; returns the selected
    // passage as that window's content.
    QByteArray handOver(const QString& selection);

    static QString withDefaultSuffix(const QString& chosen);
    static QString unwatchableMessage();
    static QString saveErrorMessage();
    static QString notPlainTextMessage();

private:
    Outcome writeTo(const QString& path) const;
    // Empties the clipboard, which held text, and remembers that.
    void emptyClipboard(const QString& text);

    ClipboardPort& m_clipboard;
    // What the clipboard held when the board last emptied it, and its change count then: when another
    // program keeps the selection the text stays, and must not be taken again.
    QString m_emptied;
    std::optional<quint64> m_emptiedAt;
    bool m_paused = false;
    QString m_text;
    int m_capacity = kFullCapacity;
    QString m_title;
    QString m_currentFile;
    QString m_lastChosen;
    QString m_titleFile; // the file the window title names: the current save file, or a file just read in
};
