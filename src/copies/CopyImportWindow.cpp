#include "copies/CopyImportWindow.h"

#include "copies/CopyImporter.h"
#include "library/CategoryCatalog.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "library/LibrarySetup.h"
#include "library/SharedState.h"
#include "platform/Platform.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace {

constexpr int kPositionRole = Qt::UserRole;

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

} // namespace

CopyImportWindow::CopyImportWindow(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context)
{
    setObjectName(QStringLiteral("copyImportWindow"));
    auto* heading = new QLabel(QStringLiteral("副本导入"), this);
    heading->setObjectName(QStringLiteral("headingLabel"));
    setWindowTitle(heading->text());
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    heading->setFont(big);

    m_pathLabel = new QLabel(this);
    m_pathLabel->setObjectName(QStringLiteral("pathLabel"));
    auto* browseButton = new QPushButton(QStringLiteral("浏览"), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("fileList"));
    m_entryList = new QListWidget(this);
    m_entryList->setObjectName(QStringLiteral("entryList"));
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
    auto* importButton = new QPushButton(QStringLiteral("导入"), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    auto* exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName(QStringLiteral("exitButton"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(label(QStringLiteral("存放副本文件的路径："), this));
    pathRow->addWidget(m_pathLabel, 1);
    pathRow->addWidget(browseButton);
    auto* grid = new QGridLayout;
    grid->addWidget(m_files, 0, 0);
    grid->addWidget(m_entryList, 0, 1);
    grid->addWidget(m_preview, 0, 2);
    grid->addWidget(label(QStringLiteral("选择1个文件 ↑"), this), 1, 0);
    grid->addWidget(label(QStringLiteral("选择欲导入的信息标题（可多选） ↑     "), this), 1, 1);
    grid->addWidget(label(QStringLiteral("所选标题的内容 ↑"), this), 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_all);
    bottom->addWidget(m_info, 1);
    bottom->addWidget(m_progress);
    bottom->addWidget(importButton);
    bottom->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(pathRow);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
    resize(820, 520);

    connect(browseButton, &QPushButton::clicked, this, &CopyImportWindow::browse);
    connect(m_files, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* item) { loadFile(item->text()); });
    connect(m_entryList, &QListWidget::itemClicked, this, &CopyImportWindow::preview);
    connect(m_all, &QCheckBox::toggled, this, &CopyImportWindow::checkAll);
    connect(importButton, &QPushButton::clicked, this, &CopyImportWindow::importChecked);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);

    showFolder(InfoLibrary(context.state.programFolder).programDrive());
}

void CopyImportWindow::browse()
{
    const QString folder = m_context.platform.prompt.pickFolder(
        QStringLiteral("请选择存放导入副本备存文件的文件夹路径:"), m_folder);
    if (!folder.isEmpty())
        showFolder(folder);
}

void CopyImportWindow::showFolder(const QString& folder)
{
    m_folder = folder;
    m_pathLabel->setText(folder);
    m_files->clear();
    // "n*.txt", matched by name so the folder's names never act as a pattern.
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        if (name.startsWith('n') && name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            m_files->addItem(name);
    }
}

void CopyImportWindow::loadFile(const QString& name)
{
    m_entryList->clear();
    m_preview->clear();
    m_info->clear();
    QString problem;
    m_entries = CopyEntries::read(QDir(m_folder).filePath(name), &problem);
    if (!problem.isEmpty())
        m_context.platform.prompt.information(name + QStringLiteral("：") + problem);
    for (int position = 1; position <= m_entries.count(); ++position) {
        auto* item = new QListWidgetItem(gb::decode(m_entries.label(position)), m_entryList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(kPositionRole, position);
    }
    const QSignalBlocker blocker(m_all);
    m_all->setChecked(false);
}

void CopyImportWindow::preview(const QListWidgetItem* item)
{
    if (!item)
        return;
    const QByteArray entry = m_entries.entry(item->data(kPositionRole).toInt());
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
    if (m_entries.isEmpty() || m_entries.entry(1).isEmpty())
        return;
    QList<int> positions;
    QHash<int, QListWidgetItem*> items;
    for (int row = 0; row < m_entryList->count(); ++row) {
        QListWidgetItem* item = m_entryList->item(row);
        if (item->checkState() == Qt::Checked) {
            positions.append(item->data(kPositionRole).toInt());
            items.insert(positions.last(), item);
        }
    }
    const QString count = QString::number(m_entryList->count());
    const CopyImporter importer(m_context.state.programFolder,
                                LibrarySetup::installationNumber(m_context.state.programFolder));
    QElapsedTimer shown;
    const QList<ImportedEntry> outcomes = importer.import(m_entries, positions, [&](int position) {
        if (QListWidgetItem* item = items.value(position))
            item->setCheckState(Qt::Unchecked);
        // Painting costs more than filing an entry: a few times a second is enough to watch.
        if (!shown.isValid() || shown.elapsed() > 100) {
            m_progress->setText(count + QStringLiteral(" - ") +
                                QString::fromLatin1(CopyEntries::number(position)));
            m_progress->repaint();
            shown.start();
        }
    });
    m_progress->clear();
    const QSignalBlocker blocker(m_all);
    m_all->setChecked(false);

    QStringList skipped;
    for (const ImportedEntry& outcome : outcomes) {
        if (!outcome.filed)
            skipped.append(gb::decode(m_entries.label(outcome.position)) + QStringLiteral("：") +
                           gb::decode(outcome.reason));
    }
    if (skipped.isEmpty())
        return;
    constexpr int kListed = 20;
    QString text =
        QStringLiteral("以下%1条信息未导入：\n").arg(skipped.size()) + skipped.mid(0, kListed).join('\n');
    if (skipped.size() > kListed)
        text += QStringLiteral("\n……");
    m_context.platform.prompt.information(text);
}
