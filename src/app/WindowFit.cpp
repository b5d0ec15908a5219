/*
 * Fits windows to the screen: it finds the usable area, clamps a rectangle into it, and applies a
 * drawn geometry grown to the layout's minimum.
 */
#include "app/WindowFit.h"

#include "platform/Screen.h"

#include <QWidget>
#include <algorithm>

namespace windowfit {

QRect usableArea(const Screen& screen)
{
    const QRect available = screen.available();
    return available.isValid() ? available : QRect(QPoint(0, 0), screen.size());
}

QRect within(const QRect& wanted, const QRect& available)
{
    if (!available.isValid())
        return wanted;
    const QSize size = wanted.size().boundedTo(available.size());
    // Example: available spans x 0 to 1023 and wanted has x 900 with width 300. The upper bound is
    // 1023+1-300 = 724, so x becomes 724.
    const int x = std::clamp(wanted.x(), available.left(), available.right() + 1 - size.width());
    const int y = std::clamp(wanted.y(), available.top(), available.bottom() + 1 - size.height());
    return {QPoint(x, y), size};
}

void place(QWidget& window, const QRect& drawn, const QRect& available)
{
    const QSize needed = drawn.size().expandedTo(window.minimumSizeHint());
    window.setGeometry(within(QRect(drawn.topLeft(), needed), available));
}

void size(QWidget& window, const QSize& drawn, const QRect& available)
{
    const QSize needed = drawn.expandedTo(window.minimumSizeHint());
    // With an invalid area, the grown size is applied unbounded.
    window.resize(available.isValid() ? needed.boundedTo(available.size()) : needed);
}

} // namespace windowfit
