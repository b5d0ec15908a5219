#pragma once

#include <QTimer>
#include <QWidget>

// The borderless start-up window that closes itself after its time.
class SplashWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit SplashWindow(int milliseconds, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTimer m_timer;
};
