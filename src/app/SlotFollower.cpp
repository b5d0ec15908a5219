/*
 * Creates an empty placeholder widget for a layout and makes the follower copy its geometry each
 * time the placeholder moves or is resized. The follower keeps any extra width it has been given.
 */
#include "app/SlotFollower.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

QWidget* SlotFollower::slotFor(QWidget* follower)
{
    auto* slot = new QWidget(follower->parentWidget());
    slot->setAttribute(Qt::WA_TransparentForMouseEvents);
    slot->setMinimumSize(follower->minimumSize());
    // The slot is fixed at the follower's minimum width, at least 1 pixel, so the layout never
    // stretches it. The follower then starts at that width.
    slot->setFixedWidth(std::max(follower->minimumWidth(), 1));
    follower->resize(slot->width(), follower->height());
    // The follower object is parented to the slot, so it is deleted with it.
    new SlotFollower(slot, follower);
    return slot;
}

SlotFollower::SlotFollower(QWidget* slot, QWidget* follower)
    : QObject(slot), m_slot(slot), m_follower(follower)
{
    slot->installEventFilter(this);
}

bool SlotFollower::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_slot && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        follow();
    return QObject::eventFilter(watched, event);
}

void SlotFollower::follow()
{
    const QRect slot = m_slot->geometry();
    // The width is the larger of the two. For example, with a slot 80 wide and a follower widened
    // to 200, the follower stays 200 wide.
    m_follower->setGeometry(slot.x(), slot.y(), std::max(m_follower->width(), slot.width()), slot.height());
}
