#include "entry/QuickRecordFlow.h"

#include "app/SharedState.h"
#include "library/GbText.h"
#include "platform/ClipboardPort.h"

namespace QuickRecordFlow {

namespace {

void rearm(SharedState& state, bool board)
{
    state.boardHandOver = board;
    state.quickRecordArmed = !board;
}

} // namespace

void start(SharedState& state, ClipboardPort& clipboard)
{
    clipboard.clear();
    state.quickRecordArmed = true;
    state.quickRecordOn = true;
}

void stop(SharedState& state)
{
    state.quickRecordOn = false;
}

bool isOn(const SharedState& state)
{
    return state.quickRecordOn;
}

QByteArray captureText(const QString& clipboardText)
{
    // Spaces around the copied text go, and the line break after it stays.
    return gb::trimSpaces(gb::toCrLf(gb::encode(clipboardText))) + gb::kCrLf;
}

bool tick(SharedState& state, ClipboardPort& clipboard)
{
    if (!isOn(state) || !state.quickRecordArmed || clipboard.ownedByProgram() || !clipboard.hasText())
        return false;
    const QString text = clipboard.text();
    if (text.trimmed().isEmpty())
        return false;
    state.capturedClipboardText = captureText(text);
    return true;
}

Content take(SharedState& state, ClipboardPort& clipboard)
{
    Content content;
    if (state.boardHandOver) {
        content = {true, state.boardHandOverText};
    }
    if (state.quickRecordArmed && !state.capturedClipboardText.isEmpty()) {
        content = {true, state.capturedClipboardText};
        clipboard.clear();
    }
    state.boardHandOver = false;
    state.quickRecordArmed = false;
    return content;
}

bool deactivated(SharedState& state, ClipboardPort& clipboard, const QByteArray& currentContent)
{
    const bool board = state.fromCaptureBoard;
    rearm(state, board);
    clipboard.clear();
    state.capturedClipboardText = currentContent;
    if (board)
        state.boardHandOverText = currentContent;
    return board;
}

bool destroyed(SharedState& state, ClipboardPort& clipboard)
{
    const bool board = state.fromCaptureBoard;
    state.capturedClipboardText.clear();
    clipboard.clear();
    rearm(state, board);
    return board;
}

} // namespace QuickRecordFlow
