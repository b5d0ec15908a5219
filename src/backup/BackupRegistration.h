#pragma once

class Navigator;

// Makes the backup and relocation windows openable through the navigator.
void registerBackupWindows(Navigator& navigator);
