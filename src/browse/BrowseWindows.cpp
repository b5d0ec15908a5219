/*
 * Registers five windows with the navigator by WindowId, each as a lambda that builds its window
 * on the stack and runs it modally through the platform. The title list, custom manager and custom
 * chooser lambdas capture events by value, so every opening hands those windows the callbacks
 * given at registration. The browser's lambda reads the copy-manager flag before its window is
 * destroyed and opens copy file management only afterwards.
 */
#include "browse/BrowseWindows.h"

#include "browse/BrowserWindow.h"
#include "browse/TitleListWindow.h"
#include "categories/CustomChooserWindow.h"
#include "categories/CustomManagerWindow.h"
#include "platform/Platform.h"
#include "search/IndexSearchWindow.h"
#include "app/Navigator.h"

void registerBrowseWindows(Navigator& navigator, CustomCategoryEvents events)
{
    navigator.registerWindow(WindowId::Browser, [](AppContext& context, QWidget* parent) {
        bool copyManager = false;
        {
            BrowserWindow window(context, parent);
            context.platform.modal.run(window);
            copyManager = window.copyManagerRequested();
        }
        // "副本管理" closes the browser first, then opens copy file management.
        if (copyManager)
            context.navigator.open(WindowId::CopyManager, context, parent);
    });
    // events is copied into the lambda here, so it stays valid after this registration call
    // returns.
    navigator.registerWindow(WindowId::TitleList, [events](AppContext& context, QWidget* parent) {
        TitleListWindow window(context, events, parent);
        context.platform.modal.run(window);
    });
    navigator.registerWindow(WindowId::IndexSearch, [](AppContext& context, QWidget* parent) {
        IndexSearchWindow window(context, parent);
        context.platform.modal.run(window);
    });
    navigator.registerWindow(WindowId::CustomManager, [events](AppContext& context, QWidget* parent) {
        CustomManagerWindow window(context, events, parent);
        context.platform.modal.run(window);
    });
    navigator.registerWindow(WindowId::CustomChooser, [events](AppContext& context, QWidget* parent) {
        CustomChooserWindow window(context, events, parent);
        context.platform.modal.run(window);
    });
}
