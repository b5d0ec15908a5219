/*
 * Registers the custom manager and chooser windows, each through the generic modal opener under
 * its own WindowId.
 */
#include "categories/CategoryRegistration.h"

#include "app/ModalOpener.h"
#include "categories/CustomChooserWindow.h"
#include "categories/CustomManagerWindow.h"

void registerCategoryWindows(Navigator& navigator)
{
    navigator.registerWindow(WindowId::CustomManager, modalOpener<CustomManagerWindow>());
    navigator.registerWindow(WindowId::CustomChooser, modalOpener<CustomChooserWindow>());
}
