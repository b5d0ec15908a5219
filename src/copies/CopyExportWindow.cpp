/*
 * Builds the copy export window. It shows a multi-select list of the .txt files in the library's
 * copy folder, a destination path box with a browse button, and export, delete and exit buttons.
 * Export and delete pass the selected names to CopyExporter and show its outcome through the
 * platform prompt. After each deletion the list is refilled from the folder. An export leaves the
 * list as it is and clears the path box when it succeeds. The copy folder is resolved once, at
 * construction, from the program folder held in the shared state.
 */
#include "copies/CopyExportWindow.h"

#include "app/DefaultButton.h"
#include "app/HeadingLabel.h"
#include "app/SharedState.h"
#include "app/WindowFit.h"
#include "copies/CopyExporter.h"
#include "library/InfoLibrary.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

CopyExportWindow::CopyExportWindow(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context),
      m_copyFolder(InfoLibrary(context.state.programFolder).copyFolder())
{
    setObjectName(QStringLiteral("copyExportWindow"));
    auto* heading = headingLabel(QStringLiteral("导出副本"), "headingLabel", this);
    // The window title reuses the heading's text, so the two always match.
    setWindowTitle(heading->text());

    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("fileList"));
    // Extended selection lets several files be exported or deleted in one action.
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("pathEdit"));
    auto* browseButton = new QPushButton(QStringLiteral("浏览"), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    auto* exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    auto* deleteButton = new QPushButton(QStringLiteral("删除"), this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    auto* exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName(QStringLiteral("exitButton"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browseButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(exportButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("选择欲导出的副本备存文件（可多选）↓"), this));
    layout->addWidget(m_files, 1);
    layout->addWidget(new QLabel(QStringLiteral("存放导出的副本备存文件的路径 ↓"), this));
    layout->addLayout(pathRow);
    layout->addLayout(buttons);
    windowfit::size(*this, QSize(460, 480), windowfit::usableArea(m_context.platform.screen));

    connect(browseButton, &QPushButton::clicked, this, &CopyExportWindow::browse);
    connect(exportButton, &QPushButton::clicked, this, &CopyExportWindow::exportSelected);
    DefaultButton::install(this, exportButton);
    connect(deleteButton, &QPushButton::clicked, this, &CopyExportWindow::deleteSelected);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    // The list is filled here and refilled only after a deletion, so files added to the folder
    // later do not appear until then.
    showStore();
}

void CopyExportWindow::showStore()
{
    m_files->clear();
    // Only regular files whose names end in .txt, in any letter case, are listed, sorted by name.
    for (const QString& name : QDir(m_copyFolder).entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            m_files->addItem(name);
    }
}

QStringList CopyExportWindow::selectedNames() const
{
    QStringList names;
    // Walks the rows in list order, so names come out in list order rather than in the order they
    // were clicked.
    for (int row = 0; row < m_files->count(); ++row) {
        if (m_files->item(row)->isSelected())
            names.append(m_files->item(row)->text());
    }
    return names;
}

void CopyExportWindow::browse()
{
    // The path box text is the starting folder; an empty answer leaves the box unchanged.
    const QString folder = m_context.platform.prompt.pickFolder(
        QStringLiteral("请选择存放导出的副本备存文件的文件夹路径:"), m_path->text());
    if (!folder.isEmpty())
        m_path->setText(folder);
}

void CopyExportWindow::exportSelected()
{
    const QStringList names = selectedNames();
    // With nothing selected the click does nothing and shows no message.
    if (names.isEmpty())
        return;
    Prompt& prompt = m_context.platform.prompt;
    // The text is trimmed first, so a box holding only spaces counts as empty.
    const QString destination = CopyExporter::destinationFolder(m_path->text());
    if (destination.isEmpty()) {
        prompt.information(QStringLiteral("请输入存放导出副本备存文件的路径。"));
        return;
    }
    // The destination must already exist; it is never created here.
    if (!QFileInfo(destination).isDir()) {
        prompt.information(QStringLiteral("存放导出副本备存文件的路径不存在，请重新选择。"));
        return;
    }
    // Each name already present at the destination brings up a confirmation, and declining keeps
    // the existing file.
    const Outcome outcome =
        CopyExporter::exportFiles(m_copyFolder, names, destination, [&prompt](const QString& name) {
            return prompt.confirm(
                QStringLiteral("提示"),
                QStringLiteral("目标目录中已有同名文件“%1”，要用副本备存文件替换它吗？").arg(name));
        }).outcome;
    if (!outcome.ok()) {
        prompt.error(outcome.message);
        return;
    }
    // Reached only when no file failed, whether each file was copied or kept.
    m_path->clear();
    prompt.information(outcome.message);
}

void CopyExportWindow::deleteSelected()
{
    Prompt& prompt = m_context.platform.prompt;
    // Confirmation comes before the selection is read. With nothing selected, deleteFiles gets an
    // empty list and reports success, so no message follows.
    if (!prompt.confirm(QStringLiteral("提示"), QStringLiteral("请确认删除？")))
        return;
    const Outcome outcome = CopyExporter::deleteFiles(m_copyFolder, selectedNames()).outcome;
    // The list is refilled whether or not every deletion succeeded, so it shows what is left in
    // the folder.
    showStore();
    if (!outcome.ok())
        prompt.error(outcome.message);
}
