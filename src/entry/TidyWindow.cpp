/*
 * Builds a fixed-size dialog that lists the stored years or regions and deletes the chosen one.
 * The radio buttons choose the kind. fill rebuilds the list from the history file under the
 * program folder and records that kind in m_kind for deleteSelected. A deleted value keeps its
 * row, whose text becomes a mark until the list is filled again.
 */
#include "entry/TidyWindow.h"

#include "app/FontScale.h"
#include "app/Navigator.h"
#include "app/SharedState.h"
#include "app/WidgetHelpers.h"
#include "app/WindowFit.h"
#include "entry/EntryLogic.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "platform/Platform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The text a deleted row shows; deleteSelected refuses a row that shows it, so the same row is not
// sent for removal twice.
const QString kDeletedMark = QStringLiteral("×");

} // namespace

TidyWindow::TidyWindow(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Dialog), m_context(context)
{
    setObjectName(QStringLiteral("tidyWindow"));
    setWindowTitle(QStringLiteral("年份地区整理"));
    const auto drawn = [this](int pixels) { return fontscale::scaled(this, pixels); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 16);
    column->setSpacing(0);
    auto* caption = new QLabel(QStringLiteral("如有重复或不需要的可选择删除： "), this);
    caption->setObjectName(QStringLiteral("captionLabel"));
    caption->setMinimumHeight(drawn(24));
    column->addWidget(caption);
    column->addSpacing(4);

    auto* radioRow = new QHBoxLayout;
    radioRow->setSpacing(0);
    m_yearRadio = new QRadioButton(QStringLiteral("年限或年份"), this);
    m_yearRadio->setObjectName(QStringLiteral("yearRadio"));
    m_regionRadio = new QRadioButton(QStringLiteral("地区或范围"), this);
    m_regionRadio->setObjectName(QStringLiteral("regionRadio"));
    for (QRadioButton* radio : {m_yearRadio, m_regionRadio}) {
        fontscale::fixWidth(radio, 150);
        radio->setMinimumHeight(drawn(24));
        radioRow->addWidget(radio);
        radioRow->addSpacing(18);
    }
    radioRow->addStretch(1);
    column->addLayout(radioRow);
    column->addSpacing(6);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("historyList"));
    column->addWidget(m_list, 1);
    column->addSpacing(14);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(10);
    auto* deleteButton = namedButton(QStringLiteral("删除"), "deleteButton", this);
    auto* backButton = namedButton(QStringLiteral("返回"), "backButton", this);
    buttonRow->addSpacing(88);
    for (QPushButton* button : {deleteButton, backButton}) {
        fontscale::fixWidth(button, 80);
        button->setFixedHeight(drawn(32));
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    // The window is sized from 380 by 460 against the usable screen area, then fixed at whatever
    // size that gave, so it cannot be resized.
    windowfit::size(*this, QSize(380, 460), windowfit::usableArea(context.platform.screen));
    setFixedSize(size());

    // Return deletes the chosen value, Esc goes back, wherever the focus is.
    deleteButton->setDefault(true);
    // Return and the keypad's Enter are both bound, each through its own shortcut to the delete
    // button's click.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, deleteButton,
                &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, backButton,
            &QPushButton::click);

    // Year is checked before the toggled handlers are connected, so the first fill happens once,
    // by the explicit call that follows.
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
    // Values are shown decoded, in stored order; deleteSelected encodes the row text back to name
    // the stored value.
    for (const QByteArray& value : history().stored(kind))
        m_list->addItem(gb::decode(value));
}

void TidyWindow::deleteSelected()
{
    QListWidgetItem* item = m_list->currentItem();
    // Nothing happens when there is no current row, when it is not selected, or when it already
    // shows the deleted mark.
    if (!item || !item->isSelected() || item->text() == kDeletedMark)
        return;
    // Only a record the find really found is deleted; a value gone by other means stays listed.
    const entry::HistoryRemoval removal =
        entry::removeHistoryValue(m_context.state.programFolder, m_kind, gb::encode(item->text()));
    // Only a failure is reported; when the removal is neither failed nor ok, the row is left as it
    // was.
    if (removal.failed())
        m_context.platform.prompt.error(removal.message);
    else if (removal.ok())
        item->setText(kDeletedMark);
}
