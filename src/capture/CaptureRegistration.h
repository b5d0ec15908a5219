#pragma once

class Navigator;

// Makes the capture board openable through the navigator.
void registerCaptureWindows(Navigator& navigator);
