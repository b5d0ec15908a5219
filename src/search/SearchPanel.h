#pragma once

#include "library/HistoryLists.h"
#include "search/CategoryBox.h"
#include "search/FindDialog.h"
#include "search/KeywordHighlights.h"
#include "search/ResultPages.h"
#include "search/SearchHost.h"
#include "search/SearchSession.h"

#include <QObject>
#include <QPointer>
#include <array>

struct AppContext;
class ByteLimitValidator;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;

// The search panel's behaviour on the main window's controls: choosing categories, the history pickers,
// the year range, running a search off the user-interface thread, and the commands on the result pages.
class SearchPanel final : public QObject
{
    Q_OBJECT

public:
    SearchPanel(SearchHost& host, AppContext& context);
    static SearchPanel* attach(SearchHost& host, AppContext& context);

    // "搜索查询": checks the boxes and starts the scan on a worker thread; the window keeps answering,
    // 停止 (in the search button's place) or Esc stops it, and the pages are filled when it ends.
    void search();
    void stop();
    bool searching() const;
    SearchSession& session() { return *m_session; }
    void chooseCategory(QListWidgetItem* item);
    void setMultiMode(bool multi);
    void setWidened(bool widened);
    void yearsItemSelected(int index);
    void openHistory(bool years);
    void takeHistoryValue(QListWidgetItem* item);
    void setPickMode(bool single);
    void historyBack();

    void saveAll();
    void printPreview();
    void print();
    void openFind();
    void findNext();
    void chooseFont();

    QListWidget* historyList() const { return m_historyList; }
    QLabel* historyCaption() const { return m_historyCaption; }
    QCheckBox* pickModeCheck() const { return m_pickMode; }
    FindDialog* findDialog() const { return m_findDialog; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hideHistory();
    void highlightChosen();
    void createHistoryControls();
    void connectControls();
    void applyBoxState(const CategoryBoxState& state);
    CategoryBoxState boxState() const;
    void setCommandButtonsEnabled(bool enabled);
    void searchEnded();
    void placeStopButton();
    void showPages(const ResultPages& pages, const struct SearchRequest& request);
    void fillShownPage(int index);
    QTextEdit* focusedPage() const;

    SearchHost& m_host;
    AppContext& m_context;
    const SearchControls m_controls;
    ByteLimitValidator* m_boxLimit = nullptr;
    QListWidget* m_historyList = nullptr;
    QLabel* m_historyCaption = nullptr;
    QCheckBox* m_pickMode = nullptr;
    QPointer<FindDialog> m_findDialog;
    QString m_saveFolder;
    SearchSession* m_session = nullptr;
    QPushButton* m_stopButton = nullptr;
    int m_chosenRow = -1; // single mode: the entry last chosen, which the box names
    HistoryLists::Kind m_historyKind = HistoryLists::Kind::Year; // which box the open list fills
    // The text and keyword marks of the last search for each page not shown since.
    struct PendingPage
    {
        bool waiting = false;
        QString text;
        QList<KeywordHighlights::Range> marks;
    };
    std::array<PendingPage, ResultPages::kCount> m_pending;
};
