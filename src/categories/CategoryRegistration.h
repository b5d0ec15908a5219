#pragma once

#include "app/CustomCategoryEvents.h"

class Navigator;

// Registers the custom category manager and chooser. events carries what they tell the main window
// (its category list, "自定义分类").
void registerCategoryWindows(Navigator& navigator, CustomCategoryEvents events = {});
