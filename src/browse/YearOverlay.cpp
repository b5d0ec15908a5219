/*
 * Holds the year history widget: a header label, the remembered years decoded from their stored
 * bytes, and a return button. Clicking a year emits yearChosen with its text, and the button emits
 * returned. The free helpers step the year box's value through fieldrules, build the
 * single-selection title table with fixed row heights, and move the current row to either end of a
 * view.
 */
#include "browse/YearOverlay.h"

#include "library/FieldRules.h"
#include "library/GbText.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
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
    // The list is replaced, not added to.
    m_list->clear();
    for (const QByteArray& year : years)
        m_list->addItem(gb::decode(year));
}

QString steppedYear(const QString& yearText, int delta)
{
    // The stepped value comes back as bytes and is read as Latin-1, which covers digits and a sign
    // such as "-1".
    return QString::fromLatin1(fieldrules::steppedYear(gb::encode(yearText), delta));
}

QTableView* titleView(QAbstractItemModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QStringLiteral("titleTree"));
    view->setModel(model);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control instead of walking its cells.
    view->setTabKeyNavigation(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    // Every row the same height, so the view never measures rows it does not show.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are one line of text plus 4 pixels.
    rows->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setHighlightSections(false);
    // In one-column mode the single column fills the width.
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return view;
}

void selectEdgeItem(QAbstractItemView* view, bool last)
{
    const int count = view->model()->rowCount();
    // With no rows there is nothing to select, which also keeps index(-1, 0) from being asked for.
    if (count == 0)
        return;
    view->setCurrentIndex(view->model()->index(last ? count - 1 : 0, 0));
    view->scrollTo(view->currentIndex());
}
