/*
 * Walks the program's windows at random as a user would, in episodes: each opens one window from a
 * main-window menu action, takes steps chosen on whatever window is on top (sometimes following a
 * short plan), then closes everything and checks that the main window comes back. After each step
 * it checks what the windows show against what was done: history picks, highlighted categories,
 * copied result pages, confirmation cards, and message boxes that return or repeat. It also checks
 * that library files change only after an action that asks to write, optionally running an outside
 * check program. Steps follow a chain of single-shot timers through tick, so the walk goes on
 * inside modal windows' own event loops, while a 100 ms timer and a detached thread end the run if
 * steps or the event loop stop. Each episode's actions are kept as Action lines so a failing one
 * can be replayed through WalkSettings, and results sit in globals read through static accessors.
 */
#include "Explorer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// How long a step is given to settle before the next: a person's quickest second action.
constexpr int kStepMs = 40;
// How long the end of an episode waits for what its last step sets off.
constexpr int kSettleMs = 400;
// The program must answer within this, even on a loaded machine.
constexpr qint64 kAnswerMs = 30000;
// A walk that takes no step for this long is caught in a window nobody can leave (a message box opened
// while the episode's windows close, say): the program has stopped answering the user, though its event
// loop still runs.
constexpr qint64 kStallMs = 45000;
// After a stall is reported the windows are given this long to unwind before the process ends anyway.
constexpr qint64 kUnwindMs = 15000;

// The first failure's reason; fail keeps only the first, so any later reason is dropped.
QString g_failure;
// The actions of the episode that failed, in order, ready to be replayed.
QList<Action> g_failingEpisode;
int g_steps = 0;
// Set only when every episode ran to its end without a failure.
bool g_walked = false;
// Names of the windows seen shown, each once, in the order first seen; printed when the walk ends.
QStringList g_windows;
// The atomics are read by the detached checking thread while the event loop writes them. This one
// holds the last time the event loop ran.
std::atomic<qint64> g_lastAnswer{0};
std::atomic<bool> g_watchdogPaused{false};
// Refreshed at each step and while windows are being closed; the ping compares it with kStallMs.
std::atomic<qint64> g_lastStep{0};
// Zero until stalled reports; from then on the thread allows kUnwindMs before ending the process.
std::atomic<qint64> g_stalledAt{0};

// Wall-clock milliseconds, the one time base that both the event loop and the checking thread
// compare against.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The menu items that reach out of the sandbox: another program, a document opened by the desktop.
const QSet<QString> kNeverTriggered = {QStringLiteral("siblingToolAction"), QStringLiteral("exitAction")};
// Controls whose use reaches beyond the sandbox: the backup window's folder tree browses the whole
// disk (the walk types sandbox paths instead), "运行文档" hands a path to the desktop.
bool neverTouched(const QWidget* control)
{
    if (control->objectName() == QLatin1String("folderTree") ||
        control->objectName() == QLatin1String("driveCombo"))
        return true;
    // Other buttons are judged only by their caption; any other control may be used.
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text().contains(QStringLiteral("运行文档"));
    return false;
}

// Words of actions that write to the library: after one of them the disk may change.
bool asksToWrite(const QString& caption)
{
    // Words match as substrings anywhere in the caption, so a caption such as "删除记录" counts
    // through "删" alone. A loose match only widens the moments when the disk may change.
    static const QStringList words = {"存",   "确认", "删",   "改",   "导入", "导出", "备份", "添加", "加一",
                                      "增加", "更名", "整理", "确定", "清除", "更新", "调整", "记事", "创建"};
    for (const QString& word : words) {
        if (caption.contains(word))
            return true;
    }
    return false;
}

// Texts typed or pasted into edits: numbers, near-years, empty and blank text, path-like and
// format-like strings, tabs and newlines, characters outside the basic plane, and a 300-character
// run of one character. "甲乙" appears twice, so someText picks it twice as often.
const QStringList kHostile = {
    QStringLiteral("12"),        QStringLiteral(""),           QStringLiteral("-1"),
    QStringLiteral("近"),        QStringLiteral("近代"),       QStringLiteral("2001"),
    QStringLiteral("2002"),      QStringLiteral("北京"),       QStringLiteral("Tianjin"),
    QStringLiteral("tianjin"),   QStringLiteral("甲乙"),       QStringLiteral("甲乙"),
    QStringLiteral("政治"),      QStringLiteral("../../x"),    QStringLiteral("◆"),
    QStringLiteral("¨"),         QStringLiteral("〃"),         QStringLiteral("&&%1%s"),
    QStringLiteral("a\tb"),      QStringLiteral("行一\n行二"), QStringLiteral("😀"),
    QStringLiteral("𠀀"),        QStringLiteral(" "),          QStringLiteral("集萃星舟"),
    QString(300, QChar(0x7532)), QStringLiteral("2006，2007"), QStringLiteral("\\\\?\\C:\\"),
};

} // namespace

// Kind is written as is and must hold no space; the other three fields are percent-encoded so that
// spaces, tabs and newlines in them cannot split the line. Example: {"type", "entryWindow",
// "yearEdit", "a b"} gives "type entryWindow yearEdit a%20b". Empty fields leave doubled spaces,
// which parse splits back into empty parts.
QString Action::line() const
{
    const auto enc = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    return kind + ' ' + enc(window) + ' ' + enc(target) + ' ' + enc(arg);
}

// Splitting keeps empty parts, so each field stays at its position; a line with fewer than four
// parts yields empty strings for the missing fields.
Action Action::parse(const QString& line)
{
    const QStringList parts = line.split(' ');
    const auto dec = [&parts](int i) {
        return i < parts.size() ? QUrl::fromPercentEncoding(parts[i].toLatin1()) : QString();
    };
    return {parts.value(0), dec(1), dec(2), dec(3)};
}

// Parented to the application, so it lives as long as the event loop. The generator is seeded from
// the settings, so one seed repeats the same choices as long as the program shows the same
// windows.
Explorer::Explorer(WalkSettings settings)
    : QObject(qApp), m_settings(std::move(settings)), m_random(quint32(m_settings.seed))
{
    // An application-wide filter sees every object's events, which eventFilter uses for its focus
    // and show checks.
    qApp->installEventFilter(this);
    g_lastAnswer = nowMs();
    g_lastStep = nowMs();
    // The program answers when its event loop runs, nested loops of message boxes included.
    auto* ping = new QTimer(this);
    // Each timeout proves the event loop is running, nested loops included, so it refreshes
    // g_lastAnswer. A loop that runs but takes no step for kStallMs is reported as a stall.
    connect(ping, &QTimer::timeout, this, [this] {
        g_lastAnswer = nowMs();
        if (!m_finished && !g_watchdogPaused && nowMs() - g_lastStep > kStallMs)
            stalled();
    });
    ping->start(100);
    // This thread runs apart from the event loop, so it can end the process when the loop is
    // blocked and no timer fires. _Exit skips all cleanup, which is why stdout is flushed first.
    // The thread checks every half second and is never joined.
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (!g_watchdogPaused && nowMs() - g_lastAnswer > kAnswerMs) {
                std::fprintf(stdout, "FAIL: the program did not answer for %lld ms\n", kAnswerMs);
                std::fflush(stdout);
                std::_Exit(3);
            }
            // The verdict is out but a window still holds the program: end it, the failure stands.
            if (!g_watchdogPaused && g_stalledAt > 0 && nowMs() - g_stalledAt > kUnwindMs)
                std::_Exit(3);
        }
    }).detach();
    // In a replay the episode count is the number of recorded episodes, whatever the setting says.
    if (!m_settings.replay.isEmpty())
        m_settings.episodes = int(m_settings.replay.size());
    // The first tick comes half a second after construction, once the event loop runs.
    QTimer::singleShot(500, this, &Explorer::tick);
}

