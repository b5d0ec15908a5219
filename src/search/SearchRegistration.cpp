/*
 * Registers IndexSearchWindow with the navigator, opened through modalOpener.
 */
#include "search/SearchRegistration.h"

#include "app/ModalOpener.h"
#include "search/IndexSearchWindow.h"

void registerSearchWindows(Navigator& navigator)
{
    navigator.registerWindow(WindowId::IndexSearch, modalOpener<IndexSearchWindow>());
}
