/*
 * Builds a window's heading: a label named by objectName, bold, six points larger than its
 * inherited font.
 */
#include "app/HeadingLabel.h"

#include <QLabel>

QLabel* headingLabel(const QString& text, const char* objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    QFont big = label->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    label->setFont(big);
    return label;
}
