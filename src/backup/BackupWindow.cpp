/*
 * Shows a drive list and a folder tree to pick a folder, then copies the program's library into it
 * or back from it on a worker thread. The request's mode decides whether backup or import can be
 * pressed. start holds the copy's shared Run and hands the job to a worker. The worker's progress
 * is posted back to the window at a limited pace, and finish re-enables the buttons and reports
 * the outcome. Closing or destroying the window while a copy runs stops the copy first.
 */
#include "backup/BackupWindow.h"

#include "app/DefaultButton.h"
#include "app/HeadingLabel.h"
#include "app/SharedState.h"
#include "app/WindowFit.h"
#include "app/WorkerRun.h"
#include "backup/LibraryBackup.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

// What a running copy shares with the window: the worker reads the cancel flag and posts its progress.
struct BackupWindow::Run : WorkerRun<Outcome>
{
    // Shared with the worker's progress callback, so at most one step per interval reaches the
    // window.
    ProgressPacer pacer;
};

BackupWindow::BackupWindow(AppContext& context, const BackupRequest& request, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context), m_backupMode(request.mode == BackupMode::Backup)
{
    setObjectName(QStringLiteral("backupWindow"));
    auto* heading = headingLabel(m_backupMode ? QStringLiteral("数据备份") : QStringLiteral("备份导入"),
                                 "headingLabel", this);
    setWindowTitle(heading->text());

    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("driveCombo"));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Volumes that are invalid or not ready are left out, and a root path already listed is
        // added only once.
        if (volume.isValid() && volume.isReady() && m_drives->findText(volume.rootPath()) < 0)
            m_drives->addItem(volume.rootPath());
    }
    m_model = new QFileSystemModel(this);
    // The model lists only folders, without the . and .. entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(QStringLiteral("/"));
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("folderTree"));
    m_tree->setModel(m_model);
    // Only the name column stays visible.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setHeaderHidden(true);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("pathEdit"));
    auto* note = new QLabel(
        m_backupMode
            ? QStringLiteral("    注：请选择存放备份数据的目录，会对“信息库”和“索引数据”两目录都作备份。")
            : QStringLiteral("    "
                             "注：只要选中存有备份数据目录中的“信息库”目录，再按导入，“索引数据”目录不用选会"
                             "跟随一起导入。"),
        this);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setWordWrap(true);
    auto* reminder = new QLabel(
        m_backupMode
            ? QString()
            : QStringLiteral(
                  "   特别提醒：如导入的数据来自非原安装盘符，须按调整按钮对导入后数据的存放地址进行调整。"),
        this);
    reminder->setObjectName(QStringLiteral("reminderLabel"));
    reminder->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setVisible(false);

    m_backupButton = new QPushButton(QStringLiteral("备份"), this);
    m_backupButton->setObjectName(QStringLiteral("backupButton"));
    // Only the button for this window's mode can be pressed; finish restores the same state.
    m_backupButton->setEnabled(m_backupMode);
    m_importButton = new QPushButton(QStringLiteral("导入"), this);
    m_importButton->setObjectName(QStringLiteral("importButton"));
    m_importButton->setEnabled(!m_backupMode);
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_adjustButton = new QPushButton(QStringLiteral("调整"), this);
    m_adjustButton->setObjectName(QStringLiteral("adjustButton"));
    m_exitButton = new QPushButton(QStringLiteral("退出"), this);
    m_exitButton->setObjectName(QStringLiteral("exitButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {m_backupButton, m_importButton, cancelButton, m_adjustButton, m_exitButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(
        new QLabel(QStringLiteral("选择存放的目录路径：（双击目录,下方会出现选中目录路径）"), this));
    layout->addWidget(m_drives);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_path);
    layout->addWidget(note);
    layout->addWidget(reminder);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    // Drawn at 520 by 560, grown to the layout's minimum and kept within the usable screen area.
    windowfit::size(*this, QSize(520, 560), windowfit::usableArea(m_context.platform.screen));

    connect(m_drives, &QComboBox::textActivated, this, &BackupWindow::showDrive);
    connect(m_tree, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { chooseFolder(m_model->filePath(index)); });
    connect(m_backupButton, &QPushButton::clicked, this, &BackupWindow::backup);
    DefaultButton::install(this, m_backupButton);
    connect(m_importButton, &QPushButton::clicked, this, &BackupWindow::restore);
    connect(cancelButton, &QPushButton::clicked, this, &BackupWindow::cancel);
    connect(m_adjustButton, &QPushButton::clicked, this, &BackupWindow::adjust);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);

    // The tree starts at the program folder. The model reads and sorts the folders on the way there
    // later, each time moving the rows, so the folder is brought back into sight until the user
    // takes the tree elsewhere.
    const QString start = context.state.programFolder;
    // Keeps scrolling the start folder to the centre only while m_followStart holds.
    const auto showStart = [this, start] {
        if (m_followStart)
            m_tree->scrollTo(m_model->index(start), QAbstractItemView::PositionAtCenter);
    };
    m_tree->setCurrentIndex(m_model->index(start));
    showStart();
    // Queued, so the scroll runs after the model's own handling of the signal has returned.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, showStart, Qt::QueuedConnection);
    connect(m_model, &QFileSystemModel::layoutChanged, this, showStart, Qt::QueuedConnection);
    // Pressing in the tree, scrolling it or picking a drive ends the following.
    connect(m_tree, &QTreeView::pressed, this, [this] { m_followStart = false; });
    connect(m_tree->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_followStart = false; });
    connect(m_drives, &QComboBox::activated, this, [this] { m_followStart = false; });
}

