#pragma once

#include <QObject>
#include <functional>

class QListWidget;
class QListWidgetItem;

// Lets the keyboard choose in a list as a click does: a key that moves the current entry (arrows, Home,
// End, the page keys, a typed letter) chooses the entry it moves to when moves choose, and Return, Enter
// or Space choose the current entry. Taking the focus chooses nothing, though the list then marks its
// first entry as current: a message box closing must never count as a choice.
class ListKeyPicks final : public QObject
{
    Q_OBJECT
public:
    using Pick = std::function<void(QListWidgetItem*)>;
    using MovesPick = std::function<bool()>;

    static ListKeyPicks* install(
        QListWidget* list, Pick pick, MovesPick movesPick = [] { return true; });

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListKeyPicks(QListWidget* list, Pick pick, MovesPick movesPick);

    QListWidget* m_list;
    Pick m_pick;
    MovesPick m_movesPick;
};
