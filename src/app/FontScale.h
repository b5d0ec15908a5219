#pragma once

class QWidget;

// Sizes that windows were drawn with for the default 9 pt font, grown in proportion when the desktop
// uses a larger font, so that a bigger font never clips a caption; never shrunk below the drawn size.
namespace fontscale {

// How much wider than at 9 pt a CJK character of widget's font is; at least 1.
double factor(const QWidget* widget);
int scaled(const QWidget* widget, int pixelsAtDefaultFont);
// A fixed width that holds widget's caption (a label's or check box's size hint, a push button's text
// with its bevel) and is never narrower than the drawn width.
void fixWidth(QWidget* widget, int pixelsAtDefaultFont);

} // namespace fontscale