BackupWindow::~BackupWindow()
{
    // A copy still running is stopped and waited for: it tidies up what it wrote aside.
    if (m_running)
        m_running->stopAndWait(this);
}

void BackupWindow::showDrive(const QString& root)
{
    const QModelIndex index = m_model->index(root);
    m_tree->setCurrentIndex(index);
    m_tree->expand(index);
    m_tree->scrollTo(index);
}

void BackupWindow::chooseFolder(const QString& folder)
{
    m_path->setText(folder);
}

void BackupWindow::showProgress(qint64 done, qint64 total)
{
    m_progress->setVisible(true);
    // Both counts are clamped to 2^30 so they fit in an int. For example, a total of 3,000,000,000
    // shows as a maximum of 1,073,741,824.
    m_progress->setMaximum(int(std::min<qint64>(total, 1 << 30)));
    m_progress->setValue(int(std::min<qint64>(done, 1 << 30)));
}

void BackupWindow::report(const Outcome& outcome)
{
    m_progress->setVisible(false);
    if (outcome.failed())
        m_context.platform.prompt.error(outcome.message);
    else
        m_context.platform.prompt.information(outcome.message);
}

void BackupWindow::start(const Job& job)
{
    // A second press while a copy runs is ignored.
    if (m_running)
        return;
    auto run = std::make_shared<Run>();
    m_running = run;
    // Cancel stays enabled so a running copy can be stopped.
    for (QPushButton* button : {m_backupButton, m_importButton, m_adjustButton, m_exitButton})
        button->setEnabled(false);
    m_progress->setValue(0);
    m_progress->setVisible(true);
    connect(&run->watcher, &QFutureWatcherBase::finished, this, &BackupWindow::finish);
    // The guard lets a queued progress step do nothing if the window is gone by the time it runs.
    QPointer<BackupWindow> window(this);
    const FolderCopy::Progress progress = [run, window](qint64 done, qint64 total) {
        // done == total marks the last step, which is always posted, so the bar ends full.
        if (!run->pacer.due(done == total))
            return;
        // The worker never touches widgets; each step is queued to run on the window's thread.
        QMetaObject::invokeMethod(
            window.data(),
            [window, done, total] {
                if (window)
                    window->showProgress(done, total);
            },
            Qt::QueuedConnection);
    };
    // The worker's lambda holds run, so the cancel flag stays alive for as long as the worker
    // reads it.
    run->watcher.setFuture(QtConcurrent::run([job, progress, run] { return job(progress, &run->cancel); }));
}

void BackupWindow::finish()
{
    // m_running is cleared before any close(), so closeEvent lets that close go through instead of
    // waiting again.
    const std::shared_ptr<Run> run = std::exchange(m_running, nullptr);
    m_backupButton->setEnabled(m_backupMode);
    m_importButton->setEnabled(!m_backupMode);
    m_adjustButton->setEnabled(true);
    m_exitButton->setEnabled(true);
    const Outcome outcome = run->watcher.result();
    // A close asked for during the copy now happens, with no message shown.
    if (run->closeWhenDone) {
        m_progress->setVisible(false);
        close();
        return;
    }
    report(outcome);
}

void BackupWindow::cancel()
{
    if (m_running)
        m_running->cancel = true;
    else
        m_path->clear();
}

void BackupWindow::closeEvent(QCloseEvent* event)
{
    // The copy stops at its next piece; the window closes once the copy has tidied up.
    if (m_running) {
        m_running->stopThenClose();
        // The close is refused for now; finish closes the window once the worker ends.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void BackupWindow::backup()
{
    // The job captures copies of the backup and the path text, so the worker never reads widgets.
    const LibraryBackup backup(InfoLibrary(m_context.state.programFolder));
    const QString folder = m_path->text();
    start([backup, folder](const FolderCopy::Progress& progress, const std::atomic<bool>* stop) {
        return backup.backup(folder, progress, stop);
    });
}

void BackupWindow::restore()
{
    const LibraryBackup backup(InfoLibrary(m_context.state.programFolder));
    const QString folder = m_path->text();
    start([backup, folder](const FolderCopy::Progress& progress, const std::atomic<bool>* stop) {
        return backup.restore(folder, progress, stop);
    });
}

void BackupWindow::adjust()
{
    // The relocation window opens over this one, sharing the same context.
    m_context.navigator.open(WindowId::Relocation, m_context, this);
}
