#pragma once

#include <QSize>

// The screen size in pixels.
class Screen
{
public:
    virtual ~Screen() = default;
    virtual QSize size() const = 0;
};
