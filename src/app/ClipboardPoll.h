#pragma once

#include <QTimer>

// The 900 ms clipboard poll that the quick-record mode (in the main window) and the capture board both
// run: a timer whose tick is the owner's plain method, which tests call directly. Started by its
// owner once the window is built, stopped with it.
class ClipboardPoll final
{
public:
    static constexpr int kIntervalMs = 900;

    template <typename Owner> ClipboardPoll(Owner* owner, void (Owner::*tick)())
    {
        m_timer.setInterval(kIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, owner, tick);
    }

    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }
    QTimer& timer() { return m_timer; }

private:
    QTimer m_timer;
};
