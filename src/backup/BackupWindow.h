#pragma once

#include "app/Navigator.h"
#include "app/WindowRequests.h"
#include "backup/LibraryBackup.h"

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

// "数据备份" / "备份导入": copies 信息库 and 索引数据 to a chosen folder, or a backed-up pair back.
class BackupWindow final : public QWidget
{
    Q_OBJECT

public:
    BackupWindow(AppContext& context, const BackupRequest& request, QWidget* parent = nullptr);
    ~BackupWindow() override;

    // The folder tree's current folder: it goes into the path box.
    void chooseFolder(const QString& folder);
    void showDrive(const QString& root);
    void backup();
    void restore();
    void adjust();
    // "取消": stops a copy that is running, else clears the path box.
    void cancel();
    bool copying() const { return m_running != nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Run;
    using Job = std::function<Outcome(const FolderCopy::Progress& progress, const std::atomic<bool>* cancel)>;
    // Runs the copy on a worker thread; the window keeps answering, shows its progress and reports.
    void start(const Job& job);
    void finish();
    void report(const Outcome& outcome);
    void showProgress(qint64 done, qint64 total);

    AppContext& m_context;
    bool m_backupMode = true;
    bool m_followStart = true; // the tree keeps the program folder in sight until the user moves it
    QComboBox* m_drives = nullptr;
    QFileSystemModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
    QLineEdit* m_path = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_backupButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_adjustButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    std::shared_ptr<Run> m_running;
};
