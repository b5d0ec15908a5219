#include "app/ListKeyPicks.h"

#include <QKeyEvent>
#include <QListWidget>

ListKeyPicks::ListKeyPicks(QListWidget* list, Pick pick, MovesPick movesPick)
    : QObject(list), m_list(list), m_pick(std::move(pick)), m_movesPick(std::move(movesPick))
{
    list->installEventFilter(this);
}

ListKeyPicks* ListKeyPicks::install(QListWidget* list, Pick pick, MovesPick movesPick)
{
    return new ListKeyPicks(list, std::move(pick), std::move(movesPick));
}

bool ListKeyPicks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QObject::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Space would otherwise toggle the check-box square, which means nothing in these lists.
        if (QListWidgetItem* current = m_list->currentItem()) {
            // Chosen is highlighted, as after a click.
            m_list->setCurrentItem(current, QItemSelectionModel::ClearAndSelect);
            m_pick(current);
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        break;
    default:
        // A typed letter jumps to an entry; Tab, Esc and the rest go their usual way.
        if (key->text().isEmpty() || !key->text().at(0).isPrint())
            return QObject::eventFilter(watched, event);
        break;
    }
    // The list handles the key first (a direct call does not come back through this filter): only a key
    // that really moved the current entry chooses.
    QListWidgetItem* before = m_list->currentItem();
    static_cast<QObject*>(m_list)->event(event);
    QListWidgetItem* after = m_list->currentItem();
    if (after && after != before && m_movesPick())
        m_pick(after);
    return true;
}
