#pragma once

struct AppContext;
class Navigator;

// The one place where every subsystem makes its windows known to the Navigator.
void registerAllWindows(Navigator& navigator);
// The help and about windows.
void registerHelpWindows(Navigator& navigator);
