#include "copies/CopyManagerWindow.h"

#include "copies/CopyFileEditor.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "library/SharedState.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace {

constexpr int kPositionRole = Qt::UserRole;

} // namespace

CopyManagerWindow::CopyManagerWindow(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context)
{
    setObjectName(QStringLiteral("copyManagerWindow"));
    setWindowTitle(QStringLiteral("副本文件管理"));
    m_pathLabel = new QLabel(this);
    m_pathLabel->setObjectName(QStringLiteral("pathLabel"));
    auto* browseButton = new QPushButton(QStringLiteral("浏览"), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("fileList"));
    m_entryList = new QListWidget(this);
    m_entryList->setObjectName(QStringLiteral("entryList"));
    m_content = new QTextEdit(this);
    m_content->setObjectName(QStringLiteral("contentEdit"));
    m_content->setAcceptRichText(false);
    auto* confirmButton = new QPushButton(QStringLiteral("确认修改"), this);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    auto* deleteButton = new QPushButton(QStringLiteral("删除"), this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    auto* exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName(QStringLiteral("exitButton"));
    auto* caption = new QLabel(QStringLiteral("副本管理"), this);
    caption->setObjectName(QStringLiteral("captionLabel"));
    QFont big = caption->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    caption->setFont(big);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pathLabel, 1);
    pathRow->addWidget(browseButton);
    auto* grid = new QGridLayout;
    grid->addWidget(m_files, 0, 0);
    grid->addWidget(m_entryList, 0, 1);
    grid->addWidget(m_content, 0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(caption);
    bottom->addStretch(1);
    bottom->addWidget(confirmButton);
    bottom->addWidget(deleteButton);
    bottom->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral(
            "方法： 1、选择存放副本文件的目录；  2、选中文件和信息标题；  3、修改及确认修改或删除。"),
        this));
    layout->addLayout(pathRow);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
    resize(820, 520);

    connect(browseButton, &QPushButton::clicked, this, &CopyManagerWindow::browse);
    connect(m_files, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* item) { loadFile(item->text()); });
    connect(m_entryList, &QListWidget::itemClicked, this, &CopyManagerWindow::showEntry);
    connect(confirmButton, &QPushButton::clicked, this, &CopyManagerWindow::confirmChange);
    connect(deleteButton, &QPushButton::clicked, this, &CopyManagerWindow::deleteEntry);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);

    showFolder(InfoLibrary(context.state.programFolder).copyFolder());
}

void CopyManagerWindow::browse()
{
    const QString folder =
        m_context.platform.prompt.pickFolder(QStringLiteral("请选择存放副本文件的文件夹路径:"), m_folder);
    if (!folder.isEmpty())
        showFolder(folder);
}

void CopyManagerWindow::showFolder(const QString& folder)
{
    m_folder = folder;
    m_pathLabel->setText(folder);
    m_files->clear();
    m_files->addItems(QDir(folder).entryList(QDir::Files, QDir::Name));
}

void CopyManagerWindow::loadFile(const QString& name)
{
    m_file = QDir(m_folder).filePath(name);
    reload();
}

void CopyManagerWindow::reload()
{
    m_entryList->clear();
    m_key.clear();
    QString problem;
    m_entries = CopyEntries::read(m_file, &problem);
    if (!problem.isEmpty())
        m_context.platform.prompt.information(QFileInfo(m_file).fileName() + QStringLiteral("：") + problem);
    for (int position = 1; position <= m_entries.count(); ++position) {
        auto* item = new QListWidgetItem(gb::decode(m_entries.label(position)), m_entryList);
        item->setData(kPositionRole, position);
    }
}

void CopyManagerWindow::showEntry(const QListWidgetItem* item)
{
    m_content->clear();
    if (!item)
        return;
    const QByteArray entry = m_entries.entry(item->data(kPositionRole).toInt());
    m_key = CopyEntries::key(entry);
    m_content->setPlainText(gb::decode(gb::fromCrLf(CopyEntries::content(entry))));
}

void CopyManagerWindow::confirmChange()
{
    if (m_key.isEmpty() || !CopyFileEditor::isEditable(m_file) || !QFileInfo(m_file).isFile())
        return;
    const QByteArray content = gb::toCrLf(gb::encode(m_content->toPlainText()));
    // "◆" ends an entry: inside the content it would cut the entry in two.
    if (gb::contains(content, QByteArray(gb::kCopyEnd))) {
        m_context.platform.prompt.information(
            QStringLiteral("信息内容中不可含有“◆”字符，请删去后再确认修改。"));
        return;
    }
    const CopyFileEditor::Outcome outcome = CopyFileEditor::modify(m_file, m_key, content);
    if (outcome.ok) {
        m_context.platform.prompt.information(QStringLiteral("已修改。"));
        m_content->clear();
    } else if (!outcome.error.isEmpty()) {
        m_context.platform.prompt.error(QStringLiteral("副本文件未能改写：") + outcome.error);
    }
    reload();
}

void CopyManagerWindow::deleteEntry()
{
    if (!m_context.platform.prompt.confirm(QStringLiteral("提示"), QStringLiteral("请确认删除？")))
        return;
    if (m_key.isEmpty() || !CopyFileEditor::isEditable(m_file) || !QFileInfo(m_file).isFile())
        return;
    const CopyFileEditor::Outcome outcome = CopyFileEditor::remove(m_file, m_key);
    if (outcome.ok)
        m_content->clear();
    else if (!outcome.error.isEmpty())
        m_context.platform.prompt.error(QStringLiteral("副本文件未能改写：") + outcome.error);
    reload();
}