// These static accessors read the globals, so they still answer once the walk has finished.
QString Explorer::failure()
{
    return g_failure;
}
QList<Action> Explorer::failingEpisode()
{
    return g_failingEpisode;
}
bool Explorer::walked()
{
    return g_walked;
}
int Explorer::stepsTaken()
{
    return g_steps;
}
QStringList Explorer::windowsReached()
{
    return g_windows;
}
// Sets the flag that both the ping's stall check and the thread's checks skip on.
void Explorer::stopWatching()
{
    g_watchdogPaused = true;
}

// Reports what holds the program: the top window's name and, for a message box, its text.
void Explorer::stalled()
{
    QString on = QStringLiteral("nothing");
    if (QWidget* top = topWindow()) {
        on = windowName(top);
        if (auto* box = qobject_cast<QMessageBox*>(top))
            on += QStringLiteral(" \"") + box->text() + '"';
    }
    // Starts the thread's kUnwindMs count.
    g_stalledAt = nowMs();
    // fail() ends every event loop, the stuck one included, so the episode can still be shrunk.
    fail(QStringLiteral("the program stopped answering: no step for %1 s, %2 on top")
             .arg(kStallMs / 1000)
             .arg(on));
}

// Only the first failure counts; later calls return at once. The failing episode is the actions
// taken so far in the current episode, and m_finished stops every later tick. The exit is queued
// on the application with a zero-delay timer, so it runs from whichever event loop is current
// rather than inside this call.
void Explorer::fail(const QString& why)
{
    if (!g_failure.isEmpty())
        return;
    g_failure = why;
    g_failingEpisode = m_episodeActions;
    m_finished = true;
    std::fprintf(stdout, "FAIL: %s\n", qPrintable(why));
    std::fflush(stdout);
    // The program ends here: the verdict is known and the windows may be stuck.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
}

// Filters nothing: it only watches events and hands them on through the base class, which returns
// false.
bool Explorer::eventFilter(QObject* watched, QEvent* event)
{
    // The result page the program's edit commands act on is the one that last took the focus.
    if (event->type() == QEvent::FocusIn && watched->objectName().startsWith(QLatin1String("resultPage"))) {
        // Every text edit in the page's window gets the explorerFocused property, true only on the
        // page that took the focus. The probe step reads it to find the page the edit commands act
        // on.
        if (auto* page = qobject_cast<QWidget*>(watched)) {
            for (QTextEdit* p : page->window()->findChildren<QTextEdit*>())
                p->setProperty("explorerFocused", p == page);
        }
    }
    // run clears m_boxShows before each step, so a count above one means one step made the same
    // text show twice; m_lastDismissed is the text of a box that step closed. Both checks are off
    // while closeEverything runs.
    if (event->type() == QEvent::Show && !m_finished) {
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            const QString text = box->text();
            if (!m_closing && !m_lastDismissed.isEmpty() && text == m_lastDismissed)
                fail(QStringLiteral("a message box came back after it was closed: ") + text);
            else if (++m_boxShows[text] > 1 && !m_closing)
                fail(QStringLiteral("a message box showed twice for one action: ") + text);
        }
        // Menus and tool tips are left out of the windows reached.
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) {
            const QString name = windowName(w);
            if (!qobject_cast<QMenu*>(w) && !g_windows.contains(name) && !w->inherits("QTipLabel"))
                g_windows.append(name);
            // What the confirmation window shows is what the form it confirms showed.
            if (w->objectName() == QLatin1String("confirmationWindow")) {
                // The confirmation window's parent is taken as the form it confirms. With no
                // parent, or no name typed in that form's categoryNameEdit, nothing is compared.
                QWidget* form = w->parentWidget();
                const auto shown = [](QWidget* in, const char* editName) {
                    const auto* edit = in ? in->findChild<QLineEdit*>(QLatin1String(editName)) : nullptr;
                    return edit ? edit->text() : QString();
                };
                const auto label = [w](const char* labelName) {
                    const auto* l = w->findChild<QLabel*>(QLatin1String(labelName));
                    return l ? l->text() : QString();
                };
                const QString category = shown(form, "categoryNameEdit");
                if (form && !category.isEmpty() && label("categoryLabel") != category)
                    fail(QStringLiteral("the form names %1 but the card is filed under %2")
                             .arg(category, label("categoryLabel")));
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// Found by object name among top-level widgets, visible or not; null if there is none.
QWidget* Explorer::mainWindow() const
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("mainWindow"))
            return w;
    }
    return nullptr;
}

bool Explorer::quickRecordOn() const
{
    QWidget* main = mainWindow();
    const auto* stop = main ? main->findChild<QAction*>(QStringLiteral("quickRecordStopAction")) : nullptr;
    return stop && stop->isEnabled();
}

// Object names that Qt gives its own windows start with qt_ and are skipped. An unnamed window is
// known by class and title, so a QMessageBox titled 提示 is "QMessageBox:提示", and two windows alike
// in both share a name.
QString Explorer::windowName(const QWidget* window) const
{
    if (!window->objectName().isEmpty() && !window->objectName().startsWith(QLatin1String("qt_")))
        return window->objectName();
    return QString::fromLatin1(window->metaObject()->className()) + ':' + window->windowTitle();
}

// Walks up from the control to the window, leaving the window out. Named holders give their name,
// and unnamed ones give ClassName#n, where n counts earlier unnamed siblings of exactly the same
// class. Example: the third unnamed QPushButton inside the first unnamed QFrame gives
// "QFrame#0/QPushButton#2". The window itself gives an empty path.
QString Explorer::pathOf(const QWidget* window, const QWidget* control) const
{
    QStringList parts;
    for (const QWidget* w = control; w && w != window; w = w->parentWidget()) {
        if (!w->objectName().isEmpty()) {
            parts.prepend(w->objectName());
            continue;
        }
        const QWidget* parent = w->parentWidget();
        int index = 0;
        if (parent) {
            for (const QObject* sibling : parent->children()) {
                if (sibling == w)
                    break;
                if (sibling->metaObject() == w->metaObject() && sibling->objectName().isEmpty())
                    ++index;
            }
        }
        parts.prepend(QString::fromLatin1(w->metaObject()->className()) + '#' + QString::number(index));
    }
    return parts.join('/');
}

