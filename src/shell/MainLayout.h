#pragma once

#include <QRect>
#include <QSize>

// Where the main window goes: W (screen width - 2) by H (screen height - 30), at the top left of the
// usable area, shrunk to fit that area (a panel takes its share of the screen). Inside, Qt layouts place
// the controls (MainControls, SearchPanel).
struct MainLayout
{
    // The window frame's share of the screen that W and H leave out: borders and the title bar.
    static constexpr QSize kFrameAllowance{2, 30};

    // For a screen of screenSize whose usable area is available: the frame's top left corner (for
    // move()) and the size of the window without its frame (for resize()).
    static QRect windowGeometry(const QSize& screenSize, const QRect& available);
};
