/*
 * Registers the capture board under WindowId::CaptureBoard with the generic modal opener.
 */
#include "capture/CaptureRegistration.h"

#include "app/ModalOpener.h"
#include "capture/CaptureBoardWindow.h"

void registerCaptureWindows(Navigator& navigator)
{
    navigator.registerWindow(WindowId::CaptureBoard, modalOpener<CaptureBoardWindow>());
}
