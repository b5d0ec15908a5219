#include "entry/EntryRegistration.h"

#include "app/ModalOpener.h"
#include "app/WindowFit.h"
#include "entry/ConfirmationRequest.h"
#include "entry/ConfirmationWindow.h"
#include "entry/EntryWindow.h"
#include "entry/QuickRecordWindow.h"
#include "entry/TidyWindow.h"

void registerEntryWindows(Navigator& navigator)
{
    // The entry windows take the main window only to hide and show it: they are windows of their own.
    navigator.registerWindow(WindowId::Entry, modalOpener<EntryWindow>());
    navigator.registerWindow<QuickRecordRequest>(requestOpener<QuickRecordWindow, QuickRecordRequest>());
    navigator.registerWindow<ConfirmationRequest>(
        [](AppContext& context, const ConfirmationRequest& request, QWidget* parent) {
            ConfirmationWindow window(request.card, windowfit::usableArea(context.platform.screen), parent);
            context.platform.modal.run(window);
            return window.confirmed();
        });
    navigator.registerWindow(WindowId::Tidy, modalOpener<TidyWindow>());
}
