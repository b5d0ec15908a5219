#pragma once

#include "app/QuickRecordCapture.h"

struct AppContext;
class MainControls;
class MenuMap;
class QWidget;

// Quick-record mode: while it is on, the main window waits minimised and a timer passes each new
// clipboard text to the quick-record window.
class QuickRecordMode final
{
public:
    QuickRecordMode(AppContext& context, MainControls& controls, MenuMap& menus, QWidget& window);

    // Between "启动快录" and "关闭快录"; the mode caption shows it.
    bool isOn() const;
    // "启动快录".
    void start();
    // "关闭快录".
    void stop();
    // The 900 ms timer tick. A capture opens the quick-record window once the tick has returned.
    void tick();

private:
    void openWindow();

    AppContext& m_context;
    MainControls& m_controls;
    MenuMap& m_menus;
    QWidget& m_window;
    // Kept from one quick-record window to the next: "关闭快录" leaves it armed or not.
    QuickRecordCapture m_capture;
    bool m_on = false;
    bool m_windowOpen = false;
};
