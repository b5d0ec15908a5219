#include "entry/EntryForm.h"

#include "app/ByteLimitValidator.h"
#include "library/GbText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

template <typename T> T* place(QWidget* parent, const char* objectName, const QString& text, QRect geometry)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    if constexpr (!std::is_same_v<T, QListWidget> && !std::is_same_v<T, QPlainTextEdit>)
        widget->setText(text);
    widget->setGeometry(geometry);
    return widget;
}

constexpr int kListTop = 72;
constexpr int kListBottom = EntryForm::kHeight - 128;
constexpr int kContentLeft = 10 + EntryForm::kNarrowList + 10;

} // namespace

EntryForm::EntryForm(bool withHintLine, QWidget* parent) : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    build(withHintLine);
}

void EntryForm::build(bool withHintLine)
{
    const int listHeight = kListBottom - kListTop;
    const int contentWidth = kWidth - 10 - kContentLeft;

    place<QLabel>(this, "numberCaptionLabel", QStringLiteral("编号:"), {10, 12, 40, 24});
    m_numberLabel = place<QLabel>(this, "numberLabel", QStringLiteral("00000000"), {52, 12, 90, 24});
    place<QLabel>(this, "titleCaptionLabel", QStringLiteral("题目："), {kContentLeft, 12, 48, 24});
    m_titleEdit = place<QLineEdit>(this, "titleEdit", {}, {kContentLeft + 50, 12, contentWidth - 50, 26});
    ByteLimitValidator::apply(m_titleEdit, kTitleBytes);

    place<QLabel>(this, "categoryCaptionLabel", QStringLiteral("选择分类↓"), {10, 44, 80, 24});
    m_categoryNameEdit = place<QLineEdit>(this, "categoryNameEdit", {}, {92, 44, 70, 24});
    m_categoryNameEdit->setReadOnly(true);
    ByteLimitValidator::apply(m_categoryNameEdit, 4);
    place<QLabel>(this, "contentCaptionLabel", QStringLiteral("信息内容↓"), {kContentLeft, 44, 100, 24});

    m_categoryList = place<QListWidget>(this, "categoryList", {}, {10, kListTop, kNarrowList, listHeight});
    m_contentEdit =
        place<QPlainTextEdit>(this, "contentEdit", {}, {kContentLeft, kListTop, contentWidth, listHeight});
    m_contentEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the year and the buttons; a card's text has no use for tab characters.
    m_contentEdit->setTabChangesFocus(true);
    m_widthToggle =
        place<QCheckBox>(this, "listWidthToggle", QStringLiteral("→"), {10, kHeight - 120, 48, 22});

    if (withHintLine) {
        m_hintEdit = place<QLineEdit>(this, "hintEdit", QStringLiteral("  提示："),
                                      {kContentLeft, kListBottom + 4, contentWidth, 24});
        m_hintEdit->setReadOnly(true);
    }

    const int row = kHeight - 88;
    place<QLabel>(this, "yearCaptionLabel", QStringLiteral("年限或年份 "), {10, row, 84, 26});
    m_yearDownButton = place<QPushButton>(this, "yearDownButton", QStringLiteral("←"), {94, row, 28, 26});
    m_yearEdit = place<QLineEdit>(this, "yearEdit", {}, {124, row, 62, 26});
    ByteLimitValidator::apply(m_yearEdit, kYearBytes);
    m_yearUpButton = place<QPushButton>(this, "yearUpButton", QStringLiteral("→"), {188, row, 28, 26});
    m_yearBrowseRadio =
        place<QRadioButton>(this, "yearBrowseRadio", QStringLiteral("浏览"), {222, row, 60, 26});
    place<QLabel>(this, "regionCaptionLabel", QStringLiteral("地区或范围"), {296, row, 80, 26});
    m_regionEdit = place<QLineEdit>(this, "regionEdit", {}, {378, row, 110, 26});
    ByteLimitValidator::apply(m_regionEdit, kRegionBytes);
    m_regionBrowseRadio =
        place<QRadioButton>(this, "regionBrowseRadio", QStringLiteral("浏览"), {494, row, 60, 26});
    m_recordCountLabel =
        place<QLabel>(this, "recordCountLabel", QStringLiteral("00000000"), {570, row, 90, 26});

    const int foot = kHeight - 44;
    m_copyCheck = place<QCheckBox>(this, "copyCheck", QStringLiteral("存副本"), {10, foot, 90, 30});
    m_historyBackButton =
        place<QPushButton>(this, "historyBackButton", QStringLiteral("返回"), {516, foot, 80, 30});
    m_saveButton = place<QPushButton>(this, "saveButton", QStringLiteral("存档"), {604, foot, 80, 30});
    m_cancelButton = place<QPushButton>(this, "cancelButton", QStringLiteral("取消"), {688, foot, 80, 30});
    m_exitButton = place<QPushButton>(this, "exitButton", QStringLiteral("退出"), {772, foot, 80, 30});

    m_historyHeader = place<QLabel>(this, "historyHeaderLabel", {}, {10, 44, kWidth - 20, 24});
    m_historyList = place<QListWidget>(this, "historyList", {}, {10, kListTop, kWidth - 20, listHeight});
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
