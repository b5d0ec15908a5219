#pragma once

#include <QColor>

class QPalette;
class QWidget;

// Colours that stay readable whatever scheme the desktop uses: derived from the palette, checked by
// the contrast ratio of the web's accessibility guidelines (4.5:1 for text, 3:1 for large text).
namespace legibility {

inline constexpr double kTextContrast = 4.5;
inline constexpr double kLargeTextContrast = 3.0;

double relativeLuminance(const QColor& colour);
double contrastRatio(const QColor& a, const QColor& b);

// The colour between from and towards, nearest to from, that has at least minimum contrast on
// background; towards itself when none has.
QColor nearestReadable(const QColor& from, const QColor& towards, const QColor& background, double minimum);

// Greyed captions that can still be read: the disabled text colours of widget's palette moved, as
// little as needed, towards the normal text colour until they reach kTextContrast on the window colour.
void readableWhenDisabled(QWidget* widget);

// An accent for text on the window background: accent itself when it is readable there, else the
// nearest readable shade towards the normal text colour (a dark red turns light red on a dark scheme).
QColor readableAccent(const QPalette& palette, const QColor& accent);

} // namespace legibility