// The active modal widget is tried first, so it wins over another visible window of the same name.
// Otherwise the first visible top-level widget with that name is taken, or null, in which case run
// does nothing.
QWidget* Explorer::resolveWindow(const QString& name) const
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && windowName(modal) == name)
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && windowName(w) == name)
            return w;
    }
    return nullptr;
}

// An empty path is the window itself.
QWidget* Explorer::resolve(QWidget* window, const QString& path) const
{
    QWidget* at = window;
    if (path.isEmpty())
        return at;
    // A named control is found by its name in its window: the positions of unnamed holders on its
    // path may change as tabs and panes are shown.
    if (const QString last = path.section('/', -1); !last.contains('#')) {
        // Only controls whose own window is this one count, so a same-named control in a dialog
        // parented to it is not taken.
        for (QWidget* w : window->findChildren<QWidget*>(last)) {
            if (w->window() == window)
                return w;
        }
    }
    for (const QString& part : path.split('/')) {
        QWidget* next = nullptr;
        const qsizetype hash = part.indexOf('#');
        const QString className = hash > 0 ? part.left(hash) : QString();
        // wanted counts down over matching children: for QPushButton#2 the third unnamed
        // QPushButton child is taken.
        int wanted = hash > 0 ? part.mid(hash + 1).toInt() : 0;
        for (QObject* child : at->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w)
                continue;
            if (hash < 0 && w->objectName() == part) {
                next = w;
                break;
            }
            if (hash > 0 && w->objectName().isEmpty() &&
                QString::fromLatin1(w->metaObject()->className()) == className && wanted-- == 0) {
                next = w;
                break;
            }
        }
        if (!next) // a control found deeper than its parent path says (a named one anywhere below)
            next = at->findChild<QWidget*>(part);
        // Any part that is not found leaves the whole path unresolved.
        if (!next)
            return nullptr;
        at = next;
    }
    return at;
}

// Precedence: an open popup, then the active modal widget, then the last visible, unminimised
// window in the list. Menus, tips, popups and reminderPopup are passed over, and the main window
// is chosen only when nothing else qualifies. The result is null when every window is hidden or
// minimised.
QWidget* Explorer::topWindow() const
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // The window shown last that is still on the screen, else the main window.
    QWidget* best = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized() || qobject_cast<QMenu*>(w) ||
            w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup || w->inherits("QTipLabel") ||
            w->objectName() == QLatin1String("reminderPopup"))
            continue;
        if (w->objectName() == QLatin1String("mainWindow")) {
            if (!best)
                best = w;
            continue;
        }
        best = w; // later top-level widgets were created later
    }
    return best;
}

// Takes only visible, enabled controls of this window itself, not of windows parented to it, and
// none that neverTouched excludes.
QList<QWidget*> Explorer::controlsOf(QWidget* window) const
{
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != window || neverTouched(w))
            continue;
        // Parts of compound controls are reached through them.
        if (w->parentWidget() && (qobject_cast<QAbstractItemView*>(w->parentWidget()->parentWidget()) ||
                                  qobject_cast<QComboBox*>(w->parentWidget())))
            continue;
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QTabBar*>(w) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w)) {
            // A combo box's own line edit is left out; the combo is reached instead.
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            out.append(w);
        }
    }
    return out;
}

// bounded(n) returns 0 to n-1, so each entry of kHostile is equally likely.
QString Explorer::someText()
{
    return kHostile[int(m_random.bounded(quint32(kHostile.size())))];
}

// Four equal chances: Return, Escape, closing the box, or one of its buttons at random, with a
// close when it has no buttons.
Action Explorer::actionForBox(QMessageBox* box)
{
    const QString window = windowName(box);
    switch (m_random.bounded(4)) {
    case 0:
        return {"key", window, {}, "Return"};
    case 1:
        return {"key", window, {}, "Escape"};
    case 2:
        return {"close", window, {}, {}};
    default: {
        const QList<QAbstractButton*> buttons = box->buttons();
        if (buttons.isEmpty())
            return {"close", window, {}, {}};
        QAbstractButton* button = buttons[int(m_random.bounded(quint32(buttons.size())))];
        return {"click", window, pathOf(box, button), {}};
    }
    }
}

// A file dialog is cancelled one time in three through an empty arg, which run turns into reject.
// Otherwise a name is chosen, from folder names when the dialog picks a directory, and run places
// it under the sandbox.
Action Explorer::actionForDialog(QWidget* dialog)
{
    const QString window = windowName(dialog);
    if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
        if (m_random.bounded(3) == 0)
            return {"file", window, {}, {}};
        QStringList names = {"out.txt", "out", "子/out.txt", "a.txt", "b.rtf", "保存.txt"};
        if (files->fileMode() == QFileDialog::Directory)
            names = {"backup", "集萃星舟", "backup/信息库", "other/集萃星舟", "."};
        return {"file", window, {}, names[int(m_random.bounded(quint32(names.size())))]};
    }
    // Printing, fonts and colours: looked at and closed, or taken.
    const bool printing = dialog->inherits("QPrintDialog") || dialog->inherits("QPrintPreviewDialog") ||
                          dialog->inherits("QPageSetupDialog");
    // Print-type dialogs are always rejected; font and colour dialogs are accepted or rejected
    // with even odds.
    if (printing || m_random.bounded(2) == 0)
        return {"reject", window, {}, {}};
    return {"accept", window, {}, {}};
}

// For item views with rows, picks 0–4 click a row (half the time), 5 double-clicks one, and 6–9
// press a key; an empty view always gets a key. For editable text, three chances in seven type,
// and one each paste, clear, press Return or Tab, or click. Other buttons are double-clicked one
// time in twelve and clicked otherwise.
Action Explorer::actionFor(QWidget* window, QWidget* control)
{
    const QString w = windowName(window);
    const QString path = pathOf(window, control);
    if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        const int rows = view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
        const quint32 pick = m_random.bounded(10);
        if (rows > 0 && pick < 6)
            return {pick < 5 ? "item" : "ditem", w, path, QString::number(m_random.bounded(quint32(rows)))};
        static const QStringList keys = {"Down", "Up", "Home", "End", "Space", "Return", "Tab"};
        return {"key", w, path, keys[int(m_random.bounded(quint32(keys.size())))]};
    }
    // max(1, count) keeps bounded from getting zero on a bar with no tabs; run then skips an index
    // at or past the count.
    if (auto* bar = qobject_cast<QTabBar*>(control))
        return {"tab", w, path, QString::number(m_random.bounded(quint32(std::max(1, bar->count()))))};
    if (qobject_cast<QComboBox*>(control)) {
        static const QStringList keys = {"Down", "Up", "End", "Home"};
        return {"key", w, path, keys[int(m_random.bounded(quint32(keys.size())))]};
    }
    // Read-only edits count as not editable and fall through to a click.
    const bool editable =
        (qobject_cast<QLineEdit*>(control) && !qobject_cast<QLineEdit*>(control)->isReadOnly()) ||
        (qobject_cast<QPlainTextEdit*>(control) && !qobject_cast<QPlainTextEdit*>(control)->isReadOnly()) ||
        (qobject_cast<QTextEdit*>(control) && !qobject_cast<QTextEdit*>(control)->isReadOnly());
    if (editable) {
        switch (m_random.bounded(7)) {
        case 0:
        case 1:
        case 2:
            return {"type", w, path, someText()};
        case 3:
            return {"paste", w, path, someText()};
        case 4:
            return {"clear", w, path, {}};
        case 5:
            return {"key", w, path, m_random.bounded(2) ? "Return" : "Tab"};
        default:
            return {"click", w, path, {}};
        }
    }
    if (qobject_cast<QAbstractButton*>(control) && m_random.bounded(12) == 0)
        return {"dclick", w, path, {}};
    return {"click", w, path, {}};
}

