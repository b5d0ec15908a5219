#pragma once

#include "search/SearchHost.h"

#include <QList>
#include <QObject>

// The other widget classes come declared with SearchControls.
class QToolButton;

// The controls of the main window's client area: the picture and big title, the quick-record caption
// and the search panel. Every control has an objectName; the search engine attaches to them here.
class MainControls final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageCount = 9;
    // Pages 3 to 9 are this much narrower than pages 1 and 2.
    static constexpr int kNarrowPageInset = 11;

    // Creates the controls in area and lays them out with area's layout.
    explicit MainControls(QWidget* area);

    // The controls the search panel works on.
    const SearchControls& searchControls() const { return m_searchControls; }

Q_SIGNALS:
    // "搜索查询" was pressed; the search attaches here.
    void searchPressed();

public:
    QLabel* pictureLabel() const { return m_picture; }
    QLabel* bigTitleLabel() const { return m_bigTitle; }
    QLabel* quickRecordLabel() const { return m_quickRecord; }
    QLabel* categoryCaption() const { return m_categoryCaption; }
    QLabel* resultCaption() const { return m_searchControls.resultCaption; }
    QListWidget* categoryList() const { return m_searchControls.categoryList; }
    QLineEdit* selectedCategoryEdit() const { return m_searchControls.selectedCategoryEdit; }
    QCheckBox* multiModeCheck() const { return m_searchControls.multiModeCheck; }
    QCheckBox* widenCheck() const { return m_searchControls.widenCheck; }
    QTabWidget* resultTabs() const { return m_searchControls.resultTabs; }
    // Pages 1 to 9.
    QTextEdit* resultPage(int number) const { return m_searchControls.resultPages.value(number - 1); }
    const QList<QTextEdit*>& resultPages() const { return m_searchControls.resultPages; }
    QLineEdit* keyword1Edit() const { return m_searchControls.keyword1Edit; }
    QLineEdit* keyword2Edit() const { return m_searchControls.keyword2Edit; }
    QLineEdit* yearEdit() const { return m_searchControls.yearEdit; }
    QLineEdit* regionEdit() const { return m_searchControls.regionEdit; }
    QRadioButton* yearBrowseRadio() const { return m_searchControls.yearBrowseRadio; }
    QRadioButton* regionBrowseRadio() const { return m_searchControls.regionBrowseRadio; }
    QComboBox* yearsCombo() const { return m_searchControls.yearsCombo; }
    QPushButton* searchButton() const { return m_searchControls.searchButton; }
    QPushButton* clearButton() const { return m_searchControls.clearButton; }
    QPushButton* closeButton() const { return m_searchControls.closeButton; }
    QToolButton* closeCrossButton() const { return m_closeCross; }
    QProgressBar* progressBar() const { return m_searchControls.progressBar; }
    // Hidden buttons that the mode rules still enable and disable.
    QPushButton* quickSearchButton() const { return m_quickSearch; }
    QPushButton* backButton() const { return m_searchControls.backButton; }

private:
    QLabel* label(const char* objectName, const QString& text);
    void createControls();
    void styleFromPalette();
    void layOut();

    QWidget* m_area;
    SearchControls m_searchControls;
    QLabel* m_picture = nullptr;
    QLabel* m_bigTitle = nullptr;
    QLabel* m_quickRecord = nullptr;
    QLabel* m_categoryCaption = nullptr;
    QLabel* m_keyword1Label = nullptr;
    QLabel* m_keyword2Label = nullptr;
    QLabel* m_yearLabel = nullptr;
    QLabel* m_regionLabel = nullptr;
    QLabel* m_yearsLabel = nullptr;
    QToolButton* m_closeCross = nullptr;
    QPushButton* m_quickSearch = nullptr;
};
