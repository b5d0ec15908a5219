#pragma once

#include <QByteArray>

class ClipboardPort;
struct SharedState;

// The hand-over between the clipboard, the capture board and the quick-record window, as flags in the
// shared state. Windows call these at their events and act on what comes back.
namespace QuickRecordFlow {

// "启动快录": only text copied from now on is captured.
void start(SharedState& state, ClipboardPort& clipboard);
// "关闭快录": the armed flag keeps its value; the tick does nothing while the mode is off.
void stop(SharedState& state);
bool isOn(const SharedState& state);

// The main window's 900 ms tick. True when a capture was taken and the quick-record window should be
// opened (or, when it is already open, be told that new text waits for it).
bool tick(SharedState& state, ClipboardPort& clipboard);

// Created and activated: the content the window should show now, if a hand-over waits (board text
// first, then the captured text, which empties the clipboard). Both flags turn off.
struct Content
{
    bool replace = false;
    QByteArray text;
};
Content take(SharedState& state, ClipboardPort& clipboard);

// Deactivated: remembers the content for the next activation and re-arms the right source.
// Returns true when the window came from the board (show the board again), false for the main window
// (minimize it).
bool deactivated(SharedState& state, ClipboardPort& clipboard, const QByteArray& currentContent);

// About to be destroyed: clears the capture and re-arms. Returns true when it came from the board.
bool destroyed(SharedState& state, ClipboardPort& clipboard);

// The captured text for a clipboard text: trimmed of spaces at both ends, then CR LF appended.
QByteArray captureText(const QString& clipboardText);

} // namespace QuickRecordFlow
