#pragma once

#include <QRect>
#include <QSize>

// The screen the program's windows open on.
class Screen
{
public:
    virtual ~Screen() = default;
    // The whole screen in pixels.
    virtual QSize size() const = 0;
    // The part that windows may use: the screen less the desktop's panels; invalid when unknown.
    virtual QRect available() const = 0;
};
