#pragma once

#include <QByteArray>

// What quick-record mode shares with the quick-record window it opened: the mode's clipboard poll
// leaves a capture here, the window takes it when it is created or comes back, and arms the capture
// again when the user goes elsewhere. Owned by the mode, which lives as long as the main window.
struct QuickRecordCapture
{
    bool armed = false; // the next clipboard text may be captured and shown
    QByteArray text;    // what the window shows when it is created or next activated (CR LF breaks)
};
