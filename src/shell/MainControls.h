#pragma once

#include "search/SearchPanel.h"

#include <QObject>

class QLabel;
class QToolButton;

// The main window's client area: the search panel, with a backdrop of the picture, the big title and the
// quick-record caption under its list and pages. Every control has an objectName.
class MainControls final : public QObject
{
    Q_OBJECT

public:
    // Places panel in area and gives it the backdrop.
    MainControls(QWidget* area, SearchPanel& panel);

    QLabel* pictureLabel() const { return m_picture; }
    QLabel* bigTitleLabel() const { return m_bigTitle; }
    QLabel* quickRecordLabel() const { return m_quickRecord; }
    // A hidden button that the mode rules still enable and disable.
    QPushButton* quickSearchButton() const { return m_quickSearch; }

    // The search panel's controls, where the quick-record mode and the tests find them.
    QLabel* categoryCaption() const { return m_panel.categoryCaption(); }
    QToolButton* closeCrossButton() const { return m_panel.closeCrossButton(); }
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
    void createBackdrop();
    void styleFromPalette();

    QWidget* m_area;
    SearchPanel& m_panel;
    QWidget* m_backdrop = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_bigTitle = nullptr;
    QLabel* m_quickRecord = nullptr;
    QPushButton* m_quickSearch = nullptr;
};
