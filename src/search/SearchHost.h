#pragma once

#include <QList>

class QAction;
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
class QTimer;
class QWidget;

// The controls of the window that the search panel works on; the window owns them.
struct SearchControls
{
    QListWidget* categoryList = nullptr;
    QLineEdit* selectedCategoryEdit = nullptr;
    QCheckBox* multiModeCheck = nullptr;
    QCheckBox* widenCheck = nullptr;
    QLabel* resultCaption = nullptr;
    QTabWidget* resultTabs = nullptr;
    // Pages 1 to 9.
    QList<QTextEdit*> resultPages;
    QLineEdit* keyword1Edit = nullptr;
    QLineEdit* keyword2Edit = nullptr;
    QLineEdit* yearEdit = nullptr;
    QLineEdit* regionEdit = nullptr;
    QRadioButton* yearBrowseRadio = nullptr;
    QRadioButton* regionBrowseRadio = nullptr;
    QComboBox* yearsCombo = nullptr;
    QPushButton* searchButton = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* backButton = nullptr;
    QProgressBar* progressBar = nullptr;
};

// What the search panel needs of the window it sits on, so that it does not depend on the main window.
class SearchHost
{
public:
    enum class Command
    {
        SaveAs,
        PrintPreview,
        Print,
        Find,
        FindNext,
        Font,
    };

    virtual QWidget& hostWindow() = 0;
    virtual SearchControls searchControls() = 0;
    virtual QAction* searchCommand(Command command) = 0;
    // Empties the progress bar a while after a search ends.
    virtual QTimer& progressResetTimer() = 0;

protected:
    ~SearchHost() = default;
};
