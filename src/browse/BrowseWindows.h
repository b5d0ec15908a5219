#pragma once

#include "categories/CustomCategoryEvents.h"

class Navigator;

// Registers the browser, the title list, the index search window and the custom category manager and
// chooser. events carries what these windows tell the main window (its category list, "自定义分类").
void registerBrowseWindows(Navigator& navigator, CustomCategoryEvents events = {});
