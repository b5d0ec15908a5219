/*
 * Reads the primary screen, falling back to 1024×768 for the size and an invalid rectangle for the
 * usable area when Qt reports no screen.
 */
#include "platform/QtScreen.h"

#include <QGuiApplication>
#include <QScreen>

QSize QtScreen::size() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

QRect QtScreen::available() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
