#pragma once

#include <QByteArray>
#include <optional>

class ClipboardPort;
class QString;
struct QuickRecordCapture;

// The hand-over between the clipboard and the quick-record window, through the capture quick-record
// mode owns. The mode and the window call these at their events and act on what comes back.
namespace QuickRecordFlow {

// "启动快录": only text copied from now on is captured.
void start(QuickRecordCapture& capture, ClipboardPort& clipboard);

// The mode's 900 ms tick while the mode is on. True when a capture was taken and the quick-record
// window should be opened (or, when it is already open, shown the text when it is next activated).
bool tick(QuickRecordCapture& capture, ClipboardPort& clipboard);

// Created and activated: the captured text the window should show now, if one waits (which empties
// the clipboard). Capturing is disarmed either way.
std::optional<QByteArray> take(QuickRecordCapture& capture, ClipboardPort& clipboard);

// Deactivated: the content is kept for the next activation and capturing is armed again.
void setAside(QuickRecordCapture& capture, ClipboardPort& clipboard, const QByteArray& content);

// Closing: the capture is dropped and capturing armed again.
void closed(QuickRecordCapture& capture, ClipboardPort& clipboard);

// The captured text for a clipboard text: trimmed of spaces at both ends, then CR LF appended.
QByteArray captureText(const QString& clipboardText);

} // namespace QuickRecordFlow
