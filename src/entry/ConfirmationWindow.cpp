/*
 * Builds the dialog that shows a pending card once more before it is filed: category, year folder
 * and region in a heading row, then the title, the read-only content and two buttons. The card's
 * fields arrive as GB bytes and are decoded here. "确认" only closes the window, while "返回" sets the
 * declined flag first, so confirmed() is meant to be read after the window has closed.
 */
#include "entry/ConfirmationWindow.h"

#include "app/FontScale.h"
#include "app/WidgetHelpers.h"
#include "app/WindowFit.h"
#include "library/GbText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <utility>

namespace {

// Creates a label owned by parent with the given text and an objectName taken as Latin-1.
QLabel* label(QWidget* parent, const char* objectName, const QString& text)
{
    auto* widget = new QLabel(text, parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

} // namespace

ConfirmationWindow::ConfirmationWindow(const PendingCard& card, const QRect& usableArea, QWidget* parent)
    : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("confirmationWindow"));
    setWindowTitle(QStringLiteral("请查对确认"));
    // Sizes as drawn for the default font, grown with a larger one.
    const auto drawn = [this](int pixels) { return fontscale::scaled(this, pixels); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 8, 14, 14);
    column->setSpacing(0);

    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(0);
    QLabel* heading = label(this, "headingLabel", QStringLiteral("请查对确认"));
    QFont headingFont = heading->font();
    headingFont.setPointSize(headingFont.pointSize() * 2);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setMinimumSize(drawn(200), drawn(44));
    headingRow->addWidget(heading);
    headingRow->addSpacing(16);
    // The category name and the year folder each get the same minimum size and a 10-pixel gap
    // after them; the pairs hold pointers into card, which outlives the loop.
    for (const auto& [name, value] :
         {std::pair{"categoryLabel", &card.categoryName}, std::pair{"yearLabel", &card.yearFolder}}) {
        QLabel* field = label(this, name, gb::decode(*value));
        field->setMinimumSize(drawn(120), drawn(26));
        headingRow->addWidget(field);
        headingRow->addSpacing(10);
    }
    QLabel* region = label(this, "regionLabel", gb::decode(card.region));
    region->setMinimumHeight(drawn(26));
    // Stretch factor 1 gives the region whatever width the row has left.
    headingRow->addWidget(region, 1);
    column->addLayout(headingRow);
    column->addSpacing(4);

    QLabel* title = label(this, "titleLabel", QStringLiteral(" 题：") + gb::decode(card.title));
    // Plain text keeps a title that looks like markup from being rendered as rich text by QLabel.
    title->setTextFormat(Qt::PlainText);
    title->setMinimumHeight(drawn(28));
    column->addWidget(title);
    column->addSpacing(6);

    auto* content = new QPlainTextEdit(this);
    content->setObjectName(QStringLiteral("contentEdit"));
    // CR LF pairs are turned back into single line breaks before decoding, so the box shows one
    // break per stored line end.
    content->setPlainText(gb::decode(gb::fromCrLf(card.content)));
    content->setReadOnly(true);
    content->setTabChangesFocus(true);
    column->addWidget(content, 1);
    column->addSpacing(12);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(10);
    QLabel* note = label(
        this, "noteLabel",
        QStringLiteral("注：查对有错请不要在此窗口修改，按“返回”回到录入界面，修改后重按“存档”再回来。"));
    note->setWordWrap(true);
    note->setMinimumHeight(drawn(36));
    buttonRow->addWidget(note, 1, Qt::AlignTop);
    buttonRow->addSpacing(2);
    auto* confirmButton = namedButton(QStringLiteral("确认"), "confirmButton", this);
    auto* backButton = namedButton(QStringLiteral("返回"), "backButton", this);
    for (QPushButton* button : {confirmButton, backButton}) {
        fontscale::fixWidth(button, 80);
        button->setFixedHeight(drawn(32));
        buttonRow->addWidget(button, 0, Qt::AlignVCenter);
    }
    column->addLayout(buttonRow);

    // Confirming closes without touching m_declined, so it answers the same as closing the window
    // by its frame.
    connect(confirmButton, &QPushButton::clicked, this, &QWidget::close);
    connect(backButton, &QPushButton::clicked, this, &ConfirmationWindow::goBack);
    // Return confirms, Esc goes back, wherever the focus is.
    confirmButton->setDefault(true);
    confirmButton->setFocus();
    // Window-wide shortcuts: Return and keypad Enter click the confirm button and Esc clicks the
    // back button, so each key runs the same slot as its button.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, confirmButton,
                &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, backButton,
            &QPushButton::click);

    // Fixed at its size, as drawn or as the larger font needs, and never beyond the usable area.
    windowfit::size(*this, QSize(860, 552), usableArea);
    // Freezing the fitted size keeps the window from being resized.
    setFixedSize(size());
}

void ConfirmationWindow::goBack()
{
    // Set before close(), so confirmed() already reads false when the modal run returns.
    m_declined = true;
    close();
}
