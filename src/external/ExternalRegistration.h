#pragma once

class Navigator;

// Makes the external numbers window openable through the navigator.
void registerExternalWindows(Navigator& navigator);
