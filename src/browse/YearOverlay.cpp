#include "browse/YearOverlay.h"

#include "entry/EntryLogic.h"
#include "library/GbText.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

YearOverlay::YearOverlay(const QString& header, QWidget* parent)
    : QWidget(parent), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("yearOverlay"));
    auto* label = new QLabel(header, this);
    label->setObjectName(QStringLiteral("overlayHeaderLabel"));
    m_list->setObjectName(QStringLiteral("yearList"));
    auto* back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("overlayReturnButton"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addWidget(back, 0, Qt::AlignRight);

    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT yearChosen(item->text()); });
    connect(back, &QPushButton::clicked, this, &YearOverlay::returned);
}

void YearOverlay::fill(const QList<QByteArray>& years)
{
    m_list->clear();
    for (const QByteArray& year : years)
        m_list->addItem(gb::decode(year));
}

QString steppedYear(const QString& yearText, int delta)
{
    return QString::fromLatin1(entry::steppedYear(gb::encode(yearText), delta));
}

void selectEdgeItem(QTreeWidget* tree, bool last)
{
    const int count = tree->topLevelItemCount();
    if (count == 0)
        return;
    tree->setCurrentItem(tree->topLevelItem(last ? count - 1 : 0));
    tree->scrollToItem(tree->currentItem());
}
