/*
 * Places the main window at the top left of the usable area. For example, a 1920x1080 screen with
 * a 1920x1040 usable area gives 1918x1010.
 */
#include "shell/MainLayout.h"

#include <algorithm>

QRect MainLayout::windowGeometry(const QSize& screenSize, const QRect& available)
{
    // An invalid usable area falls back to the whole screen at the origin.
    const QRect usable = available.isValid() ? available : QRect(QPoint(0, 0), screenSize);
    const int width = std::min(screenSize.width(), usable.width()) - kFrameAllowance.width();
    const int height = std::min(screenSize.height(), usable.height()) - kFrameAllowance.height();
    return QRect(usable.topLeft(), QSize(width, height));
}
