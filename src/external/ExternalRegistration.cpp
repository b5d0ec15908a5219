/*
 * Registers the external numbers window with the navigator through the generic modal opener.
 */
#include "external/ExternalRegistration.h"

#include "app/ModalOpener.h"
#include "external/ExternalNumbersWindow.h"

void registerExternalWindows(Navigator& navigator)
{
    navigator.registerWindow(WindowId::ExternalNumbers, modalOpener<ExternalNumbersWindow>());
}
