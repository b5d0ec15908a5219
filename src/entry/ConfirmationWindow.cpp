#include "entry/ConfirmationWindow.h"

#include "library/GbText.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

QLabel* label(QWidget* parent, const char* objectName, const QString& text, QRect geometry)
{
    auto* widget = new QLabel(text, parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

ConfirmationWindow::ConfirmationWindow(const PendingCard& card, QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("confirmationWindow"));
    setWindowTitle(QStringLiteral("请查对确认"));
    setFixedSize(860, 552);

    QLabel* heading = label(this, "headingLabel", QStringLiteral("请查对确认"), {14, 8, 200, 44});
    QFont headingFont = heading->font();
    headingFont.setPointSize(headingFont.pointSize() * 2);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    label(this, "categoryLabel", gb::decode(card.categoryName), {230, 18, 120, 26});
    label(this, "yearLabel", gb::decode(card.yearFolder), {360, 18, 120, 26});
    label(this, "regionLabel", gb::decode(card.region), {490, 18, 356, 26});
    QLabel* title =
        label(this, "titleLabel", QStringLiteral(" 题：") + gb::decode(card.title), {14, 56, 832, 28});
    title->setTextFormat(Qt::PlainText);

    auto* content = new QPlainTextEdit(this);
    content->setObjectName(QStringLiteral("contentEdit"));
    content->setGeometry(14, 90, 832, 400);
    content->setPlainText(gb::decode(gb::fromCrLf(card.content)));
    content->setReadOnly(true);
    content->setTabChangesFocus(true);

    QLabel* note = label(
        this, "noteLabel",
        QStringLiteral("注：查对有错请不要在此窗口修改，按“返回”回到录入界面，修改后重按“存档”再回来。"),
        {14, 502, 640, 36});
    note->setWordWrap(true);

    auto* confirmButton = new QPushButton(QStringLiteral("确认"), this);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    confirmButton->setGeometry(676, 504, 80, 32);
    auto* backButton = new QPushButton(QStringLiteral("返回"), this);
    backButton->setObjectName(QStringLiteral("backButton"));
    backButton->setGeometry(766, 504, 80, 32);

    connect(confirmButton, &QPushButton::clicked, this, &QWidget::close);
    connect(backButton, &QPushButton::clicked, this, &ConfirmationWindow::goBack);
    // Return confirms, Esc goes back, wherever the focus is.
    confirmButton->setDefault(true);
    confirmButton->setFocus();
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, confirmButton,
                &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, backButton,
            &QPushButton::click);
}

void ConfirmationWindow::goBack()
{
    m_declined = true;
    close();
}
