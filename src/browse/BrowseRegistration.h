#pragma once

class Navigator;

// Registers the browser and the title list.
void registerBrowseWindows(Navigator& navigator);
