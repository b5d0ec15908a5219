/*
 * Groups the year controls a window uses: the history overlay, the ◀ / ▶ buttons that step the
 * year field, the field itself and the "浏览" radio that opens the overlay. The widgets are parented
 * to the window, and the window places them through addFieldTo, browse() and overlay(). Opening
 * emits overlayOpened, refills the overlay from the year history and shows it. Closing hides the
 * overlay, clears the radio, emits overlayClosed and then writes any chosen year into the field.
 */
#include "browse/YearStrip.h"

#include "app/WidgetHelpers.h"
#include "browse/BrowseIndex.h"
#include "browse/YearOverlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

YearStrip::YearStrip(const QString& overlayHeader, const QString& programFolder, QWidget* window)
    : QObject(window), m_programFolder(programFolder)
{
    // Made in the order Tab takes them, as they read: the overlay, ◀, the field, ▶, the radio.
    m_overlay = new YearOverlay(overlayHeader, window);
    m_overlay->hide();
    m_previous = namedButton(QStringLiteral("◀"), "previousYearButton", window);
    m_previous->setFixedWidth(28);
    m_year = new QLineEdit(window);
    m_year->setObjectName(QStringLiteral("yearEdit"));
    m_year->setFixedWidth(70);
    m_next = namedButton(QStringLiteral("▶"), "nextYearButton", window);
    m_next->setFixedWidth(28);
    m_browse = new QRadioButton(QStringLiteral("浏览"), window);
    m_browse->setObjectName(QStringLiteral("browseRadio"));
    // Without auto-exclusion, closeOverlay's setChecked(false) can clear the radio.
    m_browse->setAutoExclusive(false);

    connect(m_previous, &QPushButton::clicked, this,
            [this] { m_year->setText(steppedYear(m_year->text(), -1)); });
    connect(m_next, &QPushButton::clicked, this, [this] { m_year->setText(steppedYear(m_year->text(), 1)); });
    connect(m_browse, &QRadioButton::clicked, this, &YearStrip::openOverlay);
    connect(m_overlay, &YearOverlay::yearChosen, this, &YearStrip::closeOverlay);
    connect(m_overlay, &YearOverlay::returned, this, [this] { closeOverlay({}); });
}

void YearStrip::addFieldTo(QHBoxLayout* row) const
{
    // The label belongs to the field's window, like the other widgets.
    row->addWidget(new QLabel(QStringLiteral("年限或年份 "), m_year->parentWidget()));
    row->addWidget(m_previous);
    row->addWidget(m_year);
    row->addWidget(m_next);
}

void YearStrip::setEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_browse, m_year, m_previous, m_next})
        w->setEnabled(enabled);
}

void YearStrip::openOverlay()
{
    // Emitted before the overlay is shown, so the window hides its list first.
    Q_EMIT overlayOpened();
    // The history is read again each time the overlay opens.
    m_overlay->fill(BrowseIndex::yearHistory(InfoLibrary(m_programFolder)));
    m_overlay->show();
}

void YearStrip::closeOverlay(const QString& chosenYear)
{
    m_overlay->hide();
    m_browse->setChecked(false);
    // Emitted before the year is written, so the list is shown again before the year change
    // reloads it. "返回" passes an empty year, which leaves the field as it was.
    Q_EMIT overlayClosed(!chosenYear.isEmpty());
    if (!chosenYear.isEmpty())
        m_year->setText(chosenYear);
}
