/*
 * Moves clipboard text into a quick-record capture through its armed flag and text buffer. start
 * empties the clipboard and arms; tick copies clipboard text into the capture while armed; take
 * hands that text out and disarms; setAside and closed arm again when the window is left or
 * closed.
 */
#include "entry/QuickRecordFlow.h"

#include "app/QuickRecordCapture.h"
#include "library/GbText.h"
#include "platform/ClipboardPort.h"

namespace QuickRecordFlow {

void start(QuickRecordCapture& capture, ClipboardPort& clipboard)
{
    clipboard.clear();
    capture.armed = true;
}

QByteArray captureText(const QString& clipboardText)
{
    // Spaces around the copied text go, and the line break after it stays.
    return gb::trimSpaces(gb::toCrLf(gb::encode(clipboardText))) + gb::kCrLf;
}

bool tick(QuickRecordCapture& capture, ClipboardPort& clipboard)
{
    // Nothing is taken while disarmed, while the clipboard is the program's own, or when the
    // clipboard has no text.
    if (!capture.armed || clipboard.ownedByProgram() || !clipboard.hasText())
        return false;
    const QString text = clipboard.text();
    if (text.trimmed().isEmpty())
        return false;
    capture.text = captureText(text);
    return true;
}

std::optional<QByteArray> take(QuickRecordCapture& capture, ClipboardPort& clipboard)
{
    std::optional<QByteArray> shown;
    if (capture.armed && !capture.text.isEmpty()) {
        shown = capture.text;
        clipboard.clear();
    }
    capture.armed = false;
    return shown;
}

void setAside(QuickRecordCapture& capture, ClipboardPort& clipboard, const QByteArray& content)
{
    capture.armed = true;
    clipboard.clear();
    capture.text = content;
}

void closed(QuickRecordCapture& capture, ClipboardPort& clipboard)
{
    capture.text.clear();
    clipboard.clear();
    capture.armed = true;
}

} // namespace QuickRecordFlow