// Every step comes from a chain of single-shot timers through here. One call either closes the
// current episode and starts the next, or checks the last step and takes another. An episode ends
// when m_stepInEpisode reaches stepsPerEpisode, or in a replay the recorded length of that
// episode; an m_episode below zero means none has started.
void Explorer::tick()
{
    if (m_finished)
        return;
    g_lastAnswer = nowMs();
    g_lastStep = nowMs();
    if (m_episode < 0 ||
        m_stepInEpisode >= (m_settings.replay.isEmpty() ? m_settings.stepsPerEpisode
                                                        : int(m_settings.replay.value(m_episode).size()))) {
        // What the last step sets off (a message box coming back once the focus returns) is given a
        // moment to show before the episode's windows are closed, so a replay ending there still fails.
        if (m_episode >= 0 && !m_settled) {
            // On the first visit at an episode's end, the closing waits kSettleMs. The next visit
            // finds m_settled set and goes on.
            m_settled = true;
            QTimer::singleShot(kSettleMs, this, &Explorer::tick);
            return;
        }
        m_settled = false;
        if (m_episode >= 0) {
            checkAfterStep(); // the episode's last step is checked as part of the episode
            if (!m_finished)
                endEpisode();
        }
        if (m_finished)
            return;
        // After the last episode the walk is marked complete, the tally is printed and the main
        // window is closed.
        if (++m_episode >= m_settings.episodes) {
            m_finished = true;
            g_walked = true;
            std::fprintf(stdout, "-- %d steps, %d windows reached: %s\n", g_steps, int(g_windows.size()),
                         qPrintable(g_windows.join(QStringLiteral(", "))));
            std::fflush(stdout);
            if (QWidget* main = mainWindow())
                main->close();
            return;
        }
        // The opener chosen here runs as the first step at the next tick.
        startEpisode();
        QTimer::singleShot(kStepMs, this, &Explorer::tick);
        return;
    }
    // The previous step is checked before the next one is chosen, so a failure names the episode
    // in which it happened.
    checkAfterStep();
    if (m_finished)
        return;
    // The next step is due even when this one opens a window that runs its own event loop.
    QTimer::singleShot(kStepMs, this, &Explorer::tick);
    // The next tick is already scheduled, so a step that opens a modal window lets later steps run
    // inside that window's loop, each acting on whatever is then on top.
    takeStep();
}

// Clears the per-episode state and checks the disk once more before anything happens. In a replay
// the opener is the first recorded action, so nothing is chosen here.
void Explorer::startEpisode()
{
    m_episodeActions.clear();
    m_stepInEpisode = 0;
    m_lastDismissed.clear();
    m_boxShows.clear();
    m_recent.clear();
    m_plan.clear();
    checkDisk(false);
    if (!m_settings.replay.isEmpty())
        return;
    static const QStringList openers = {"quickSearchStartAction",
                                        "entryAction",
                                        "quickRecordStartAction",
                                        "captureBoardAction",
                                        "copyExportAction",
                                        "copyImportAction",
                                        "copyManagerAction",
                                        "tidyAction",
                                        "customManagerAction",
                                        "backupAction",
                                        "backupImportAction",
                                        "externalNumbersAction",
                                        "allCategoriesAction",
                                        "categoryAction1",
                                        "customCategoryAction",
                                        "helpAction",
                                        "aboutAction",
                                        "quickSearchStartAction"};
    QStringList chosen = m_settings.onlyWindows.isEmpty() ? openers : m_settings.onlyWindows;
    // Openers go round in turn: with onlyWindows {"a", "b"}, episode 0 gets "a", 1 gets "b" and 2
    // gets "a". The default list names quickSearchStartAction twice, at its start and at its end.
    const QString opener = chosen[m_episode % chosen.size()];
    std::fprintf(stdout, "-- episode %d: %s\n", m_episode + 1, qPrintable(opener));
    std::fflush(stdout);
    m_episodeActions.append({"menu", "mainWindow", opener, {}});
    // The -1 tells takeStep to run the opener itself before any random step.
    m_stepInEpisode = -1; // the opener is the first step
}

void Explorer::takeStep()
{
    if (!m_settings.replay.isEmpty()) {
        // Replayed actions are recorded again in m_episodeActions, so a replay that fails reports
        // the same list it ran.
        const Action action = m_settings.replay[m_episode][m_stepInEpisode++];
        m_episodeActions.append(action);
        run(action);
        return;
    }
    // The post-increment moves -1 to 0 while the opener runs.
    if (m_stepInEpisode++ < 0) {
        run(m_episodeActions.last());
        return;
    }
    chooseAndRun();
}

