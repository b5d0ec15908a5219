/*
 * Shared setup for the entry-window tests. EntryFixture builds a temporary library and a TestApp
 * rooted in it that carries the library's installation number. It registers the entry windows with
 * the app's navigator and shows a plain main window for the entry windows to hide and give back.
 * The free helpers find widgets by object name and drive them as a user would: clicking a
 * category's text or its check square, and filling the four card fields.
 */
#pragma once

#include "entry/EntryRegistration.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

// A fresh library, the fakes, the entry windows registered, and a stand-in for the main window.
struct EntryFixture
{
    // Declared before app so the library folder exists when app is built from lib.folder();
    // members are initialised in declaration order.
    TempLibrary lib;
    TestApp app{lib.folder()};
    QWidget mainWindow;

    EntryFixture()
    {
        app.state.installationNumber = lib.installationNumber();
        registerEntryWindows(app.navigator);
        // Shown at the start so each test can check that an entry window hides it and shows it
        // again on leaving.
        mainWindow.show();
    }
};

// Clicks the entry's text (not its check box), as a user highlights a category.
inline void clickEntry(QWidget& window, const QString& entry, const char* list = "categoryList")
{
    auto* view = child<QListWidget>(window, list);
    const QList<QListWidgetItem*> items = view->findItems(entry, Qt::MatchExactly);
    if (items.isEmpty())
        qFatal("no entry %s", qPrintable(entry));
    // Scrolled into view first, because visualItemRect only gives a clickable point for an item
    // inside the viewport.
    view->scrollToItem(items.first());
    QRect rect = view->visualItemRect(items.first());
    // The click lands 10 pixels in from the right edge of the item's rectangle, on the text and
    // away from the check indicator.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 10, rect.center().y()));
}

// Clicks the entry's check-box square, which marks nothing in these windows.
inline void clickEntrySquare(QWidget& window, const QString& entry)
{
    auto* view = child<QListWidget>(window, "categoryList");
    QListWidgetItem* item = view->findItems(entry, Qt::MatchExactly).value(0);
    if (!item)
        qFatal("no entry %s", qPrintable(entry));
    view->scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    // Asks the view's own style where it draws the check indicator for an item with a check box
    // and text in that rectangle, so the click hits the square under any style.
    const QRect square = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, square.center());
}

// Sets title, year, region and content in one call; the year is plain text, so tests can put any
// string there, valid or not.
inline void fill(QWidget& window, const QString& title, const QString& year, const QString& region,
                 const QString& content)
{
    child<QLineEdit>(window, "titleEdit")->setText(title);
    child<QLineEdit>(window, "yearEdit")->setText(year);
    child<QLineEdit>(window, "regionEdit")->setText(region);
    child<QPlainTextEdit>(window, "contentEdit")->setPlainText(content);
}
