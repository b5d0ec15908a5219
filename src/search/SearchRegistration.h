#pragma once

class Navigator;

// Makes the index search window openable through the navigator.
void registerSearchWindows(Navigator& navigator);
