/*
 * Lets the user pick one year folder under the index root at a time and rewrite its stored card
 * paths. The tree shows only folders beneath the index root; a double-click passes the clicked
 * path to chooseFolder, which keeps the year folder in m_yearFolder and colours the square. adjust
 * runs the relocation for that folder, logs its name in the done list, colours the square by the
 * outcome and clears the choice, so each adjustment needs a fresh double-click.
 */
#include "backup/RelocationWindow.h"

#include "app/DefaultButton.h"
#include "app/SharedState.h"
#include "app/WindowFit.h"
#include "backup/Relocation.h"
#include "library/GbText.h"
#include "platform/Platform.h"

#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

RelocationWindow::RelocationWindow(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context)
{
    setObjectName(QStringLiteral("relocationWindow"));
    setWindowTitle(QStringLiteral("对改动过安装目录盘符的数据进行存放地址调整"));
    const InfoLibrary library(context.state.programFolder);

    m_model = new QFileSystemModel(this);
    // Folders only, so the tree never lists the .edb files themselves.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("folderTree"));
    m_tree->setModel(m_model);
    // setRootPath starts the model on the index root, and the index it returns makes that folder
    // the top of the tree.
    m_tree->setRootIndex(m_model->setRootPath(library.indexRoot()));
    // Only the name column is kept; the model's other columns are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setHeaderHidden(true);
    m_square = new QFrame(this);
    m_square->setObjectName(QStringLiteral("statusSquare"));
    m_square->setFrameShape(QFrame::Box);
    m_square->setFixedSize(40, 40);
    // Without autoFillBackground the frame would not paint its palette's Window colour, which
    // colourSquare sets and squareColour reads back.
    m_square->setAutoFillBackground(true);
    m_done = new QPlainTextEdit(this);
    m_done->setObjectName(QStringLiteral("doneList"));
    m_done->setReadOnly(true);
    auto* note = new QLabel(
        QStringLiteral(" 方法：             "
                       "在左边依次双击索引数据目录下的各子目录，每次双击上面的方块会变成黄色，按下调整后方块"
                       "变成紫色表示这一目录的调整已结束，使全部目录都轮换调整一遍至完成。"),
        this);
    note->setWordWrap(true);
    auto* adjustButton = new QPushButton(QStringLiteral("调整"), this);
    adjustButton->setObjectName(QStringLiteral("adjustButton"));
    auto* backButton = new QPushButton(QStringLiteral("返回"), this);
    backButton->setObjectName(QStringLiteral("backButton"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选择目录（双击） ↓"), this), 0, 0);
    layout->addWidget(m_tree, 1, 0, 4, 1);
    layout->addWidget(m_square, 1, 1, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("已选过 ↓"), this), 2, 1);
    layout->addWidget(m_done, 3, 1);
    layout->addWidget(note, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(adjustButton);
    buttons->addWidget(backButton);
    layout->addLayout(buttons, 5, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    windowfit::size(*this, QSize(560, 420), windowfit::usableArea(m_context.platform.screen));

    connect(m_tree, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { chooseFolder(m_model->filePath(index)); });
    connect(adjustButton, &QPushButton::clicked, this, &RelocationWindow::adjust);
    DefaultButton::install(this, adjustButton);
    connect(backButton, &QPushButton::clicked, this, &QWidget::close);
}

QColor RelocationWindow::chosenColour()
{
    return QColor(255, 255, 0);
}

QColor RelocationWindow::adjustedColour()
{
    return QColor(128, 128, 255);
}

QColor RelocationWindow::squareColour() const
{
    return m_square->palette().color(QPalette::Window);
}

void RelocationWindow::colourSquare(const std::optional<QColor>& colour)
{
    // Starting from the window's palette means that passing no colour returns the square to the
    // window's own background instead of keeping the last colour.
    QPalette palette = this->palette();
    if (colour)
        palette.setColor(QPalette::Window, *colour);
    m_square->setPalette(palette);
}

void RelocationWindow::chooseFolder(const QString& folder)
{
    // Every double-click replaces the choice: a folder that is not directly under the index root
    // clears it and resets the square.
    m_yearFolder = Relocation::yearFolderOf(InfoLibrary(m_context.state.programFolder), folder);
    colourSquare(m_yearFolder ? std::optional<QColor>(chosenColour()) : std::nullopt);
}

void RelocationWindow::adjust()
{
    if (!m_yearFolder) {
        m_context.platform.prompt.information(
            QStringLiteral("选错了或没有双击，选中项必须为索引数据下的子目录。"));
        return;
    }
    // Copied out because m_yearFolder is reset below.
    const QByteArray yearFolder = *m_yearFolder;
    // The name is logged before the relocation runs, so a folder whose adjustment failed is listed
    // as well.
    m_done->appendPlainText(QStringLiteral(" ") + gb::decode(yearFolder));
    const InfoLibrary library(m_context.state.programFolder);
    const Outcome outcome = Relocation::relocateYearFolder(library, yearFolder).outcome;
    if (!outcome.ok()) {
        m_context.platform.prompt.error(outcome.message);
        // On failure the square goes back to the plain background, so the adjusted colour shows
        // only after every database succeeded.
        colourSquare(std::nullopt);
    } else {
        colourSquare(adjustedColour());
    }
    // Back to 索引数据; the next year folder must be chosen anew.
    m_yearFolder.reset();
    // The selection is cleared and the tree collapsed, leaving the user at the index root to
    // choose the next folder.
    m_tree->setCurrentIndex(QModelIndex());
    m_tree->collapseAll();
}
