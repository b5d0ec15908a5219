#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <source_location>

class QAbstractItemView;
class QComboBox;
class QListWidget;

// Reading and driving a window's controls by objectName, as a user would reach them. A control that is
// missing or of another type stops the test with a message that names it, never a null pointer.
namespace probe {

[[noreturn]] void missingChild(const QObject& parent, const QString& name, const char* type,
                               const std::source_location& where);

} // namespace probe

template <typename T>
T* child(const QObject& parent, const QString& name,
         const std::source_location& where = std::source_location::current())
{
    T* found = parent.findChild<T*>(name);
    if (!found)
        probe::missingChild(parent, name, T::staticMetaObject.className(), where);
    return found;
}

// The text of a line edit, a plain-text box or a label.
QString textOf(const QObject& parent, const QString& name,
               const std::source_location& where = std::source_location::current());

void clickButton(const QObject& parent, const QString& name,
                 const std::source_location& where = std::source_location::current());

// Triggers the action only when it is enabled; a disabled one fails the test and is left alone.
bool triggerAction(const QObject& parent, const QString& name,
                   const std::source_location& where = std::source_location::current());

// Clicks the middle of a list's row, scrolled into sight first.
void clickRow(QListWidget* list, int row);

QStringList itemTexts(const QListWidget* list);
// The rows of a view's model, in one column.
QStringList itemTexts(const QAbstractItemView* view, int column = 0);
// Makes a view's row current and picked (selected), as a click or an arrow key does.
void pickRow(QAbstractItemView* view, int row);
QStringList itemTexts(const QComboBox* combo);
