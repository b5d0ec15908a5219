#include "entry/EntryForm.h"

#include "app/ByteLimitValidator.h"
#include "app/FontScale.h"
#include "app/SlotFollower.h"
#include "library/GbText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace {

// A control with its objectName, at the height and width drawn for the default font, grown with a larger
// font; a width of 0 leaves the width to the layout.
template <typename T> T* make(QWidget* parent, const char* objectName, const QString& text, QSize drawn)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    if constexpr (!std::is_same_v<T, QListWidget> && !std::is_same_v<T, QPlainTextEdit>)
        widget->setText(text);
    if (drawn.height() > 0)
        widget->setFixedHeight(fontscale::scaled(widget, drawn.height()));
    if (drawn.width() > 0) {
        if constexpr (std::is_same_v<T, QLineEdit>)
            widget->setFixedWidth(fontscale::scaled(widget, drawn.width()));
        else
            fontscale::fixWidth(widget, drawn.width());
    }
    return widget;
}

// Rows that only hold the gap between the rows around them.
void gap(QGridLayout* grid, int row, int pixels)
{
    grid->setRowMinimumHeight(row, pixels);
}

} // namespace

EntryForm::EntryForm(bool withHintLine, QWidget* parent) : QWidget(parent)
{
    build(withHintLine);
    // As drawn for the default font; a larger font makes the window as large as its layout needs.
    const QSize needed = minimumSizeHint().expandedTo(QSize(kWidth, kHeight));
    setFixedSize(needed);
}

void EntryForm::build(bool withHintLine)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 12, 10, 14);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(0);

    // Row 0: the card number over the list, the title over the content.
    auto* numberRow = new QHBoxLayout;
    numberRow->setSpacing(2);
    numberRow->addWidget(make<QLabel>(this, "numberCaptionLabel", QStringLiteral("编号:"), {40, 24}));
    m_numberLabel = make<QLabel>(this, "numberLabel", QStringLiteral("00000000"), {90, 24});
    numberRow->addWidget(m_numberLabel);
    numberRow->addStretch(1);
    grid->addLayout(numberRow, 0, 0, Qt::AlignTop);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(2);
    titleRow->addWidget(make<QLabel>(this, "titleCaptionLabel", QStringLiteral("题目："), {48, 24}), 0,
                        Qt::AlignTop);
    m_titleEdit = make<QLineEdit>(this, "titleEdit", {}, {0, 26});
    ByteLimitValidator::apply(m_titleEdit, kTitleBytes);
    titleRow->addWidget(m_titleEdit, 1);
    grid->addLayout(titleRow, 0, 1);
    gap(grid, 1, 6);

    // Row 2: the category caption and name, the content caption.
    auto* categoryRow = new QHBoxLayout;
    categoryRow->setSpacing(2);
    categoryRow->addWidget(make<QLabel>(this, "categoryCaptionLabel", QStringLiteral("选择分类↓"), {80, 24}));
    m_categoryNameEdit = make<QLineEdit>(this, "categoryNameEdit", {}, {70, 24});
    m_categoryNameEdit->setReadOnly(true);
    ByteLimitValidator::apply(m_categoryNameEdit, fieldrules::kCategoryNameBytes);
    categoryRow->addWidget(m_categoryNameEdit);
    categoryRow->addStretch(1);
    grid->addLayout(categoryRow, 2, 0);
    grid->addWidget(make<QLabel>(this, "contentCaptionLabel", QStringLiteral("信息内容↓"), {100, 24}), 2, 1,
                    Qt::AlignLeft);
    gap(grid, 3, 4);

    // Row 4: the category list (widened over the content on demand) and the content.
    m_categoryList = make<QListWidget>(this, "categoryList", {}, {});
    m_categoryList->setMinimumWidth(
        std::max(fontscale::scaled(m_categoryList, kNarrowList), m_categoryList->sizeHintForColumn(0)));
    grid->addWidget(SlotFollower::slotFor(m_categoryList), 4, 0);
    m_contentEdit = make<QPlainTextEdit>(this, "contentEdit", {}, {});
    m_contentEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the year and the buttons; a card's text has no use for tab characters.
    m_contentEdit->setTabChangesFocus(true);
    grid->addWidget(m_contentEdit, 4, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    gap(grid, 5, 8);

    // Row 6: the list's width toggle; the quick-record window's hint line under the content.
    m_widthToggle = make<QCheckBox>(this, "listWidthToggle", QStringLiteral("→"), {48, 22});
    QSizePolicy keepPlace = m_widthToggle->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_widthToggle->setSizePolicy(keepPlace);
    grid->addWidget(m_widthToggle, 6, 0, Qt::AlignLeft | Qt::AlignTop);
    if (withHintLine) {
        m_hintEdit = make<QLineEdit>(this, "hintEdit", QStringLiteral("  提示："), {0, 24});
        m_hintEdit->setReadOnly(true);
        grid->addWidget(m_hintEdit, 6, 1);
    }
    gap(grid, 7, 10);

    // Row 8: year and region with their steppers and pickers, the record count.
    auto* fields = new QHBoxLayout;
    fields->setSpacing(2);
    fields->addWidget(make<QLabel>(this, "yearCaptionLabel", QStringLiteral("年限或年份 "), {84, 26}));
    m_yearDownButton = make<QPushButton>(this, "yearDownButton", QStringLiteral("←"), {28, 26});
    m_yearEdit = make<QLineEdit>(this, "yearEdit", {}, {62, 26});
    ByteLimitValidator::apply(m_yearEdit, kYearBytes);
    m_yearUpButton = make<QPushButton>(this, "yearUpButton", QStringLiteral("→"), {28, 26});
    m_yearBrowseRadio = make<QRadioButton>(this, "yearBrowseRadio", QStringLiteral("浏览"), {60, 26});
    fields->addWidget(m_yearDownButton);
    fields->addWidget(m_yearEdit);
    fields->addWidget(m_yearUpButton);
    fields->addSpacing(4);
    fields->addWidget(m_yearBrowseRadio);
    fields->addSpacing(12);
    fields->addWidget(make<QLabel>(this, "regionCaptionLabel", QStringLiteral("地区或范围"), {80, 26}));
    m_regionEdit = make<QLineEdit>(this, "regionEdit", {}, {110, 26});
    ByteLimitValidator::apply(m_regionEdit, kRegionBytes);
    m_regionBrowseRadio = make<QRadioButton>(this, "regionBrowseRadio", QStringLiteral("浏览"), {60, 26});
    // Two commands rather than one choice, so Tab stops at each; the window marks the one last used.
    m_yearBrowseRadio->setAutoExclusive(false);
    m_regionBrowseRadio->setAutoExclusive(false);
    fields->addWidget(m_regionEdit);
    fields->addSpacing(4);
    fields->addWidget(m_regionBrowseRadio);
    fields->addSpacing(14);
    m_recordCountLabel = make<QLabel>(this, "recordCountLabel", QStringLiteral("00000000"), {90, 26});
    fields->addWidget(m_recordCountLabel);
    fields->addStretch(1);
    grid->addLayout(fields, 8, 0, 1, 2);
    gap(grid, 9, 18);

    // Row 10: the copy choice; the history overlay's way back and the three commands.
    auto* foot = new QHBoxLayout;
    foot->setSpacing(4);
    m_copyCheck = make<QCheckBox>(this, "copyCheck", QStringLiteral("存副本"), {90, 30});
    m_historyBackButton = make<QPushButton>(this, "historyBackButton", QStringLiteral("返回"), {80, 30});
    m_saveButton = make<QPushButton>(this, "saveButton", QStringLiteral("存档"), {80, 30});
    m_cancelButton = make<QPushButton>(this, "cancelButton", QStringLiteral("取消"), {80, 30});
    m_exitButton = make<QPushButton>(this, "exitButton", QStringLiteral("退出"), {80, 30});
    foot->addWidget(m_copyCheck);
    foot->addStretch(1);
    for (QPushButton* button : {m_historyBackButton, m_saveButton, m_cancelButton, m_exitButton})
        foot->addWidget(button);
    QSizePolicy keepBackPlace = m_historyBackButton->sizePolicy();
    keepBackPlace.setRetainSizeWhenHidden(true);
    m_historyBackButton->setSizePolicy(keepBackPlace);
    grid->addLayout(foot, 10, 0, 1, 2);

    // The overlay of remembered years or regions covers rows 2 and 4 from edge to edge.
    m_historyHeader = make<QLabel>(this, "historyHeaderLabel", {}, {0, 24});
    m_historyList = make<QListWidget>(this, "historyList", {}, {});
    grid->addWidget(m_historyHeader, 2, 0, 1, 2);
    grid->addWidget(m_historyList, 4, 0, 1, 2);
    m_historyHeader->setAutoFillBackground(true); // covers the captions of the row it lies over
    m_historyHeader->hide();
    m_historyList->hide();
    m_historyBackButton->hide();

    connect(m_widthToggle, &QCheckBox::toggled, this, &EntryForm::setWideList);
}

