#include "app/DefaultButton.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

DefaultButton::DefaultButton(QWidget* window, QPushButton* button)
    : QObject(window), m_window(window), m_button(button)
{
    // Drawn as the default, so the user sees what Return will do.
    button->setDefault(true);
    window->installEventFilter(this);
}

DefaultButton* DefaultButton::install(QWidget* window, QPushButton* button)
{
    return new DefaultButton(window, button);
}

bool DefaultButton::eventFilter(QObject* watched, QEvent* event)
{
    // Only a key the focused control passed on reaches the window itself.
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    auto* focused = qobject_cast<QPushButton*>(m_window->focusWidget());
    QPushButton* target = focused && focused->window() == m_window ? focused : m_button.data();
    if (target && target->isVisible() && target->isEnabled())
        target->click();
    return true;
}
