/*
 * Shows and enables the search panel's fields for quick search, and returns them to idle on leave,
 * switching the matching menu columns in step. enter and leave set the QuickSearchOn and
 * QuickSearchOff rules and the m_on flag. clear empties the request fields and the first result
 * page, then refills the year with the current one from the clock.
 */
#include "shell/QuickSearchMode.h"

#include "platform/Clock.h"
#include "search/SearchPanel.h"
#include "shell/MenuMap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

QuickSearchMode::QuickSearchMode(SearchPanel& panel, MenuMap& menus, const Clock& clock)
    : m_panel(panel), m_menus(menus), m_clock(clock)
{
}

void QuickSearchMode::putCurrentYear()
{
    // The field gets the clock's current year written as plain digits.
    m_panel.yearEdit()->setText(QString::number(m_clock.today().year()));
}

void QuickSearchMode::enter()
{
    m_menus.apply(MenuMap::Change::QuickSearchOn);
    SearchPanel& c = m_panel;
    for (QWidget* w : std::initializer_list<QWidget*>{
             c.regionEdit(), c.yearEdit(), c.keyword1Edit(), c.keyword2Edit(), c.selectedCategoryEdit(),
             c.yearsCombo(), c.yearBrowseRadio(), c.regionBrowseRadio(), c.searchButton(), c.clearButton(),
             c.closeButton(), c.backButton()}) {
        w->setEnabled(true);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{c.multiModeCheck(), c.resultTabs(), c.categoryList(), c.widenCheck(),
                                         c.progressBar(), c.closeCrossButton()}) {
        w->show();
    }
    putCurrentYear();
    m_on = true;
    // The search starts with a category: the keys go to the list (taking the focus chooses nothing).
    c.categoryList()->setFocus(Qt::OtherFocusReason);
}

void QuickSearchMode::leave()
{
    m_menus.apply(MenuMap::Change::QuickSearchOff);
    SearchPanel& c = m_panel;
    // The years combo is disabled and the multi-mode and widen checks are hidden, while the
    // progress bar is left visible.
    c.yearsCombo()->setEnabled(false);
    c.multiModeCheck()->hide();
    c.widenCheck()->hide();
    // The request is cleared before the fields are disabled.
    clear();
    for (QWidget* w :
         std::initializer_list<QWidget*>{c.regionEdit(), c.yearEdit(), c.keyword1Edit(), c.keyword2Edit()})
        w->setEnabled(false);
    c.resultTabs()->hide();
    c.categoryList()->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{c.clearButton(), c.searchButton(), c.closeButton(),
                                                      c.yearBrowseRadio(), c.regionBrowseRadio()}) {
        w->setEnabled(false);
    }
    c.closeCrossButton()->hide();
    m_on = false;
}

void QuickSearchMode::closeButtonPressed()
{
    // leave already clears the request, and the progress bar is hidden only on this path.
    leave();
    m_panel.progressBar()->hide();
    clear();
}

void QuickSearchMode::clear()
{
    SearchPanel& c = m_panel;
    c.keyword1Edit()->clear();
    c.keyword2Edit()->clear();
    c.selectedCategoryEdit()->clear();
    c.yearEdit()->clear();
    c.regionEdit()->clear();
    // Only the first result page is emptied, and the other pages keep their text.
    c.resultPages().first()->clear();
    // Index -1 leaves the combo and the category list with no current item.
    c.yearsCombo()->setCurrentIndex(-1);
    c.categoryList()->setCurrentRow(-1);
    c.categoryList()->clearSelection();
    // The year field is refilled right after being emptied, so a cleared request still carries the
    // current year.
    putCurrentYear();
}
