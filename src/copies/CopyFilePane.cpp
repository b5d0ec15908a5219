/*
 * Builds the folder row, file list and entry list that a copy-file window places in its own
 * layouts. Browsing asks the prompt for a folder, and showFolder lists that folder's files that
 * pass the filter. A clicked file is passed on only by name through fileClicked. listEntries then
 * fills the entry list, and each item keeps its entry's position for position() to read back.
 */
#include "copies/CopyFilePane.h"

#include "library/GbText.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Holds the 1-based entry position; toInt() yields 0 for an item without it.
constexpr int kPositionRole = Qt::UserRole;

} // namespace

CopyFilePane::CopyFilePane(Prompt& prompt, QString pickCaption, FileFilter filter, QWidget* window)
    : QObject(window), m_prompt(prompt), m_pickCaption(std::move(pickCaption)), m_filter(filter)
{
    // The widgets are parented to the window, so the window owns them and lays them out through
    // addPathTo and addListsTo.
    m_pathLabel = new QLabel(window);
    m_pathLabel->setObjectName(QStringLiteral("pathLabel"));
    m_browseButton = new QPushButton(QStringLiteral("浏览"), window);
    m_browseButton->setObjectName(QStringLiteral("browseButton"));
    m_files = new QListWidget(window);
    m_files->setObjectName(QStringLiteral("fileList"));
    m_entryList = new QListWidget(window);
    m_entryList->setObjectName(QStringLiteral("entryList"));

    connect(m_browseButton, &QPushButton::clicked, this, &CopyFilePane::browse);
    connect(m_files, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* item) { Q_EMIT fileClicked(item->text()); });
}

void CopyFilePane::addPathTo(QHBoxLayout* row) const
{
    row->addWidget(m_pathLabel, 1);
    row->addWidget(m_browseButton);
}

void CopyFilePane::addListsTo(QGridLayout* grid, QWidget* third) const
{
    grid->addWidget(m_files, 0, 0);
    grid->addWidget(m_entryList, 0, 1);
    grid->addWidget(third, 0, 2);
    // The file list gets no stretch; the entry list and third pane share extra width 1:2.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
}

void CopyFilePane::browse()
{
    const QString folder = m_prompt.pickFolder(m_pickCaption, m_folder);
    // An empty result means the pick was cancelled, so the current folder and list stay.
    if (!folder.isEmpty())
        showFolder(folder);
}

void CopyFilePane::showFolder(const QString& folder)
{
    m_folder = folder;
    m_pathLabel->setText(folder);
    m_files->clear();
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        if (m_filter(name))
            m_files->addItem(name);
    }
}

CopyEntries CopyFilePane::listEntries(const QString& path, bool checkable)
{
    m_entryList->clear();
    QString problem;
    CopyEntries entries = CopyEntries::read(path, &problem);
    // A reported problem does not stop listing: whatever entries were read are still shown.
    if (!problem.isEmpty())
        m_prompt.information(QFileInfo(path).fileName() + QStringLiteral("：") + problem);
    for (int position = 1; position <= entries.count(); ++position) {
        auto* item = new QListWidgetItem(gb::decode(entries.label(position)), m_entryList);
        if (checkable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        item->setData(kPositionRole, position);
    }
    return entries;
}

int CopyFilePane::position(const QListWidgetItem* item)
{
    return item->data(kPositionRole).toInt();
}
