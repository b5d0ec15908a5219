/*
 * Switches the main window into and out of quick-record mode. start prepares the kept capture
 * against the clipboard, minimises the window, switches the menus and disables the search
 * controls. stop switches the menus back and restores the window. The clipboard poll calls tick,
 * which, when the flow reports new text, hides the window and schedules one quick-record window
 * that shares the capture.
 */
#include "shell/QuickRecordMode.h"

#include "app/Navigator.h"
#include "app/WindowRequests.h"
#include "entry/QuickRecordFlow.h"
#include "platform/Platform.h"
#include "shell/MainControls.h"
#include "shell/MenuMap.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

QuickRecordMode::QuickRecordMode(AppContext& context, MainControls& controls, MenuMap& menus, QWidget& window)
    : m_context(context), m_controls(controls), m_menus(menus), m_window(window)
{
}

bool QuickRecordMode::isOn() const
{
    return m_on;
}

void QuickRecordMode::start()
{
    // QuickRecordFlow::start prepares the kept capture against the current clipboard before the
    // mode counts as on.
    QuickRecordFlow::start(m_capture, m_context.platform.clipboard);
    m_on = true;
    m_controls.quickRecordLabel()->setText(QStringLiteral("快录启动"));
    m_menus.apply(MenuMap::Change::QuickRecordOn);
    m_window.showMinimized();
    MainControls& c = m_controls;
    for (QWidget* w : std::initializer_list<QWidget*>{c.quickSearchButton(), c.searchButton(),
                                                      c.clearButton(), c.closeButton(), c.yearBrowseRadio(),
                                                      c.regionBrowseRadio(), c.backButton()}) {
        w->setEnabled(false);
    }
}

void QuickRecordMode::stop()
{
    m_menus.apply(MenuMap::Change::QuickRecordOff);
    m_on = false;
    m_controls.quickRecordLabel()->setText(QStringLiteral("快录暂停"));
    m_window.showNormal();
    MainControls& c = m_controls;
    c.quickSearchButton()->setEnabled(true);
    c.backButton()->setEnabled(true);
    // Only the quick-search and back buttons come back, and the other search controls stay
    // disabled until quick search is entered.
    for (QWidget* w : std::initializer_list<QWidget*>{c.searchButton(), c.clearButton(), c.closeButton(),
                                                      c.yearBrowseRadio(), c.regionBrowseRadio()}) {
        w->setEnabled(false);
    }
    c.closeCrossButton()->hide();
}

void QuickRecordMode::tick()
{
    if (!isOn() || !QuickRecordFlow::tick(m_capture, m_context.platform.clipboard))
        return;
    // An open quick-record window takes the new text when it is next activated.
    if (m_windowOpen || !m_context.navigator.canOpen(WindowId::QuickRecord))
        return;
    m_windowOpen = true;
    m_window.hide();
    // Opened after this handler returns: a timer does not fire again while its own handler runs, so a
    // window run from here would never see the copies made while it is open.
    QTimer::singleShot(0, &m_window, [this] { openWindow(); });
}

void QuickRecordMode::openWindow()
{
    m_context.navigator.open(QuickRecordRequest{{}, false, &m_capture}, m_context, &m_window);
    // The flag is cleared once open returns, and a main window that is still hidden goes back to
    // minimised.
    m_windowOpen = false;
    if (m_window.isHidden())
        m_window.showMinimized();
}
