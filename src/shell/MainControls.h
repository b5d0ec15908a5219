#pragma once

#include "search/SearchPanel.h"

#include <QObject>

class QLabel;
class QToolButton;

// The controls of the main window's client area: the picture and big title, the quick-record caption,
// the captions of the search panel, and the layout that places them among the search panel's controls.
// Every control has an objectName.
class MainControls final : public QObject
{
    Q_OBJECT

public:
    // Creates the controls in area, where panel made its own, and lays them all out with area's layout.
    MainControls(QWidget* area, SearchPanel& panel);

    SearchPanel& searchPanel() const { return m_panel; }
    QLabel* pictureLabel() const { return m_picture; }
    QLabel* bigTitleLabel() const { return m_bigTitle; }
    QLabel* quickRecordLabel() const { return m_quickRecord; }
    QLabel* categoryCaption() const { return m_categoryCaption; }
    QToolButton* closeCrossButton() const { return m_closeCross; }
    // A hidden button that the mode rules still enable and disable.
    QPushButton* quickSearchButton() const { return m_quickSearch; }

    // The search panel's controls, where the mode rules and the layout find them.
    QLabel* resultCaption() const { return m_panel.resultCaption(); }
    QListWidget* categoryList() const { return m_panel.categoryList(); }
    QLineEdit* selectedCategoryEdit() const { return m_panel.selectedCategoryEdit(); }
    QCheckBox* multiModeCheck() const { return m_panel.multiModeCheck(); }
    QCheckBox* widenCheck() const { return m_panel.widenCheck(); }
    QTabWidget* resultTabs() const { return m_panel.resultTabs(); }
    // Pages 1 to 9.
    QTextEdit* resultPage(int number) const { return m_panel.resultPages().value(number - 1); }
    const QList<QTextEdit*>& resultPages() const { return m_panel.resultPages(); }
    QLineEdit* keyword1Edit() const { return m_panel.keyword1Edit(); }
    QLineEdit* keyword2Edit() const { return m_panel.keyword2Edit(); }
    QLineEdit* yearEdit() const { return m_panel.yearEdit(); }
    QLineEdit* regionEdit() const { return m_panel.regionEdit(); }
    QRadioButton* yearBrowseRadio() const { return m_panel.yearBrowseRadio(); }
    QRadioButton* regionBrowseRadio() const { return m_panel.regionBrowseRadio(); }
    QComboBox* yearsCombo() const { return m_panel.yearsCombo(); }
    QPushButton* searchButton() const { return m_panel.searchButton(); }
    QPushButton* clearButton() const { return m_panel.clearButton(); }
    QPushButton* closeButton() const { return m_panel.closeButton(); }
    QProgressBar* progressBar() const { return m_panel.progressBar(); }
    QPushButton* backButton() const { return m_panel.backButton(); }

private:
    QLabel* label(const char* objectName, const QString& text);
    void createControls();
    void styleFromPalette();
    void layOut();

    QWidget* m_area;
    SearchPanel& m_panel;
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
