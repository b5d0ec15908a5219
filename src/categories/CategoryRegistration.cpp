#include "categories/CategoryRegistration.h"

#include "app/ModalOpener.h"
#include "categories/CustomChooserWindow.h"
#include "categories/CustomManagerWindow.h"

void registerCategoryWindows(Navigator& navigator, CustomCategoryEvents events)
{
    navigator.registerWindow(WindowId::CustomManager, modalOpener<CustomManagerWindow>(events));
    navigator.registerWindow(WindowId::CustomChooser, modalOpener<CustomChooserWindow>(events));
}
