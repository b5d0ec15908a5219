#include "app/FontScale.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace fontscale {

namespace {

// A CJK character of a 9 pt font at 96 dots per inch.
constexpr double kDefaultCharacterWidth = 12.0;

} // namespace

double factor(const QWidget* widget)
{
    const int character = widget->fontMetrics().horizontalAdvance(QChar(0x4E2D)); // 中
    return std::max(1.0, character / kDefaultCharacterWidth);
}

int scaled(const QWidget* widget, int pixelsAtDefaultFont)
{
    return int(std::lround(pixelsAtDefaultFont * factor(widget)));
}

void fixWidth(QWidget* widget, int pixelsAtDefaultFont)
{
    // A push button's size hint has a generous minimum of the style's; its caption and bevel are enough.
    constexpr int kButtonPadding = 10;
    const auto* button = qobject_cast<const QPushButton*>(widget);
    const int needed = button ? widget->fontMetrics().horizontalAdvance(button->text()) + kButtonPadding
                              : widget->sizeHint().width();
    widget->setFixedWidth(std::max(scaled(widget, pixelsAtDefaultFont), needed));
}

} // namespace fontscale
