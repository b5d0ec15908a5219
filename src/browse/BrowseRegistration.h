#pragma once

#include "app/CustomCategoryEvents.h"

class Navigator;

// Registers the browser and the title list. events carries what the title list tells the main window
// (its category list, "自定义分类").
void registerBrowseWindows(Navigator& navigator, CustomCategoryEvents events = {});