// Always returns true. Decides in order on: nothing on top, a plan in progress, the kind of top
// window, and then its controls. Each chosen action is recorded before it runs, so a failure
// inside it still lists it.
bool Explorer::chooseAndRun()
{
    QWidget* window = topWindow();
    Action action;
    if (!window) {
        // Every window is minimised (quick record, the board): the user copies in another program or
        // brings the main window back from the task bar.
        action = m_random.bounded(3) == 0 ? Action{"restore", "mainWindow", {}, {}}
                                          : Action{"elsewhere", "mainWindow", {}, someText()};
        m_episodeActions.append(action);
        run(action);
        return true;
    }
    // A plan goes on while its window is on top; anything else on top (a message box) ends it.
    if (!m_plan.isEmpty() && resolveWindow(m_plan.first().window) != window)
        m_plan.clear();
    // A plan is started on one fifth of the steps that have none; makePlan may add nothing.
    if (m_plan.isEmpty() && m_random.bounded(100) < 20)
        makePlan(window);
    if (!m_plan.isEmpty()) {
        action = m_plan.takeFirst();
    } else if (auto* box = qobject_cast<QMessageBox*>(window)) {
        action = actionForBox(box);
    } else if (qobject_cast<QMenu*>(window)) {
        action = {"key", windowName(window), {}, "Escape"};
    } else if (qobject_cast<QDialog*>(window) &&
               (qobject_cast<QFileDialog*>(window) || qobject_cast<QFontDialog*>(window) ||
                qobject_cast<QColorDialog*>(window) || window->inherits("QPrintDialog") ||
                window->inherits("QPrintPreviewDialog") || window->inherits("QPageSetupDialog"))) {
        action = actionForDialog(window);
    } else {
        const QList<QWidget*> controls = controlsOf(window);
        const quint32 roll = m_random.bounded(100);
        QList<QAction*> menuItems;
        // Menu items come only from a QMainWindow's menu bar: enabled, named, captioned leaf items
        // that are not in kNeverTriggered.
        if (auto* main = qobject_cast<QMainWindow*>(window); main && main->menuWidget()) {
            for (QAction* item : main->menuWidget()->findChildren<QAction*>()) {
                if (item->isEnabled() && !item->menu() && !item->isSeparator() &&
                    !item->objectName().isEmpty() && !kNeverTriggered.contains(item->objectName()) &&
                    !item->text().isEmpty())
                    menuItems.append(item);
            }
        }
        const bool main = window->objectName() == QLatin1String("mainWindow");
        // A walk aimed at some windows goes back into them when one closes.
        if (main && !m_settings.onlyWindows.isEmpty() && !m_episodeActions.isEmpty() && roll < 70) {
            // Seven times in ten the main window reruns the episode's opener, unless that opener
            // starts quick search.
            const QAction* opener = window->findChild<QAction*>(m_episodeActions.first().target);
            if (opener && opener->isEnabled() && !m_episodeActions.first().target.startsWith("quickSearch")) {
                action = m_episodeActions.first();
                m_episodeActions.append(action);
                run(action);
                return true;
            }
        }
        // roll splits the hundred. 0–3 close a window other than the main one; on the main window
        // these fall to the key branch. Up to 9 press a key, 10–15 trigger a menu item when there
        // is any, and 16–18 run the probe on the main window. The rest use a control; a window
        // with no controls is closed, and the main window gets Tab instead.
        if (roll < 4 && !main) { // closing the main window ends the program: the walk does that last
            action = {"close", windowName(window), {}, {}};
        } else if (roll < 10) {
            static const QStringList keys = {"Tab", "Backtab", "Escape", "Return"};
            action = {"key", windowName(window), {}, keys[int(m_random.bounded(quint32(keys.size())))]};
        } else if (roll < 16 && !menuItems.isEmpty()) {
            QAction* item = menuItems[int(m_random.bounded(quint32(menuItems.size())))];
            action = {"menu", windowName(window), item->objectName(), {}};
        } else if (roll < 19 && window->objectName() == QLatin1String("mainWindow")) {
            action = {"probe", windowName(window), {}, {}};
        } else if (controls.isEmpty() && !main) {
            action = {"close", windowName(window), {}, {}};
        } else if (controls.isEmpty()) {
            action = {"key", windowName(window), {}, "Tab"};
        } else {
            // A restless user goes back to what was just used, and to what just appeared.
            QWidget* control = nullptr;
            QList<QWidget*> recent;
            for (const QPointer<QWidget>& r : m_recent) {
                if (r && controls.contains(r.data()))
                    recent.append(r.data());
            }
            QList<QWidget*> fresh;
            for (QWidget* c : controls) {
                if (m_newlyVisible.contains(c))
                    fresh.append(c);
            }
            // how below 25 takes a recently used control, below 60 a newly shown one, and
            // otherwise any control; an empty pool falls through to the next choice.
            const quint32 how = m_random.bounded(100);
            if (how < 25 && !recent.isEmpty())
                control = recent[int(m_random.bounded(quint32(recent.size())))];
            else if (how < 60 && !fresh.isEmpty())
                control = fresh[int(m_random.bounded(quint32(fresh.size())))];
            else
                control = controls[int(m_random.bounded(quint32(controls.size())))];
            action = actionFor(window, control);
        }
    }
    m_episodeActions.append(action);
    run(action);
    return true;
}

// A plan needs a visible, enabled, non-empty categoryList in the top window; otherwise nothing is
// planned and the step is chosen at random.
void Explorer::makePlan(QWidget* window)
{
    const QString name = windowName(window);
    auto* list = window->findChild<QListWidget*>(QStringLiteral("categoryList"));
    if (!list || !list->isVisible() || !list->isEnabled() || list->count() == 0)
        return;
    // Returns the first row whose text starts with the prefix, or row 0 when none does.
    const auto rowOf = [list](const QString& prefix) {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text().startsWith(prefix))
                return row;
        }
        return 0;
    };
    if (name == QLatin1String("entryWindow") || name == QLatin1String("quickRecordWindow")) {
        // A year that is no year, then a category: the refusal shows once and lets the user mend it.
        auto* year = window->findChild<QLineEdit*>(QStringLiteral("yearEdit"));
        if (!year || !year->isVisible() || !year->isEnabled())
            return;
        // After the year box is cleared, one of these is typed, or nothing for the empty one; then
        // one of the first twelve categories is picked.
        static const QStringList years = {"12", "-1", "近", "", "1", "2"};
        const QString value = years[int(m_random.bounded(quint32(years.size())))];
        m_plan.append({"clear", name, pathOf(window, year), {}});
        if (!value.isEmpty())
            m_plan.append({"type", name, pathOf(window, year), value});
        m_plan.append({"item", name, pathOf(window, list),
                       QString::number(m_random.bounded(quint32(std::min(list->count(), 12))))});
        return;
    }
    if (window != mainWindow())
        return;
    auto* search = window->findChild<QPushButton*>(QStringLiteral("searchButton"));
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("resultTabs"));
    auto* multi = window->findChild<QCheckBox*>(QStringLiteral("multiModeCheck"));
    // The search button comes on once a category is picked, which the plan does first.
    if (!search || !tabs || !search->isVisible() || !tabs->isVisible() || (multi && multi->isChecked()))
        return;
    // A search, a later page taken into the focus, a new search: that page's commands act on what the
    // new search found.
    const int later = 1 + int(m_random.bounded(m_random.bounded(3) == 0 ? 8u : 2u));
    QWidget* page = window->findChild<QTextEdit*>(QStringLiteral("resultPage%1").arg(later + 1));
    if (!page)
        return;
    const QString row =
        QString::number(rowOf(m_random.bounded(2) ? QStringLiteral("政治") : QStringLiteral("新闻")));
    // A keyword is needed; the other boxes are emptied so that the search finds several pages.
    for (const char* box : {"keyword1Edit", "keyword2Edit", "yearEdit", "regionEdit"}) {
        if (auto* edit = window->findChild<QLineEdit*>(QLatin1String(box)); edit && edit->isEnabled())
            m_plan.append({"clear", name, pathOf(window, edit), {}});
    }
    if (auto* keyword = window->findChild<QLineEdit*>(QStringLiteral("keyword1Edit")))
        m_plan.append({"type", name, pathOf(window, keyword), QStringLiteral("甲乙")});
    m_plan.append({"item", name, pathOf(window, list), row});
    m_plan.append({"click", name, pathOf(window, search), {}});
    m_plan.append({"tab", name, pathOf(window, tabs->tabBar()), QString::number(later)});
    m_plan.append({"click", name, pathOf(window, page), {}});
    // Half the time the category is picked again before the second search.
    if (m_random.bounded(2))
        m_plan.append({"item", name, pathOf(window, list), row});
    m_plan.append({"click", name, pathOf(window, search), {}});
    // The plan ends with the probe on the page that was clicked into focus.
    m_plan.append({"probe", name, {}, {}});
}

