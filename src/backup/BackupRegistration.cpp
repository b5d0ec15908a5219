/*
 * Registers the backup window, which is opened with a BackupRequest, and the relocation window,
 * which is opened modally.
 */
#include "backup/BackupRegistration.h"

#include "app/ModalOpener.h"
#include "backup/BackupWindow.h"
#include "backup/RelocationWindow.h"

void registerBackupWindows(Navigator& navigator)
{
    navigator.registerWindow<BackupRequest>(requestOpener<BackupWindow, BackupRequest>());
    navigator.registerWindow(WindowId::Relocation, modalOpener<RelocationWindow>());
}
