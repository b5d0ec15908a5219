#include "shell/SplashWindow.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

SplashWindow::SplashWindow(int milliseconds, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splashWindow"));
    setFixedSize(240, 173);
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("splashBackground"));
    background->setGeometry(rect());
    background->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1f3d63, stop:1 #6f9cc4);"));
    auto* name = new QLabel(QStringLiteral("集萃星盒"), this);
    name->setObjectName(QStringLiteral("splashNameLabel"));
    name->setFont(QFont(QStringLiteral("华文彩云"), 24, QFont::Bold));
    name->setStyleSheet(QStringLiteral("color: #fdfbf2;"));
    name->setAlignment(Qt::AlignCenter);
    name->setGeometry(0, 40, 240, 50);
    auto* version = new QLabel(QStringLiteral("正式版 v2.41"), this);
    version->setObjectName(QStringLiteral("splashVersionLabel"));
    version->setStyleSheet(QStringLiteral("color: #fdfbf2;"));
    version->setAlignment(Qt::AlignCenter);
    version->setGeometry(0, 110, 240, 24);

    m_timer.setSingleShot(true);
    m_timer.setInterval(milliseconds);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
}

void SplashWindow::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    m_timer.start();
    QWidget::showEvent(event);
}
