#pragma once

#include "search/SearchHost.h"

#include <QList>
#include <QObject>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QWidget;
struct MainLayout;

// The controls of the main window's client area: the picture and big title, the quick-record caption
// and the search panel. Every control has an objectName; the search engine attaches to them here.
class MainControls final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageCount = 9;

    explicit MainControls(QWidget* area);

    void applyLayout(const MainLayout& layout);
    // The controls the search panel works on.
    SearchControls searchControls() const;

Q_SIGNALS:
    // "搜索查询" was pressed; the search attaches here.
    void searchPressed();

public:
    QLabel* pictureLabel() const { return m_picture; }
    QLabel* bigTitleLabel() const { return m_bigTitle; }
    QLabel* quickRecordLabel() const { return m_quickRecord; }
    QLabel* categoryCaption() const { return m_categoryCaption; }
    QLabel* resultCaption() const { return m_resultCaption; }
    QListWidget* categoryList() const { return m_categoryList; }
    QLineEdit* selectedCategoryEdit() const { return m_selectedCategory; }
    QCheckBox* multiModeCheck() const { return m_multiMode; }
    QCheckBox* widenCheck() const { return m_widen; }
    QTabWidget* resultTabs() const { return m_tabs; }
    // Pages 1 to 9.
    QTextEdit* resultPage(int number) const { return m_pages.value(number - 1); }
    const QList<QTextEdit*>& resultPages() const { return m_pages; }
    QLineEdit* keyword1Edit() const { return m_keyword1; }
    QLineEdit* keyword2Edit() const { return m_keyword2; }
    QLineEdit* yearEdit() const { return m_year; }
    QLineEdit* regionEdit() const { return m_region; }
    QRadioButton* yearBrowseRadio() const { return m_yearBrowse; }
    QRadioButton* regionBrowseRadio() const { return m_regionBrowse; }
    QComboBox* yearsCombo() const { return m_years; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* closeButton() const { return m_close; }
    QToolButton* closeCrossButton() const { return m_closeCross; }
    QProgressBar* progressBar() const { return m_progress; }
    // Hidden buttons that the mode rules still enable and disable.
    QPushButton* quickSearchButton() const { return m_quickSearch; }
    QPushButton* backButton() const { return m_back; }

private:
    QLabel* label(const char* objectName, const QString& text);

    QWidget* m_area;
    QLabel* m_background = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_bigTitle = nullptr;
    QLabel* m_quickRecord = nullptr;
    QLabel* m_categoryCaption = nullptr;
    QLabel* m_resultCaption = nullptr;
    QLabel* m_keyword1Label = nullptr;
    QLabel* m_keyword2Label = nullptr;
    QLabel* m_yearLabel = nullptr;
    QLabel* m_regionLabel = nullptr;
    QLabel* m_yearsLabel = nullptr;
    QListWidget* m_categoryList = nullptr;
    QLineEdit* m_selectedCategory = nullptr;
    QCheckBox* m_multiMode = nullptr;
    QCheckBox* m_widen = nullptr;
    QTabWidget* m_tabs = nullptr;
    QList<QWidget*> m_pageHolders;
    QList<QTextEdit*> m_pages;
    QLineEdit* m_keyword1 = nullptr;
    QLineEdit* m_keyword2 = nullptr;
    QLineEdit* m_year = nullptr;
    QLineEdit* m_region = nullptr;
    QRadioButton* m_yearBrowse = nullptr;
    QRadioButton* m_regionBrowse = nullptr;
    QComboBox* m_years = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_close = nullptr;
    QToolButton* m_closeCross = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_quickSearch = nullptr;
    QPushButton* m_back = nullptr;
};
