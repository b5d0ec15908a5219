#pragma once

class Navigator;

// Registers the custom category manager and chooser.
void registerCategoryWindows(Navigator& navigator);
