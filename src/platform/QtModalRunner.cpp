#include "platform/QtModalRunner.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QShortcut>
#include <QWidget>
#include <algorithm>

namespace {

// Ends the loop when the watched window is hidden (closing hides it), but not when it is minimised.
class HideWatcher final : public QObject
{
public:
    explicit HideWatcher(QEventLoop& loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A minimised window sees a spontaneous hide and stays open (the capture board keeps collecting).
        if (event->type() == QEvent::Hide && !event->spontaneous())
            m_loop.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& m_loop;
};

} // namespace

void QtModalRunner::run(QWidget& window)
{
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        dialog->exec();
        return;
    }
    // Esc closes a window as its title bar does, unless the window gives Esc a meaning of its own.
    const QList<QShortcut*> shortcuts = window.findChildren<QShortcut*>();
    const bool ownEscape = std::any_of(shortcuts.begin(), shortcuts.end(), [](const QShortcut* shortcut) {
        return shortcut->key() == QKeySequence(Qt::Key_Escape);
    });
    if (!ownEscape) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
        QObject::connect(escape, &QShortcut::activated, &window, &QWidget::close);
    }
    QPointer<QWidget> guard(&window);
    QEventLoop loop;
    HideWatcher watcher(loop);
    window.installEventFilter(&watcher);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    if (window.isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->hide();
    }
}