void Explorer::run(const Action& action)
{
    // Every call counts as a step, even when its window or control cannot be found and nothing is
    // done.
    ++g_steps;
    if (qEnvironmentVariableIsSet("JCXH_EXPLORER_TRACE")) {
        std::fprintf(stdout, "   %s\n", qPrintable(action.line()));
        std::fflush(stdout);
    }
    // m_seenVisible starts empty at each step and is refilled below only when the step goes ahead.
    m_seenVisible.clear();
    // A menu step on the main window uses that window even when it is not visible or on top.
    QWidget* window = action.kind == QLatin1String("menu") && action.window == QLatin1String("mainWindow")
                          ? mainWindow()
                          : resolveWindow(action.window);
    m_boxShows.clear();
    // What the step closes, if it closes a message box: it must not come back.
    const bool onBox = qobject_cast<QMessageBox*>(window) != nullptr;
    // The box's text is read before the step, since acting may close and delete the box.
    const QString boxText = onBox ? static_cast<QMessageBox*>(window)->text() : QString();
    if (!window)
        return;
    QWidget* control = resolve(window, action.target);
    if (!control && action.kind != QLatin1String("menu"))
        return;
    // A menu step whose target names a QAction rather than a widget acts on the window.
    if (!control)
        control = window;
    m_lastDismissed.clear();
    if (control && control != window) {
        // The last three controls used are kept, so chooseAndRun can go back to recent ones.
        m_recent.prepend(control);
        while (m_recent.size() > 3)
            m_recent.removeLast();
    }
    // Controls on the screen before the step: those visible after it and not before are new.
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->isVisible())
            m_seenVisible.insert(w);
    }
    m_historyPick = {};
    // Marks whether this step used the category list, which checkShownNames needs for quick
    // search.
    m_listActed = control->objectName() == QLatin1String("categoryList");
    const QString caption = [&] {
        if (const auto* button = qobject_cast<QAbstractButton*>(control))
            return button->text();
        return QString();
    }();
    // A write asked for may land after message boxes the action opens, while later steps run inside
    // them: the permission lasts until the action has returned.
    struct Permit
    {
        Explorer* self;
        bool on;
        // When run returns, by any path, the writer count drops and m_writeAsked is set, so the
        // check after this step still allows a change the action made.
        ~Permit()
        {
            if (on) {
                --self->m_writersRunning;
                self->m_writeAsked = true;
            }
        }
    } permit{this, asksToWrite(caption) ||
                       (control->objectName() == QLatin1String("categoryList") && window != mainWindow()) ||
                       window->objectName() == QLatin1String("externalNumbersWindow") ||
                       action.kind == QLatin1String("file") ||
                       (action.kind == QLatin1String("key") &&
                        (action.arg == QLatin1String("Return") || action.arg == QLatin1String("Space")))};
    if (action.kind == QLatin1String("menu")) {
        const QAction* item = window->findChild<QAction*>(action.target);
        // A menu step also asks to write when its item's text holds a writing word.
        permit.on = permit.on || (item && asksToWrite(item->text()));
    }
    // A write asked for in the custom manager may land only when that window closes, so checkDisk
    // grants it once the window is gone.
    if (permit.on && window->objectName() == QLatin1String("customManagerWindow"))
        m_writeOnManagerClose = true;
    if (permit.on) {
        // Raised before acting, so checks run by steps nested inside this action's message boxes
        // see a writer still running.
        ++m_writersRunning;
        m_writeAsked = true;
    }

    const QString& kind = action.kind;
    // A click on a window makes it the active one, as the window manager does for a user.
    if (kind != QLatin1String("menu") && kind != QLatin1String("elsewhere") && !window->isActiveWindow() &&
        !QApplication::activeModalWidget() && !QApplication::activePopupWidget()) {
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window, 2000); // a window manager may refuse: the step goes on
    }
    if (kind == QLatin1String("restore")) {
        window->showNormal();
        window->activateWindow();
    } else if (kind == QLatin1String("elsewhere")) {
        // Copying in another program is imitated by setting the clipboard directly; an empty arg
        // gets a fixed text.
        QApplication::clipboard()->setText(action.arg.isEmpty() ? QStringLiteral("另一程序的文字")
                                                                : action.arg);
    } else if (kind == QLatin1String("menu")) {
        QAction* item = window->findChild<QAction*>(action.target);
        // A disabled or missing menu item is skipped without failing.
        if (item && item->isEnabled()) {
            if (asksToWrite(item->text()))
                m_writeAsked = true;
            item->trigger();
        }
    } else if (kind == QLatin1String("click") || kind == QLatin1String("dclick")) {
        // Clicking on a message box notes its text, so eventFilter fails if that box shows again.
        if (onBox)
            m_lastDismissed = boxText;
        if (kind == QLatin1String("click"))
            QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        else
            QTest::mouseDClick(control, Qt::LeftButton, {}, control->rect().center());
    } else if (kind == QLatin1String("item") || kind == QLatin1String("ditem")) {
        auto* view = qobject_cast<QAbstractItemView*>(control);
        // A row index past the model's rows gives an invalid index, and the step does nothing.
        if (!view || !view->model())
            return;
        const QModelIndex index = view->model()->index(action.arg.toInt(), 0, view->rootIndex());
        if (!index.isValid())
            return;
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        // A pick in the main window's history list records what checkShownNames expects. The value
        // should go to the year box when the list caption contains 年, otherwise to the region box,
        // and pickModeCheck tells whether the value should stand alone.
        if (control->objectName() == QLatin1String("historyList") && window == mainWindow()) {
            const auto* caption2 = window->findChild<QLabel*>(QStringLiteral("historyCaptionLabel"));
            const auto* mode = window->findChild<QCheckBox*>(QStringLiteral("pickModeCheck"));
            m_historyPick.pending = true;
            m_historyPick.years = caption2 && caption2->text().contains(QStringLiteral("年"));
            m_historyPick.single = mode && mode->isChecked();
            m_historyPick.value = index.data().toString();
        }
        // The click goes to the viewport, where item views take mouse input, at the item's centre
        // after it has been scrolled into view.
        if (kind == QLatin1String("item"))
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    } else if (kind == QLatin1String("tab")) {
        auto* bar = qobject_cast<QTabBar*>(control);
        // An index at or past the tab count is skipped.
        if (bar && action.arg.toInt() < bar->count())
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(action.arg.toInt()).center());
    } else if (kind == QLatin1String("type") || kind == QLatin1String("paste") ||
               kind == QLatin1String("clear")) {
        control->setFocus(Qt::MouseFocusReason);
        if (kind == QLatin1String("clear")) {
            // Clearing selects everything with Ctrl+A and then deletes it.
            QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(control, Qt::Key_Delete);
        } else if (kind == QLatin1String("paste") || action.arg.size() != action.arg.toUcs4().size()) {
            QApplication::clipboard()->setText(action.arg);
            QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
        } else {
            for (const QChar ch : action.arg) {
                // Newline and tab go as their keys, so the control handles them as typed; other
                // characters go as text-only key events.
                if (ch == '\n')
                    QTest::keyClick(control, Qt::Key_Return);
                else if (ch == '\t')
                    QTest::keyClick(control, Qt::Key_Tab);
                else
                    QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        }
    } else if (kind == QLatin1String("key")) {
        static const QHash<QString, Qt::Key> keys = {
            {"Return", Qt::Key_Return},   {"Escape", Qt::Key_Escape}, {"Tab", Qt::Key_Tab},
            {"Backtab", Qt::Key_Backtab}, {"Down", Qt::Key_Down},     {"Up", Qt::Key_Up},
            {"Home", Qt::Key_Home},       {"End", Qt::Key_End},       {"Space", Qt::Key_Space}};
        // The key goes to the named control, else to the window's focus widget, else to the
        // window.
        QWidget* to = control != window ? control : (window->focusWidget() ? window->focusWidget() : window);
        if (control != window)
            control->setFocus(Qt::TabFocusReason);
        if (onBox)
            m_lastDismissed = boxText;
        m_writeAsked =
            m_writeAsked || action.arg == QLatin1String("Return") || action.arg == QLatin1String("Space");
        // A key name not in the table sends Escape.
        QTest::keyClick(to, keys.value(action.arg, Qt::Key_Escape));
    } else if (kind == QLatin1String("close")) {
        if (onBox)
            m_lastDismissed = boxText;
        window->close();
    } else if (kind == QLatin1String("file")) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        if (!dialog)
            return;
        // An empty file name cancels the dialog.
        if (action.arg.isEmpty()) {
            dialog->reject();
        } else {
            m_writeAsked = true;
            // Names are relative to the sandbox, and missing folders are made first. "子/out.txt"
            // becomes sandbox/子/out.txt with 子 created, and "." picks the sandbox itself.
            const QString path = QDir(m_settings.sandbox).filePath(action.arg);
            QDir().mkpath(QFileInfo(path).path());
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        }
    } else if (kind == QLatin1String("reject") || kind == QLatin1String("accept")) {
        // A window that is not a QDialog is simply closed.
        if (auto* dialog = qobject_cast<QDialog*>(window))
            kind == QLatin1String("reject") ? dialog->reject() : dialog->accept();
        else
            window->close();
    } else if (kind == QLatin1String("probe")) {
        // The page the edit commands act on: what 全选 and 复制 copy from it is what it shows.
        QTextEdit* page = nullptr;
        for (QTextEdit* p : window->findChildren<QTextEdit*>()) {
            if (p->objectName().startsWith(QLatin1String("resultPage")) &&
                p->property("explorerFocused").toBool())
                page = p;
        }
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("resultTabs"));
        auto* selectAll = window->findChild<QAction*>(QStringLiteral("selectAllAction"));
        auto* copy = window->findChild<QAction*>(QStringLiteral("copyAction"));
        if (!page || !tabs || !tabs->isVisible() || !selectAll || !copy || !selectAll->isEnabled() ||
            !copy->isEnabled()) {
            if (qEnvironmentVariableIsSet("JCXH_EXPLORER_TRACE"))
                std::fprintf(stdout, "   probe: no page (%d) or command (%d %d)\n", page != nullptr,
                             selectAll && selectAll->isEnabled(), copy && copy->isEnabled());
            return;
        }
        // A marker goes on the clipboard first, so a copy that copies nothing leaves it there; an
        // empty page is expected to leave it as well.
        QApplication::clipboard()->setText(QStringLiteral("(nothing copied)"));
        selectAll->trigger();
        copy->trigger();
        const QString copied = QApplication::clipboard()->text();
        // After the copy, the page's tab is brought to the front.
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(page) || tabs->widget(i) == page)
                tabs->setCurrentIndex(i);
        }
        if (qEnvironmentVariableIsSet("JCXH_EXPLORER_TRACE"))
            std::fprintf(stdout, "   probe: %s copied %d characters\n", qPrintable(page->objectName()),
                         int(copied.size()));
        QString shown = page->toPlainText();
        if (shown.isEmpty())
            shown = QStringLiteral("(nothing copied)");
        // Fails when the clipboard differs from the page's text; a marker left behind counts as
        // zero characters copied.
        if (copied != shown)
            fail(QStringLiteral("全选 and 复制 on result page %1 copied %2 characters, the page shows %3")
                     .arg(page->objectName())
                     .arg(copied == QLatin1String("(nothing copied)") ? 0 : copied.size())
                     .arg(page->toPlainText().size()));
    }
}

