/*
 * Finds widgets and actions by object name and drives them the way a user would. Reads of list,
 * view and combo items are also provided. A missing or mistyped child ends the run with qFatal,
 * and the message carries the caller's source location, passed in as std::source_location. A
 * disabled action is recorded as a test failure through QTest::qFail, and the call returns false.
 */
#include "support/WidgetProbe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Names the parent in messages by its object name, or by its class name when it has none.
QString describe(const QObject& parent)
{
    return parent.objectName().isEmpty() ? QString::fromLatin1(parent.metaObject()->className())
                                         : parent.objectName();
}

} // namespace

void probe::missingChild(const QObject& parent, const QString& name, const char* type,
                         const std::source_location& where)
{
    // The name is looked up with any type, to tell a child of the wrong class apart from one that
    // does not exist.
    const QObject* other = parent.findChild<QObject*>(name);
    const QString problem =
        other ? QStringLiteral("\"%1\" in %2 is a %3, not a %4")
                    .arg(name, describe(parent), other->metaObject()->className(), QString::fromLatin1(type))
              : QStringLiteral("no %1 named \"%2\" in %3")
                    .arg(QString::fromLatin1(type), name, describe(parent));
    // qFatal stops the whole test program, not just the current test function. The message points
    // at the caller's file and line.
    qFatal("%s:%u: %s", where.file_name(), static_cast<unsigned>(where.line()), qPrintable(problem));
}

QString textOf(const QObject& parent, const QString& name, const std::source_location& where)
{
    // Line edits are tried first, then plain text edits. Anything else must be a label, or the run
    // stops.
    if (auto* edit = parent.findChild<QLineEdit*>(name))
        return edit->text();
    if (auto* box = parent.findChild<QPlainTextEdit*>(name))
        return box->toPlainText();
    return child<QLabel>(parent, name, where)->text();
}

void clickButton(const QObject& parent, const QString& name, const std::source_location& where)
{
    // A real mouse click, so a disabled or hidden button does not emit clicked.
    QTest::mouseClick(child<QAbstractButton>(parent, name, where), Qt::LeftButton);
}

bool triggerAction(const QObject& parent, const QString& name, const std::source_location& where)
{
    QAction* action = child<QAction>(parent, name, where);
    // The failure is recorded against the caller's location, and false is returned, so the caller
    // must stop its test itself.
    if (!action->isEnabled()) {
        QTest::qFail(qPrintable(QStringLiteral("action \"%1\" is disabled").arg(name)), where.file_name(),
                     static_cast<int>(where.line()));
        return false;
    }
    action->trigger();
    return true;
}

void clickRow(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    // The item is scrolled into view first, so its visual rectangle lies inside the viewport and
    // the click lands on it.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

QStringList itemTexts(const QAbstractItemView* view, int column)
{
    QStringList texts;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

void pickRow(QAbstractItemView* view, int row)
{
    // Only the current index is moved, in column 0, with no mouse click.
    view->setCurrentIndex(view->model()->index(row, 0));
}

QStringList itemTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int row = 0; row < combo->count(); ++row)
        texts.append(combo->itemText(row));
    return texts;
}
