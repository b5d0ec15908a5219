#pragma once

class Clock;
class MenuMap;
class SearchPanel;

// Quick-search mode of the main window: entering it shows and enables the search panel, leaving it
// returns the window to idle; "清屏" clears the request without leaving.
class QuickSearchMode final
{
public:
    QuickSearchMode(SearchPanel& panel, MenuMap& menus, const Clock& clock);

    bool isOn() const { return m_on; }
    // "启动快查（搜索查询）".
    void enter();
    // "关闭快查" and the close cross: the progress bar stays visible.
    void leave();
    // The "关闭" button: leaves, hides the progress bar and clears.
    void closeButtonPressed();
    // "清屏": pages 2 to 9 and the "多项" setting stay.
    void clear();

private:
    void putCurrentYear();

    SearchPanel& m_panel;
    MenuMap& m_menus;
    const Clock& m_clock;
    bool m_on = false;
};
