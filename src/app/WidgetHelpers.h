#pragma once

#include <QPushButton>

// A push button with the objectName that handlers and tests find it by.
inline QPushButton* namedButton(const QString& caption, const char* objectName, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(objectName));
    return button;
}

// Shows a hidden window restored. A window minimised once, restored by the window manager and then
// hidden can come back minimised from a state the window system still holds: the state is set afresh.
inline void showRestored(QWidget* window)
{
    if (window->isHidden()) {
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    window->showNormal();
}
