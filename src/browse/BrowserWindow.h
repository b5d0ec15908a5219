#pragma once

#include "app/Navigator.h"
#include "app/WindowRequests.h"
#include "browse/CardFileEditor.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QTextEdit;
class QTableView;
class TitleModel;
class YearStrip;

// The library browser: the titles of one category and year, the picked card's content, and its
// modification, undo and deletion.
class BrowserWindow final : public QWidget
{
    Q_OBJECT
public:
    BrowserWindow(AppContext& context, const BrowserRequest& request, QWidget* parent = nullptr);

    // "副本管理" closes the browser; whoever opened it then opens copy file management.
    bool copyManagerRequested() const { return m_copyManagerRequested; }
    const QByteArray& categoryKey() const { return m_editor.categoryKey(); }

    // Also run on every return to the window from a message box.
    void reloadTitles();
    void showPicked();
    void confirmModification();
    void undoModification();
    void deleteCard();
    void rememberDocument();
    void runDocument();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls(const QByteArray& label);
    void setBrowsingEnabled(bool enabled);
    void coverForOverlay();
    void uncoverFromOverlay(bool yearChosen);
    // The row the user picked (selected), -1 when none; taking the focus makes a row current only.
    int pickedRow() const;
    bool hasPickableRow() const;
    void popUpEditMenu(const QPoint& position);
    void copySelection(bool cut);

    AppContext& m_context;
    CardFileEditor m_editor;
    std::optional<BrowserSelection> m_selection;
    QString m_document;
    bool m_copyManagerRequested = false;

    QLabel* m_categoryLabel = nullptr;
    TitleModel* m_model = nullptr;
    QTableView* m_titles = nullptr;
    QTextEdit* m_content = nullptr;
    YearStrip* m_years = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_last = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_undo = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_copyManager = nullptr;
    QPushButton* m_exit = nullptr;
};
