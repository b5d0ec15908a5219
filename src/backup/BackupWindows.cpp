/*
 * Registers the backup and relocation windows with the navigator. Each opener builds its window as
 * a local, runs it through the platform's modal runner, and the window is destroyed when the
 * opener returns.
 */
#include "backup/BackupWindows.h"

#include "backup/BackupWindow.h"
#include "backup/RelocationWindow.h"
#include "platform/Platform.h"
#include "app/Navigator.h"

void registerBackupWindows(Navigator& navigator)
{
    navigator.registerWindow(WindowId::Backup, [](AppContext& context, QWidget* parent) {
        BackupWindow window(context, parent);
        context.platform.modal.run(window);
    });
    navigator.registerWindow(WindowId::Relocation, [](AppContext& context, QWidget* parent) {
        RelocationWindow window(context, parent);
        context.platform.modal.run(window);
    });
}
