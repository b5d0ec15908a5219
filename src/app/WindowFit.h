#pragma once

#include <QRect>

class QWidget;
class Screen;

// Windows keep the size and place they were drawn with at the default font; a larger font grows them to
// what their layouts need, and the desktop's panels never cover them.
namespace windowfit {

// The part of the screen windows may use: the usable area, or the whole screen when it is unknown.
QRect usableArea(const Screen& screen);
// wanted moved, and shrunk where it is larger, so that it lies within available; wanted itself when
// available is invalid.
QRect within(const QRect& wanted, const QRect& available);
// Gives window the drawn geometry grown to its layout's minimum, within available.
void place(QWidget& window, const QRect& drawn, const QRect& available);
// The same for a window whose place the window manager chooses: the drawn size grown to the layout's
// minimum and no larger than available.
void size(QWidget& window, const QSize& drawn, const QRect& available);

} // namespace windowfit
