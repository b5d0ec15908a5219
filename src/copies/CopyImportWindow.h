#pragma once

#include "app/Navigator.h"
#include "copies/CopyEntries.h"

#include <QHash>
#include <QWidget>
#include <memory>

class CopyFilePane;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTextEdit;

// "副本导入": reads a copy file, lists its entries and files the checked ones as new cards.
class CopyImportWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit CopyImportWindow(AppContext& context, QWidget* parent = nullptr);
    ~CopyImportWindow() override;

    void loadFile(const QString& name);
    void preview(const QListWidgetItem* item);
    void checkAll(bool checked);
    // Files the checked entries on a worker thread; the window keeps answering and shows the progress.
    void importChecked();
    // "取消": no further entry is taken; those filed so far are kept whole, the rest stay checked.
    void cancel();
    bool importing() const { return m_running != nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Run;
    void showProgress(int done, int total, int position);
    void finish();

    AppContext& m_context;
    CopyEntries m_entries;
    CopyFilePane* m_pane = nullptr;
    QListWidget* m_entryList = nullptr;
    QTextEdit* m_preview = nullptr;
    QLabel* m_info = nullptr;
    QCheckBox* m_all = nullptr;
    QLabel* m_progress = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    std::shared_ptr<Run> m_running;
};