void Explorer::checkAfterStep()
{
    // Widgets visible now but missing from the snapshot run took before the step are the newly
    // shown ones that chooseAndRun favours.
    m_newlyVisible.clear();
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->isVisible() && !m_seenVisible.contains(w))
            m_newlyVisible.insert(w);
    }

    checkShownNames();
    // The disk is checked only if the name checks did not fail.
    if (!m_finished)
        checkDisk(false);
}

// Makes two checks after a step. A pending history pick must show in its box. In each entry
// window, and in the main window when the step used its list, the highlighted category must agree
// with the name box.
void Explorer::checkShownNames()
{
    QWidget* main = mainWindow();
    if (m_historyPick.pending && main) {
        m_historyPick.pending = false;
        const auto* box = main->findChild<QLineEdit*>(m_historyPick.years ? QStringLiteral("yearEdit")
                                                                          : QStringLiteral("regionEdit"));
        const QString text = box ? box->text() : QString();
        // In single mode the box must equal the picked value; otherwise it only has to contain it.
        const bool ok =
            m_historyPick.single ? text == m_historyPick.value : text.contains(m_historyPick.value);
        if (!ok)
            fail(QStringLiteral("picked %1 from the %2 list, the %2 box shows '%3'")
                     .arg(m_historyPick.value,
                          m_historyPick.years ? QStringLiteral("year") : QStringLiteral("region"), text));
    }
    // The highlighted category is the one the name box shows, in the entry windows and quick search.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        const bool entry = window->objectName() == QLatin1String("entryWindow") ||
                           window->objectName() == QLatin1String("quickRecordWindow");
        // In quick search the box may also be typed in: it must agree once the list was used.
        const bool search = window == main && m_listActed;
        if (!entry && !search)
            continue;
        auto* list = window->findChild<QListWidget*>(QStringLiteral("categoryList"));
        auto* name = window->findChild<QLineEdit*>(entry ? QStringLiteral("categoryNameEdit")
                                                         : QStringLiteral("selectedCategoryEdit"));
        auto* multi = window->findChild<QCheckBox*>(QStringLiteral("multiModeCheck"));
        // Skipped in multi mode or with the list hidden; also skipped below when nothing is
        // selected.
        if (!list || !name || !list->isVisible() || (multi && multi->isChecked()))
            continue;
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (selected.isEmpty())
            continue;
        const QString highlighted = selected.first()->text();
        // The box must not be empty and the highlighted text must start with it: a highlighted
        // 政治经济 passes with 政治 in the box and fails with 经济.
        if (name->text().isEmpty() || !highlighted.startsWith(name->text()))
            fail(QStringLiteral("%1 highlights %2 but its name box shows '%3'")
                     .arg(window->objectName(), highlighted, name->text()));
    }
}

