/*
 * Registers the request-driven openers for the browser and the title list; the title list uses the
 * generic requestOpener, while the browser needs its own lambda to open copy file management after
 * it closes.
 */
#include "browse/BrowseRegistration.h"

#include "app/ModalOpener.h"
#include "browse/BrowserWindow.h"
#include "browse/TitleListWindow.h"

void registerBrowseWindows(Navigator& navigator)
{
    navigator.registerWindow<BrowserRequest>(
        [](AppContext& context, const BrowserRequest& request, QWidget* parent) {
            bool copyManager = false;
            {
                BrowserWindow window(context, request, parent);
                context.platform.modal.run(window);
                // Read inside the block, because the window is destroyed at its closing brace.
                copyManager = window.copyManagerRequested();
            }
            // "副本管理" closes the browser first, then opens copy file management.
            if (copyManager)
                context.navigator.open(WindowId::CopyManager, context, parent);
        });
    navigator.registerWindow<TitleListRequest>(requestOpener<TitleListWindow, TitleListRequest>());
}
