#include "copies/CopyImportWindow.h"

#include "app/DefaultButton.h"
#include "app/HeadingLabel.h"
#include "copies/CopyFilePane.h"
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
    // The count changes while the import holds the event loop, with no layout pass to widen the label.
    m_progress->setMinimumWidth(QFontMetrics(large).horizontalAdvance(QStringLiteral("000000 - 000000 ")));
    auto* importButton = new QPushButton(QStringLiteral("导入"), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    auto* exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName(QStringLiteral("exitButton"));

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
    bottom->addWidget(importButton);
    bottom->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(pathRow);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
    resize(820, 520);

    connect(m_pane, &CopyFilePane::fileClicked, this, &CopyImportWindow::loadFile);
    connect(m_entryList, &QListWidget::itemClicked, this, &CopyImportWindow::preview);
    connect(m_all, &QCheckBox::toggled, this, &CopyImportWindow::checkAll);
    connect(importButton, &QPushButton::clicked, this, &CopyImportWindow::importChecked);
    DefaultButton::install(this, importButton);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);

    m_pane->showFolder(InfoLibrary(context.state.programFolder).programDrive());
}

void CopyImportWindow::loadFile(const QString& name)
{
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
    if (m_entries.isEmpty() || m_entries.entry(1).isEmpty())
        return;
    QList<int> positions;
    QHash<int, QListWidgetItem*> items;
    for (int row = 0; row < m_entryList->count(); ++row) {
        QListWidgetItem* item = m_entryList->item(row);
        if (item->checkState() == Qt::Checked) {
            positions.append(CopyFilePane::position(item));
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