void Explorer::checkDisk(bool atEnd)
{
    // Takes an MD5 of every file under the library, hidden and nested ones included, keyed by
    // relative path. Files ending in .lock, and those whose paths hold -journal, -wal or -shm, are
    // left out, and a file that cannot be read is recorded with an empty digest.
    QHash<QString, QString> now;
    QDirIterator it(m_settings.library, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(m_settings.library).relativeFilePath(path);
        if (relative.endsWith(QLatin1String(".lock")) || relative.contains(QLatin1String("-journal")) ||
            relative.contains(QLatin1String("-wal")) || relative.contains(QLatin1String("-shm")))
            continue;
        QFile file(path);
        QByteArray digest;
        if (file.open(QIODevice::ReadOnly))
            digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
        now.insert(relative, QString::fromLatin1(digest));
    }
    // The first call has no snapshot to compare with and only records one.
    const bool changed = !m_disk.isEmpty() && now != m_disk;
    const bool managerOpen = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->objectName() == QLatin1String("customManagerWindow"))
                return true;
        }
        return false;
    }();
    // A pending manager write becomes permission once no customManagerWindow is visible.
    if (m_writeOnManagerClose && !managerOpen) {
        m_writeOnManagerClose = false;
        m_writeAsked = true;
    }
    // A change fails only when no permission is pending, no writing action is still running and
    // windows are not being closed. Up to five paths are named, changed or added ones before
    // removed ones.
    if (changed && !m_writeAsked && m_writersRunning == 0 && !m_closing) {
        QStringList differ;
        for (auto i = now.cbegin(); i != now.cend(); ++i) {
            if (m_disk.value(i.key()) != i.value())
                differ.append(i.key());
        }
        for (auto i = m_disk.cbegin(); i != m_disk.cend(); ++i) {
            if (!now.contains(i.key()))
                differ.append(i.key());
        }
        fail(QStringLiteral("the library changed with no save, import or backup asked for: ") +
             differ.mid(0, 5).join(QStringLiteral(", ")));
        return;
    }
    // With a check program set, it runs after each change and at each episode's end. The pause
    // flag covers its wait of up to a minute, and both timestamps are reset afterwards so the wait
    // counts as neither silence nor a stall.
    if ((changed || atEnd) && !m_settings.jcxh.isEmpty()) {
        g_watchdogPaused = true;
        QProcess check;
        check.start(m_settings.jcxh,
                    {QStringLiteral("--library"), m_settings.library, QStringLiteral("check")});
        check.waitForFinished(60000);
        g_lastAnswer = nowMs();
        g_lastStep = nowMs();
        g_watchdogPaused = false;
        if (check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0)
            fail(QStringLiteral("jcxh check finds the library damaged: ") +
                 QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError()).trimmed());
    }
    // The new state becomes the baseline, and permission stays only while a writer is still
    // running, so each permission covers the first check after its action and no later one.
    m_disk = now;
    m_writeAsked = m_writersRunning > 0;
}

// Closes the episode's windows as a user would, in up to 60 attempts of kStepMs each. Returns true
// once only the main window is left and false if windows remain after the last attempt. m_closing
// silences the box and disk complaints meanwhile, and each attempt refreshes g_lastStep so the
// closing is not taken for a stall.
bool Explorer::closeEverything()
{
    m_closing = true;
    for (int attempt = 0; attempt < 60; ++attempt) {
        g_lastStep = nowMs();
        QWidget* top = topWindow();
        if (!top || top->objectName() == QLatin1String("mainWindow")) {
            // Minimised windows are closed too, from their title bar.
            top = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->isMinimized() && w->objectName() != QLatin1String("mainWindow") &&
                    !qobject_cast<QMenu*>(w))
                    top = w;
            }
            if (!top) {
                m_closing = false;
                return true;
            }
            top->close();
            QTest::qWait(kStepMs);
            continue;
        }
        // Each means a user has: the title bar, Esc, the window's own leave button.
        const quint32 means = m_random.bounded(3);
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            means == 0 ? (void)box->close() : QTest::keyClick(box, Qt::Key_Escape);
        } else if (auto* dialog = qobject_cast<QDialog*>(top); dialog && means != 0) {
            dialog->reject();
        } else if (means == 1) {
            QTest::keyClick(top->focusWidget() ? top->focusWidget() : top, Qt::Key_Escape);
        } else if (means == 2) {
            bool clicked = false;
            for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
                if (b->isVisible() && b->isEnabled() && b->window() == top &&
                    (b->text() == QStringLiteral("退出") || b->text() == QStringLiteral("返回") ||
                     b->text() == QStringLiteral("关闭") || b->text() == QStringLiteral("取消"))) {
                    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                    clicked = true;
                    break;
                }
            }
            if (!clicked)
                top->close();
        } else {
            top->close();
        }
        QTest::qWait(kStepMs);
    }
    m_closing = false;
    return false;
}

// The quick modes are stopped through their enabled stop actions. The main window is then given up
// to five seconds, in 50 ms waits, to be visible and not minimised.
void Explorer::checkMainWindow()
{
    QWidget* main = mainWindow();
    if (!main)
        return;
    // Leaving quick search and quick record is part of closing what the episode opened.
    for (const char* name : {"quickSearchStopAction", "quickRecordStopAction"}) {
        if (auto* stop = main->findChild<QAction*>(QLatin1String(name)); stop && stop->isEnabled())
            stop->trigger();
    }
    const auto shown = [main] { return main->isVisible() && !main->isMinimized(); };
    QElapsedTimer waited;
    waited.start();
    while (!shown() && waited.elapsed() < 5000)
        QTest::qWait(50);
    if (!shown())
        fail(QStringLiteral("after every window closed the main window is %1")
                 .arg(main->isVisible() ? QStringLiteral("minimized") : QStringLiteral("hidden")));
}

void Explorer::endEpisode()
{
    // A window that survives every attempt fails the walk, naming whatever is on top.
    if (!closeEverything()) {
        QWidget* top = topWindow();
        fail(QStringLiteral("a window cannot be closed: ") + (top ? windowName(top) : QString()));
        return;
    }
    checkMainWindow();
    // The end-of-episode disk check passes atEnd, so the check program runs even when nothing
    // changed.
    if (!m_finished)
        checkDisk(true);
}
