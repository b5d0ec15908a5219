#include "entry/QuickRecordFlow.h"

#include "library/GbText.h"
#include "library/SharedState.h"
#include "platform/ClipboardPort.h"

namespace QuickRecordFlow {

namespace {

QByteArray yes()
{
    return SharedState::word("要");
}
QByteArray no()
{
    return SharedState::word("否");
}
bool fromBoard(const SharedState& state)
{
    return state.captureBoardFlag == SharedState::word("是");
}

void rearm(SharedState& state, bool board)
{
    state.boardHandOverFlag = board ? yes() : no();
    state.quickRecordArmedFlag = board ? no() : yes();
}

} // namespace

void start(SharedState& state, ClipboardPort& clipboard)
{
    clipboard.clear();
    state.quickRecordArmedFlag = yes();
    state.quickRecordModeFlag = SharedState::word("可启用了");
}

void stop(SharedState& state)
{
    state.quickRecordModeFlag.clear();
}

bool isOn(const SharedState& state)
{
    return state.quickRecordModeFlag == SharedState::word("可启用了");
}

QByteArray captureText(const QString& clipboardText)
{
    // Spaces around the copied text go, and the line break after it stays.
    return gb::trimSpaces(gb::toCrLf(gb::encode(clipboardText))) + gb::kCrLf;
}

bool tick(SharedState& state, ClipboardPort& clipboard)
{
    if (!isOn(state) || state.quickRecordArmedFlag != yes() || clipboard.ownedByProgram() ||
        !clipboard.hasText())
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
    if (state.boardHandOverFlag == yes()) {
        content = {true, state.boardHandOverText};
    }
    if (state.quickRecordArmedFlag == yes() && !state.capturedClipboardText.isEmpty()) {
        content = {true, state.capturedClipboardText};
        clipboard.clear();
    }
    state.boardHandOverFlag = no();
    state.quickRecordArmedFlag = no();
    return content;
}

bool deactivated(SharedState& state, ClipboardPort& clipboard, const QByteArray& currentContent)
{
    const bool board = fromBoard(state);
    rearm(state, board);
    clipboard.clear();
    state.capturedClipboardText = currentContent;
    if (board)
        state.boardHandOverText = currentContent;
    return board;
}

bool destroyed(SharedState& state, ClipboardPort& clipboard)
{
    const bool board = fromBoard(state);
    state.capturedClipboardText.clear();
    clipboard.clear();
    rearm(state, board);
    return board;
}

} // namespace QuickRecordFlow