QByteArray EntryForm::contentBytes() const
{
    return gb::toCrLf(gb::encode(m_contentEdit->toPlainText()));
}

void EntryForm::setContentBytes(const QByteArray& content)
{
    m_contentEdit->setPlainText(gb::decode(gb::fromCrLf(content)));
}

void EntryForm::setLeaveButtonsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_saveButton, m_cancelButton, m_exitButton})
        control->setEnabled(enabled);
}

void EntryForm::markBrowseRadio(QRadioButton* used)
{
    m_yearBrowseRadio->setChecked(used == m_yearBrowseRadio);
    m_regionBrowseRadio->setChecked(used == m_regionBrowseRadio);
}

void EntryForm::setWideList(bool wide)
{
    if (m_widthToggle->isChecked() != wide)
        m_widthToggle->setChecked(wide); // comes back here through toggled
    m_yearBrowseRadio->setEnabled(!wide);
    m_regionBrowseRadio->setEnabled(!wide);
    setLeaveButtonsEnabled(!wide);
    m_widthToggle->setText(wide ? QStringLiteral("←") : QStringLiteral("→"));
    m_categoryList->resize(wide ? kWideList : kNarrowList, m_categoryList->height());
    // Widened, the entries flow into as many columns as fit instead of one column in empty space.
    m_categoryList->setWrapping(wide);
    m_categoryList->setSpacing(wide ? 3 : 0);
    if (wide)
        m_categoryList->raise();
}

void EntryForm::showHistoryOverlay(const QString& header)
{
    m_widthToggle->hide();
    m_categoryList->hide();
    m_contentEdit->hide();
    m_historyHeader->setText(header);
    m_historyHeader->show();
    m_historyHeader->raise();
    m_historyList->show();
    m_historyList->raise();
    m_historyBackButton->show();
    setLeaveButtonsEnabled(false);
}

void EntryForm::leaveHistoryOverlay()
{
    m_historyHeader->setAutoFillBackground(true); // covers the captions of the row it lies over
    m_historyHeader->hide();
    m_historyList->hide();
    m_historyBackButton->hide();
    setLeaveButtonsEnabled(true);
    m_categoryList->show();
    m_contentEdit->show();
    m_widthToggle->show();
}

bool EntryForm::historyOverlayShown() const
{
    return !m_historyList->isHidden();
}
