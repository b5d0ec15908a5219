/*
 * Shows a fixed-size frameless start-up window of two centred labels on a stylesheet gradient, and
 * closes it with a single-shot timer. The constructor builds the layout and sets the interval.
 * showEvent places the window and starts the timer, so the time counts from showing, not from
 * construction.
 */
#include "shell/SplashWindow.h"

#include "app/WindowFit.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

SplashWindow::SplashWindow(int milliseconds, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splashWindow"));
    // A picture of its own colours, the same in every scheme: light text on a gradient dark enough at
    // both ends to read it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#splashWindow { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 "
                                 "#1f3d63, stop:1 #4a76a0); }"
                                 "QLabel { color: #fdfbf2; }"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 40, 8, 39);
    column->setSpacing(20);
    auto* name = new QLabel(QStringLiteral("集萃星盒"), this);
    name->setObjectName(QStringLiteral("splashNameLabel"));
    name->setFont(QFont(QStringLiteral("华文彩云"), 24, QFont::Bold));
    name->setAlignment(Qt::AlignCenter);
    name->setMinimumHeight(50);
    column->addWidget(name);
    auto* version = new QLabel(QStringLiteral("正式版 v2.41"), this);
    version->setObjectName(QStringLiteral("splashVersionLabel"));
    version->setAlignment(Qt::AlignCenter);
    version->setMinimumHeight(24);
    column->addWidget(version);
    column->addStretch(1);
    // The drawn size, or what a larger font needs.
    setFixedSize(QSize(240, 173).expandedTo(minimumSizeHint()));

    m_timer.setSingleShot(true);
    m_timer.setInterval(milliseconds);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
}

void SplashWindow::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect usable = screen->availableGeometry();
        // usable.center() - rect().center() is the top left that centres the window; within then
        // keeps it inside the usable area. With no primary screen the window keeps its position.
        move(windowfit::within(QRect(usable.center() - rect().center(), size()), usable).topLeft());
    }
    m_timer.start();
    QWidget::showEvent(event);
}
