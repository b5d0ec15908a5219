#pragma once

struct AppContext;
class MainWindow;
class Navigator;

// The one place where every subsystem makes its windows known to the Navigator.
void registerAllWindows(Navigator& navigator);
// The one place where subsystems attach their controllers to the main window once it exists.
void attachToMainWindow(MainWindow& window, AppContext& context);
// The help and about windows.
void registerHelpWindows(Navigator& navigator);
