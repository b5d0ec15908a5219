#include "entry/TidyWindow.h"

#include "app/Navigator.h"
#include "app/SharedState.h"
#include "entry/EntryLogic.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "platform/Platform.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kDeletedMark = QStringLiteral("×");

} // namespace

TidyWindow::TidyWindow(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Dialog), m_context(context)
{
    setObjectName(QStringLiteral("tidyWindow"));
    setWindowTitle(QStringLiteral("年份地区整理"));
    setFixedSize(380, 460);

    auto* caption = new QLabel(QStringLiteral("如有重复或不需要的可选择删除： "), this);
    caption->setObjectName(QStringLiteral("captionLabel"));
    caption->setGeometry(12, 10, 356, 24);
    m_yearRadio = new QRadioButton(QStringLiteral("年限或年份"), this);
    m_yearRadio->setObjectName(QStringLiteral("yearRadio"));
    m_yearRadio->setGeometry(12, 38, 150, 24);
    m_regionRadio = new QRadioButton(QStringLiteral("地区或范围"), this);
    m_regionRadio->setObjectName(QStringLiteral("regionRadio"));
    m_regionRadio->setGeometry(180, 38, 150, 24);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("historyList"));
    m_list->setGeometry(12, 68, 356, 330);
    auto* deleteButton = new QPushButton(QStringLiteral("删除"), this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setGeometry(110, 412, 80, 32);
    auto* backButton = new QPushButton(QStringLiteral("返回"), this);
    backButton->setObjectName(QStringLiteral("backButton"));
    backButton->setGeometry(200, 412, 80, 32);

    m_yearRadio->setChecked(true);
    fill(HistoryLists::Kind::Year);
    connect(m_yearRadio, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            fill(HistoryLists::Kind::Year);
    });
    connect(m_regionRadio, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            fill(HistoryLists::Kind::Region);
    });
    connect(deleteButton, &QPushButton::clicked, this, &TidyWindow::deleteSelected);
    connect(backButton, &QPushButton::clicked, this, &QWidget::close);
}

HistoryLists TidyWindow::history() const
{
    return HistoryLists(InfoLibrary(m_context.state.programFolder).historyPath());
}

void TidyWindow::fill(HistoryLists::Kind kind)
{
    m_kind = kind;
    m_list->clear();
    for (const QByteArray& value : history().stored(kind))
        m_list->addItem(gb::decode(value));
}

void TidyWindow::deleteSelected()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected() || item->text() == kDeletedMark)
        return;
    // Only a record the find really found is deleted; a value gone by other means stays listed.
    const entry::HistoryRemoval removal =
        entry::removeHistoryValue(m_context.state.programFolder, m_kind, gb::encode(item->text()));
    if (!removal.message.isEmpty())
        m_context.platform.prompt.error(gb::decode(removal.message));
    else if (removal.removed)
        item->setText(kDeletedMark);
}
