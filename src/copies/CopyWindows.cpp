/*
 * Registers the copy export, import and management windows with the navigator. Each opener builds
 * its window on the stack from the given context and parent and runs it through the platform's
 * modal runner. The window is destroyed when that run returns.
 */
#include "copies/CopyWindows.h"

#include "copies/CopyExportWindow.h"
#include "copies/CopyImportWindow.h"
#include "copies/CopyManagerWindow.h"
#include "platform/Platform.h"
#include "app/Navigator.h"

namespace {

template <typename Window> Navigator::Opener opener()
{
    return [](AppContext& context, QWidget* parent) {
        Window window(context, parent);
        context.platform.modal.run(window);
    };
}

} // namespace

void registerCopyWindows(Navigator& navigator)
{
    navigator.registerWindow(WindowId::CopyExport, opener<CopyExportWindow>());
    navigator.registerWindow(WindowId::CopyImport, opener<CopyImportWindow>());
    navigator.registerWindow(WindowId::CopyManager, opener<CopyManagerWindow>());
}
