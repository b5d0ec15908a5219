/*
 * Registers the external numbers window with a lambda that builds it as a local and runs it
 * through the platform's modal runner.
 */
#include "external/ExternalWindows.h"

#include "external/ExternalNumbersWindow.h"
#include "platform/Platform.h"
#include "app/Navigator.h"

void registerExternalWindows(Navigator& navigator)
{
    navigator.registerWindow(WindowId::ExternalNumbers, [](AppContext& context, QWidget* parent) {
        ExternalNumbersWindow window(context, parent);
        context.platform.modal.run(window);
    });
}
