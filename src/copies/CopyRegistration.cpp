/*
 * Registers the copy export, import and management windows with the navigator under their window
 * ids, each opened through modalOpener.
 */
#include "copies/CopyRegistration.h"

#include "app/ModalOpener.h"
#include "copies/CopyExportWindow.h"
#include "copies/CopyImportWindow.h"
#include "copies/CopyManagerWindow.h"

void registerCopyWindows(Navigator& navigator)
{
    navigator.registerWindow(WindowId::CopyExport, modalOpener<CopyExportWindow>());
    navigator.registerWindow(WindowId::CopyImport, modalOpener<CopyImportWindow>());
    navigator.registerWindow(WindowId::CopyManager, modalOpener<CopyManagerWindow>());
}
