/*
 * Registers the capture board with a lambda that builds the window on the stack and runs it
 * modally, so it is destroyed once the run ends.
 */
#include "capture/CaptureWindows.h"

#include "capture/CaptureBoardWindow.h"
#include "platform/Platform.h"
#include "app/Navigator.h"

void registerCaptureWindows(Navigator& navigator)
{
    navigator.registerWindow(WindowId::CaptureBoard, [](AppContext& context, QWidget* parent) {
        CaptureBoardWindow board(context, parent);
        context.platform.modal.run(board);
    });
}
