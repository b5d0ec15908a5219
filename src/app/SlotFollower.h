#pragma once

#include <QObject>

class QWidget;

// Keeps a control that its window widens over its neighbours (a category list that spreads over the
// pages, a box that grows over a caption) on an empty slot that a layout places: the control takes the
// slot's position and height, and the slot's width unless it has been made wider. The control is not in
// the layout itself, so a new layout pass never undoes the widening.
class SlotFollower final : public QObject
{
public:
    // Makes a slot in follower's parent, to be added to a layout; the follower tracks it from then on.
    static QWidget* slotFor(QWidget* follower);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SlotFollower(QWidget* slot, QWidget* follower);
    void follow();

    QWidget* m_slot;
    QWidget* m_follower;
};
