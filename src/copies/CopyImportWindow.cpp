#include "copies/CopyImportWindow.h"

#include "app/DefaultButton.h"
#include "app/HeadingLabel.h"
#include "app/SharedState.h"
#include "app/WindowFit.h"
#include "app/WorkerRun.h"
#include "copies/CopyFilePane.h"
#include "copies/CopyImporter.h"
#include "library/CategoryCatalog.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "library/LibrarySetup.h"
#include "platform/Platform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

namespace {

// "n*.txt", matched by name so the folder's names never act as a pattern.
bool isCopyFileName(const QString& name)
{
    return name.startsWith('n') && name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

} // namespace

// What a running import shares with the window: the worker reads the cancel flag and posts its progress.
struct CopyImportWindow::Run : WorkerRun<QList<ImportedEntry>>
{
    QList<int> positions;
    QHash<int, QListWidgetItem*> items; // the entry list is held still while the import runs
};

CopyImportWindow::CopyImportWindow(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context)
{
    setObjectName(QStringLiteral("copyImportWindow"));
    auto* heading = headingLabel(QStringLiteral("副本导入"), "headingLabel", this);
    setWindowTitle(heading->text());

    m_pane =
        new CopyFilePane(context.platform.prompt, QStringLiteral("请选择存放导入副本备存文件的文件夹路径:"),
                         &isCopyFileName, this);
    m_entryList = m_pane->entryList();
    m_preview = new QTextEdit(this);
    m_preview->setObjectName(QStringLiteral("previewEdit"));
    m_preview->setReadOnly(true);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("infoLabel"));
    m_all = new QCheckBox(QStringLiteral("全选"), this);
    m_all->setObjectName(QStringLiteral("allCheck"));
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("progressLabel"));
    QFont large = m_progress->font();
    large.setPointSize(large.pointSize() + 10);
    m_progress->setFont(large);
    // Wide enough for any count from the start, so the row does not shift while an import runs.
    m_progress->setMinimumWidth(QFontMetrics(large).horizontalAdvance(QStringLiteral("000000 - 000000 ")));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    // Its room is kept while it is hidden: a resize of the lists would lay out a long file's entries
    // again, a pause just as the import starts.
    QSizePolicy barPolicy = m_bar->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    m_bar->setSizePolicy(barPolicy);
    m_bar->setVisible(false);
    m_importButton = new QPushButton(QStringLiteral("导入"), this);
    m_importButton->setObjectName(QStringLiteral("importButton"));
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setEnabled(false);
    m_exitButton = new QPushButton(QStringLiteral("退出"), this);
    m_exitButton->setObjectName(QStringLiteral("exitButton"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(label(QStringLiteral("存放副本文件的路径："), this));
    m_pane->addPathTo(pathRow);
    auto* grid = new QGridLayout;
    m_pane->addListsTo(grid, m_preview);
    grid->addWidget(label(QStringLiteral("选择1个文件 ↑"), this), 1, 0);
    grid->addWidget(label(QStringLiteral("选择欲导入的信息标题（可多选） ↑     "), this), 1, 1);
    grid->addWidget(label(QStringLiteral("所选标题的内容 ↑"), this), 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_all);
    bottom->addWidget(m_info, 1);
    bottom->addWidget(m_progress);
    bottom->addWidget(m_importButton);
    bottom->addWidget(m_cancelButton);
    bottom->addWidget(m_exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(pathRow);
    layout->addLayout(grid, 1);
    layout->addWidget(m_bar);
    layout->addLayout(bottom);
    windowfit::size(*this, QSize(820, 520), windowfit::usableArea(m_context.platform.screen));

    connect(m_pane, &CopyFilePane::fileClicked, this, &CopyImportWindow::loadFile);
    connect(m_entryList, &QListWidget::itemClicked, this, &CopyImportWindow::preview);
    connect(m_all, &QCheckBox::toggled, this, &CopyImportWindow::checkAll);
    connect(m_importButton, &QPushButton::clicked, this, &CopyImportWindow::importChecked);
    DefaultButton::install(this, m_importButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &CopyImportWindow::cancel);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);

    m_pane->showFolder(InfoLibrary(context.state.programFolder).programDrive());
}

CopyImportWindow::~CopyImportWindow()
{
    // An import still running takes no further entry and commits those filed; it is waited for.
    if (m_running)
        m_running->stopAndWait(this);
}

void CopyImportWindow::closeEvent(QCloseEvent* event)
{
    // The import stops at its next entry; the window closes once the entries filed are committed.
    if (m_running) {
        m_running->stopThenClose();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void CopyImportWindow::loadFile(const QString& name)
{
    // The entries being filed stay listed until the import ends.
    if (m_running)
        return;
    m_preview->clear();
    m_info->clear();
    m_entries = m_pane->listEntries(QDir(m_pane->folder()).filePath(name), true);
    const QSignalBlocker blocker(m_all);
    m_all->setChecked(false);
}

void CopyImportWindow::preview(const QListWidgetItem* item)
{
    if (!item)
        return;
    const QByteArray entry = m_entries.entry(CopyFilePane::position(item));
    const QList<QByteArray> fields = CopyEntries::fields(entry);
    m_preview->setPlainText(fields.size() > 5 ? gb::decode(gb::fromCrLf(fields.at(5))) : QString());
    const QByteArray line = fields.value(1) + '/' + fields.value(2) + '/' + fields.value(3);
    m_info->setText(CategoryCatalog::isBuiltInKey(fields.value(2))
                        ? gb::decode(line)
                        : QStringLiteral(" 自定义目录：") + gb::decode(line));
}

void CopyImportWindow::checkAll(bool checked)
{
    for (int row = 0; row < m_entryList->count(); ++row)
        m_entryList->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CopyImportWindow::importChecked()
{
    if (m_running || m_entries.isEmpty() || m_entries.entry(1).isEmpty())
        return;
    auto run = std::make_shared<Run>();
    for (int row = 0; row < m_entryList->count(); ++row) {
        QListWidgetItem* item = m_entryList->item(row);
        if (item->checkState() == Qt::Checked) {
            run->positions.append(CopyFilePane::position(item));
            run->items.insert(run->positions.last(), item);
        }
    }
    m_running = run;
    // The entry list stays enabled: greying it lays out every entry again, a pause with a long file.
    // Its checks were read above, and a new file waits (loadFile).
    for (QWidget* w : std::initializer_list<QWidget*>{m_importButton, m_exitButton, m_all})
        w->setEnabled(false);
    m_cancelButton->setEnabled(true);
    m_bar->setRange(0, int(std::max<qsizetype>(run->positions.size(), 1)));
    m_bar->setValue(0);
    m_bar->setVisible(true);
    connect(&run->watcher, &QFutureWatcherBase::finished, this, &CopyImportWindow::finish);

    const CopyImporter importer(m_context.state.programFolder,
                                LibrarySetup::installationNumber(m_context.state.programFolder));
    // The worker holds no share of the run, so the run and its watcher are let go on this thread.
    Run* shared = run.get();
    QPointer<CopyImportWindow> window(this);
    const int total = int(run->positions.size());
    run->watcher.setFuture(QtConcurrent::run([importer, entries = m_entries, shared, window, total] {
        ProgressPacer pacer;
        int done = 0;
        return importer.import(
            entries, shared->positions,
            [&](int position) {
                ++done;
                if (!pacer.due(done == total))
                    return;
                QMetaObject::invokeMethod(
                    window.data(),
                    [window, done, total, position] {
                        if (window)
                            window->showProgress(done, total, position);
                    },
                    Qt::QueuedConnection);
            },
            &shared->cancel);
    }));
}

void CopyImportWindow::cancel()
{
    if (m_running)
        m_running->cancel = true;
}

void CopyImportWindow::showProgress(int done, int total, int position)
{
    if (!m_running)
        return;
    m_bar->setValue(std::min(done, total));
    m_progress->setText(QString::number(m_entryList->count()) + QStringLiteral(" - ") +
                        QString::fromLatin1(CopyEntries::number(position)));
}

void CopyImportWindow::finish()
{
    const std::shared_ptr<Run> run = std::exchange(m_running, nullptr);
    const QList<ImportedEntry> outcomes = run->watcher.result();
    for (QWidget* w : std::initializer_list<QWidget*>{m_importButton, m_exitButton, m_all})
        w->setEnabled(true);
    m_cancelButton->setEnabled(false);
    m_bar->setVisible(false);
    m_progress->clear();
    // The entries the import came to are unchecked; after a cancel the rest stay checked for another go.
    // One repaint for all: a change told per entry would lay the list out again for each.
    {
        const QSignalBlocker quiet(m_entryList->model());
        for (const ImportedEntry& outcome : outcomes) {
            if (QListWidgetItem* item = run->items.value(outcome.position))
                item->setCheckState(Qt::Unchecked);
        }
    }
    m_entryList->viewport()->update();
    {
        const QSignalBlocker blocker(m_all);
        m_all->setChecked(false);
    }
    if (run->closeWhenDone) {
        close();
        return;
    }

    QStringList skipped;
    qsizetype filed = 0;
    for (const ImportedEntry& outcome : outcomes) {
        if (outcome.filed)
            ++filed;
        else
            skipped.append(gb::decode(m_entries.label(outcome.position)) + QStringLiteral("：") +
                           gb::decode(outcome.reason));
    }
    const qsizetype notReached = run->positions.size() - outcomes.size();
    QString text;
    if (notReached > 0)
        text = QStringLiteral("导入已取消：已导入%1条，未导入的%2条仍保持勾选。").arg(filed).arg(notReached);
    if (!skipped.isEmpty()) {
        constexpr int kListed = 20;
        if (!text.isEmpty())
            text += '\n';
        text +=
            QStringLiteral("以下%1条信息未导入：\n").arg(skipped.size()) + skipped.mid(0, kListed).join('\n');
        if (skipped.size() > kListed)
            text += QStringLiteral("\n……");
    }
    if (!text.isEmpty())
        m_context.platform.prompt.information(text);
}
