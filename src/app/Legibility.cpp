/*
 * Measures colours by relative luminance and contrast ratio. It picks readable ones by walking a
 * straight mix from a colour towards another until the contrast on a background is enough. The
 * disabled text roles of a palette and an accent colour are both checked against the window colour
 * this way.
 */
#include "app/Legibility.h"

#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace legibility {

double relativeLuminance(const QColor& colour)
{
    // Turns a 0–1 channel into linear light: 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214, and
    // very dark values are just divided by 12.92.
    const auto channel = [](float value) {
        return value <= 0.03928f ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Lighter over darker, each plus 0.05, so the ratio runs from 1 for equal colours to 21 for
    // white on black (1.05 / 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor nearestReadable(const QColor& from, const QColor& towards, const QColor& background, double minimum)
{
    // 21 mixes at t = 0, 0.05 … 1: from itself is tried first and returned unchanged when
    // readable, else the first passing mix, which lies at most one step past the exact point.
    constexpr int kSteps = 20;
    const QColor a = from.toRgb();
    const QColor b = towards.toRgb();
    for (int step = 0; step <= kSteps; ++step) {
        const double t = double(step) / kSteps;
        const QColor mixed = QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                                              float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                              float(a.blueF() + (b.blueF() - a.blueF()) * t));
        if (contrastRatio(mixed, background) >= minimum)
            return mixed;
    }
    // When even towards fails the minimum, it is returned all the same.
    return b;
}

void readableWhenDisabled(QWidget* widget)
{
    QPalette palette = widget->palette();
    const QColor window = palette.color(QPalette::Window);
    // Each disabled colour moves towards the active colour of the same role.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        const QColor readable = nearestReadable(palette.color(QPalette::Disabled, role),
                                                palette.color(QPalette::Active, role), window, kTextContrast);
        palette.setColor(QPalette::Disabled, role, readable);
    }
    widget->setPalette(palette);
}

QColor readableAccent(const QPalette& palette, const QColor& accent)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    // On a dark window the accent is lightened by mixing it with the (light) text colour.
    return nearestReadable(accent, text, window, kTextContrast);
}

} // namespace legibility
