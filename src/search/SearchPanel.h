#pragma once

#include "library/HistoryLists.h"
#include "search/CategoryBox.h"
#include "search/FindDialog.h"
#include "search/KeywordHighlights.h"
#include "search/ResultPages.h"
#include "search/SearchSession.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>

struct AppContext;
class ByteLimitValidator;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QToolButton;

// The search panel: its controls, their layout, and what they do: choosing categories, the history
// pickers, the year range, running a search off the user-interface thread, and the commands on the
// result pages. Until quick search shows the list and the pages, the window's backdrop shows in their
// place.
class SearchPanel final : public QWidget
{
    Q_OBJECT

public:
    // Pages 3 to 9 are this much narrower than pages 1 and 2.
    static constexpr int kNarrowPageInset = 11;
    // How often the progress bar is returned to 0 while no search runs.
    static constexpr int kProgressResetMs = 300;

    explicit SearchPanel(AppContext& context, QWidget* parent = nullptr);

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
    // Multi mode: the names searched, in the order shown by the box.
    const QList<QByteArray>& chosenCategories() const { return m_chosenNames; }

    // The menu commands on the focused result page; the window's menu triggers them.
    void saveAll();
    void printPreview();
    void print();
    void openFind();
    void findNext();
    void chooseFont();

    QTimer& progressResetTimer() { return m_progressReset; }
    void progressResetTick();

    // Takes backdrop into the row of the list and the pages, under them.
    void setBackdrop(QWidget* backdrop);
    QLabel* categoryCaption() const { return m_categoryCaption; }
    // Leaves quick search; the window connects it.
    QToolButton* closeCrossButton() const { return m_closeCross; }
    QListWidget* categoryList() const { return m_categoryList; }
    QLineEdit* selectedCategoryEdit() const { return m_selectedCategoryEdit; }
    QCheckBox* multiModeCheck() const { return m_multiModeCheck; }
    QCheckBox* widenCheck() const { return m_widenCheck; }
    QLabel* resultCaption() const { return m_resultCaption; }
    QTabWidget* resultTabs() const { return m_resultTabs; }
    // Pages 1 to 9.
    const QList<QTextEdit*>& resultPages() const { return m_resultPages; }
    QLineEdit* keyword1Edit() const { return m_keyword1Edit; }
    QLineEdit* keyword2Edit() const { return m_keyword2Edit; }
    QLineEdit* yearEdit() const { return m_yearEdit; }
    QLineEdit* regionEdit() const { return m_regionEdit; }
    QRadioButton* yearBrowseRadio() const { return m_yearBrowseRadio; }
    QRadioButton* regionBrowseRadio() const { return m_regionBrowseRadio; }
    QComboBox* yearsCombo() const { return m_yearsCombo; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* stopButton() const { return m_stopButton; }
    QPushButton* clearButton() const { return m_clearButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* backButton() const { return m_backButton; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QListWidget* historyList() const { return m_historyList; }
    QLabel* historyCaption() const { return m_historyCaption; }
    QCheckBox* pickModeCheck() const { return m_pickMode; }
    FindDialog* findDialog() const { return m_findDialog; }

Q_SIGNALS:
    // The right button or the menu key on a result page, which is now the focused page.
    void pageMenuRequested(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* caption(const char* objectName, const QString& text);
    void createControls();
    void createPages();
    void layOut();
    void createHistoryControls();
    void connectControls();
    void hideHistory();
    void highlightChosen();
    void applyBoxState(const CategoryBoxState& state);
    CategoryBoxState boxState() const;
    void boxChanged();
    void setCommandButtonsEnabled(bool enabled);
    void searchEnded();
    void showPages(const ResultPages& pages, const struct SearchRequest& request);
    void fillShownPage(int index);
    QTextEdit* focusedPage() const;

    AppContext& m_context;
    QGridLayout* m_grid = nullptr;
    QLabel* m_categoryCaption = nullptr;
    QLabel* m_keyword1Label = nullptr;
    QLabel* m_keyword2Label = nullptr;
    QLabel* m_yearLabel = nullptr;
    QLabel* m_regionLabel = nullptr;
    QLabel* m_yearsLabel = nullptr;
    QToolButton* m_closeCross = nullptr;
    QListWidget* m_categoryList = nullptr;
    QLineEdit* m_selectedCategoryEdit = nullptr;
    QCheckBox* m_multiModeCheck = nullptr;
    QCheckBox* m_widenCheck = nullptr;
    QLabel* m_resultCaption = nullptr;
    QTabWidget* m_resultTabs = nullptr;
    QList<QTextEdit*> m_resultPages;
    QLineEdit* m_keyword1Edit = nullptr;
    QLineEdit* m_keyword2Edit = nullptr;
    QLineEdit* m_yearEdit = nullptr;
    QLineEdit* m_regionEdit = nullptr;
    QRadioButton* m_yearBrowseRadio = nullptr;
    QRadioButton* m_regionBrowseRadio = nullptr;
    QComboBox* m_yearsCombo = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QProgressBar* m_progressBar = nullptr;
    ByteLimitValidator* m_boxLimit = nullptr;
    QListWidget* m_historyList = nullptr;
    QLabel* m_historyCaption = nullptr;
    QCheckBox* m_pickMode = nullptr;
    QPointer<FindDialog> m_findDialog;
    QTimer m_progressReset;
    QString m_saveFolder;
    SearchSession* m_session = nullptr;
    int m_chosenRow = -1;            // single mode: the entry last chosen, which the box names
    QList<QByteArray> m_chosenNames; // multi mode: the names searched, set by picks and typing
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
