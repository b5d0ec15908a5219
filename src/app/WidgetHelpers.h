#pragma once

#include <QPushButton>

// A push button with the objectName that handlers and tests find it by.
inline QPushButton* namedButton(const QString& caption, const char* objectName, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(objectName));
    return button;
}
