/*
 * Makes windows known to the Navigator. The help and about windows are registered here, and the
 * other subsystems each through their own registration function. Each help window is a modal
 * TextFileWindow, built anew on every open from the shared state's program folder and the platform
 * screen's usable area.
 */
#include "shell/WindowRegistry.h"

#include "app/Navigator.h"
#include "app/SharedState.h"
#include "app/WindowFit.h"
#include "backup/BackupRegistration.h"
#include "browse/BrowseRegistration.h"
#include "capture/CaptureRegistration.h"
#include "categories/CategoryRegistration.h"
#include "copies/CopyRegistration.h"
#include "entry/EntryRegistration.h"
#include "external/ExternalRegistration.h"
#include "platform/Platform.h"
#include "search/SearchRegistration.h"
#include "shell/TextFileWindow.h"

void registerHelpWindows(Navigator& navigator)
{
    // opener turns a kind into a window function that captures it by value, so both registrations
    // share one body.
    const auto opener = [](TextFileWindow::Kind kind) {
        return [kind](AppContext& context, QWidget* parent) {
            TextFileWindow window(kind, context.state.programFolder,
                                  windowfit::usableArea(context.platform.screen), parent);
            // The window lives on the stack only for the modal run and is gone once the run
            // returns.
            context.platform.modal.run(window);
        };
    };
    navigator.registerWindow(WindowId::Help, opener(TextFileWindow::Kind::Help));
    navigator.registerWindow(WindowId::About, opener(TextFileWindow::Kind::About));
}

// One line per subsystem.
void registerAllWindows(Navigator& navigator)
{
    registerHelpWindows(navigator);
    registerCaptureWindows(navigator);
    registerEntryWindows(navigator);
    registerBrowseWindows(navigator);
    registerSearchWindows(navigator);
    registerCategoryWindows(navigator);
    registerCopyWindows(navigator);
    registerBackupWindows(navigator);
    registerExternalWindows(navigator);
}
