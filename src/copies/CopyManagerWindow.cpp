/*
 * Browses the copy files of a folder, shows one entry's content and rewrites or deletes that entry
 * through CopyFileEditor. Clicking a file stores its full path and rebuilds the entry list through
 * reload(). Clicking an entry remembers its key and whole text. The confirm and delete buttons act
 * only on that remembered entry, then reload the file so the list matches what is now on disk.
 * Because reload() clears the remembered entry, each change needs a fresh click on an entry.
 */
#include "copies/CopyManagerWindow.h"

#include "app/DefaultButton.h"
#include "app/HeadingLabel.h"
#include "app/SharedState.h"
#include "app/WindowFit.h"
#include "copies/CopyFileEditor.h"
#include "copies/CopyFilePane.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

CopyManagerWindow::CopyManagerWindow(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context)
{
    setObjectName(QStringLiteral("copyManagerWindow"));
    setWindowTitle(QStringLiteral("副本文件管理"));
    // The filter accepts every path, so any folder picked in the prompt is listed.
    m_pane = new CopyFilePane(
        context.platform.prompt, QStringLiteral("请选择存放副本文件的文件夹路径:"),
        [](const QString&) { return true; }, this);
    m_entryList = m_pane->entryList();
    m_content = new QTextEdit(this);
    m_content->setObjectName(QStringLiteral("contentEdit"));
    m_content->setAcceptRichText(false);
    // Tab goes on to the buttons; a card's text has no use for tab characters.
    m_content->setTabChangesFocus(true);
    auto* confirmButton = new QPushButton(QStringLiteral("确认修改"), this);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    auto* deleteButton = new QPushButton(QStringLiteral("删除"), this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    auto* exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName(QStringLiteral("exitButton"));
    auto* caption = headingLabel(QStringLiteral("副本管理"), "captionLabel", this);

    auto* pathRow = new QHBoxLayout;
    m_pane->addPathTo(pathRow);
    auto* grid = new QGridLayout;
    m_pane->addListsTo(grid, m_content);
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
    windowfit::size(*this, QSize(820, 520), windowfit::usableArea(m_context.platform.screen));

    connect(m_pane, &CopyFilePane::fileClicked, this, &CopyManagerWindow::loadFile);
    connect(m_entryList, &QListWidget::itemClicked, this, &CopyManagerWindow::showEntry);
    connect(confirmButton, &QPushButton::clicked, this, &CopyManagerWindow::confirmChange);
    DefaultButton::install(this, confirmButton);
    connect(deleteButton, &QPushButton::clicked, this, &CopyManagerWindow::deleteEntry);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);

    // The window opens on the library's copy folder. The user can choose another folder through
    // the pane.
    m_pane->showFolder(InfoLibrary(context.state.programFolder).copyFolder());
}

void CopyManagerWindow::loadFile(const QString& name)
{
    m_file = QDir(m_pane->folder()).filePath(name);
    reload();
}

void CopyManagerWindow::reload()
{
    // Clearing these makes confirm and delete do nothing until an entry from the new listing is
    // clicked. A key from the earlier reading is never used.
    m_key.clear();
    m_entry.clear();
    m_entries = m_pane->listEntries(m_file, false);
}

void CopyManagerWindow::showEntry(const QListWidgetItem* item)
{
    // Clearing first means a null item leaves the box empty and nothing remembered changes.
    m_content->clear();
    if (!item)
        return;
    const QByteArray entry = m_entries.entry(CopyFilePane::position(item));
    // For an entry too short for a key this is empty. deleteEntry then falls back to the whole
    // text.
    m_key = CopyEntries::key(entry);
    m_entry = entry;
    // Entries are stored as GB18030 with CRLF line ends. Line ends are converted first, then the
    // bytes are decoded for editing.
    m_content->setPlainText(gb::decode(gb::fromCrLf(CopyEntries::content(entry))));
}

void CopyManagerWindow::confirmChange()
{
    // A missing keyed entry, a file that is not editable, or a path that is no longer a regular
    // file makes the button do nothing, without a message.
    if (m_key.isEmpty() || !CopyFileEditor::isEditable(m_file) || !QFileInfo(m_file).isFile())
        return;
    // This reverses showEntry: the text is encoded to GB18030, then its line ends are turned back
    // to CRLF.
    const QByteArray content = gb::toCrLf(gb::encode(m_content->toPlainText()));
    const Outcome outcome = CopyFileEditor::modify(m_file, m_key, content).outcome;
    if (outcome.status == Outcome::Status::Refused && !outcome.message.isEmpty()) {
        // The user's text stays in the box to be corrected.
        m_context.platform.prompt.information(outcome.message);
        return;
    }
    // A refusal without a message is neither ok nor failed. It gets no prompt and only reloads.
    if (outcome.ok()) {
        m_context.platform.prompt.information(QStringLiteral("已修改。"));
        m_content->clear();
    } else if (outcome.failed()) {
        m_context.platform.prompt.error(outcome.message);
    }
    // The list is reread after success or failure, so it shows the file as it now is.
    reload();
}

void CopyManagerWindow::deleteEntry()
{
    // This checks m_entry rather than m_key, so an entry without a key can still be deleted.
    if (m_entry.isEmpty() || !CopyFileEditor::isEditable(m_file) || !QFileInfo(m_file).isFile())
        return;
    if (!m_context.platform.prompt.confirm(QStringLiteral("提示"), QStringLiteral("请确认删除？")))
        return;
    // A keyed entry is removed by its key. A keyless one is removed by matching its whole text.
    const Outcome outcome = (m_key.isEmpty() ? CopyFileEditor::removeShortEntry(m_file, m_entry)
                                             : CopyFileEditor::remove(m_file, m_key))
                                .outcome;
    // A cancelled or refused removal clears nothing and shows no message.
    if (outcome.ok())
        m_content->clear();
    else if (outcome.failed())
        m_context.platform.prompt.error(outcome.message);
    reload();
}
