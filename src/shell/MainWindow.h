#pragma once

#include "app/ClipboardPoll.h"
#include "app/Navigator.h"
#include "shell/MenuMap.h"

#include <QMainWindow>
#include <QTimer>
#include <memory>

class MainControls;
class QuickRecordMode;
class QuickSearchMode;
class ReminderPopup;
class SearchPanel;

// The start-up window: the menus, the search panel and the two timers. Everything else opens from
// here through the Navigator.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(AppContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    MenuMap& menus() { return *m_menus; }
    QAction* action(MenuMap::Item item) const { return m_menus->action(item); }
    MainControls& controls() { return *m_controls; }
    QuickSearchMode& quickSearch() { return *m_quickSearch; }
    SearchPanel& searchPanel() { return *m_panel; }
    QTimer& quickRecordTimer() { return m_quickRecordPoll.timer(); }

    static QString titleFor(const QByteArray& installationNumber);
    static QString balloonText();
    // The quick-record reminder shown on activation, for its 7 seconds.
    ReminderPopup& reminder() { return *m_reminder; }

    // Timer handlers, called by the timers and by tests.
    void quickRecordTick();
    // Activation and loss of focus.
    void activated();
    void deactivated();

Q_SIGNALS:
    // The window was closed ("退出" or the title bar): the program ends.
    void closed();
    void firstShown();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Lists the catalogue's entries; an entry listed before keeps its check mark.
    void fillCategoryList();
    // The category list and "自定义分类" follow the session's catalogue at once.
    void followCatalogue();
    void connectMenus();
    void connectPanel();
    void openWindow(WindowId id);
    void openHidden(WindowId id);
    void openCategory(const QByteArray& key);
    void openCustomChooser();
    void openTidy();
    void openBackup(bool backup);
    void editFocusedPage(void (*operation)(class QTextEdit&));
    void createShortcuts();
    void startSiblingTool();

    AppContext& m_context;
    MenuMap* m_menus = nullptr;
    SearchPanel* m_panel = nullptr;
    MainControls* m_controls = nullptr;
    std::unique_ptr<QuickSearchMode> m_quickSearch;
    std::unique_ptr<QuickRecordMode> m_quickRecord;
    ClipboardPoll m_quickRecordPoll{this, &MainWindow::quickRecordTick};
    ReminderPopup* m_reminder = nullptr;
    bool m_shownOnce = false;
};
