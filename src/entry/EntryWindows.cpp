/*
 * Registers the entry-side windows with the navigator under their window ids. Each opener builds
 * its window as a local object from the context and parent it is given, and hands it to the
 * platform's modal runner.
 */
#include "entry/EntryWindows.h"

#include "entry/ConfirmationWindow.h"
#include "entry/EntryWindow.h"
#include "entry/QuickRecordWindow.h"
#include "entry/TidyWindow.h"
#include "platform/Platform.h"
#include "app/Navigator.h"

void registerEntryWindows(Navigator& navigator)
{
    // The entry windows take the main window only to hide and show it: they are windows of their own.
    navigator.registerWindow(WindowId::Entry, [](AppContext& context, QWidget* parent) {
        // The window is a local, so it is destroyed when the opener returns after the modal run;
        // the opener keeps nothing of it.
        EntryWindow window(context, parent);
        context.platform.modal.run(window);
    });
    navigator.registerWindow(WindowId::QuickRecord, [](AppContext& context, QWidget* parent) {
        QuickRecordWindow window(context, parent);
        context.platform.modal.run(window);
    });
    navigator.registerWindow(WindowId::Confirmation, [](AppContext& context, QWidget* parent) {
        ConfirmationWindow window(context, parent);
        context.platform.modal.run(window);
    });
    navigator.registerWindow(WindowId::Tidy, [](AppContext& context, QWidget* parent) {
        TidyWindow window(context, parent);
        context.platform.modal.run(window);
    });
}
