/*
 * Opens each of the program's windows in turn and walks one round of Tab through it. Faults from
 * every window are gathered into one failure message. cases() gives a factory per window. tabStops
 * collects the controls Tab should visit, and firstInReadingOrder picks where the walk starts.
 * tabWalkProblems presses Tab from there and checks four things: the focus comes back to the
 * start, every stop or its chosen radio group is reached, each step follows readsBefore, and
 * visibleState is unchanged. Positions are compared in window coordinates with a 4-pixel
 * tolerance.
 */
#include "backup/BackupWindow.h"
#include "backup/RelocationWindow.h"
#include "browse/BrowserWindow.h"
#include "browse/TitleListWindow.h"
#include "capture/CaptureBoardWindow.h"
#include "categories/CustomChooserWindow.h"
#include "categories/CustomManagerWindow.h"
#include "copies/CopyExportWindow.h"
#include "copies/CopyImportWindow.h"
#include "copies/CopyManagerWindow.h"
#include "entry/ConfirmationWindow.h"
#include "entry/EntryWindow.h"
#include "entry/QuickRecordWindow.h"
#include "entry/TidyWindow.h"
#include "external/ExternalNumbersWindow.h"
#include "library/GbText.h"
#include "search/IndexSearchWindow.h"
#include "shell/MainWindow.h"
#include "shell/QuickSearchMode.h"
#include "shell/TextFileWindow.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Make = std::function<QWidget*(AppContext&)>;

struct Case
{
    // Prefixes every problem reported for this window.
    const char* name;
    Make make;
};

QList<Case> cases()
{
    // clang-format off
    return {
        {"main window",     [](AppContext& c) {
            // Quick search is entered first, because outside the mode its panel controls are
            // hidden or disabled and would not be tab stops.
            auto* w = new MainWindow(c);
            w->quickSearch().enter();
            return w; }},
        {"entry",           [](AppContext& c) { return new EntryWindow(c, nullptr); }},
        {"quick record",    [](AppContext& c) { return new QuickRecordWindow(c, QuickRecordRequest{}, nullptr); }},
        {"confirmation",    [](AppContext&) {
            // Built from a filled-in card, so its fields have content while the window is walked.
            return new ConfirmationWindow(PendingCard{"内容", "2008", "题目", "北京", "政治"}, QRect()); }},
        {"tidy",            [](AppContext& c) { return new TidyWindow(c); }},
        {"browser",         [](AppContext& c) { return new BrowserWindow(c, BrowserRequest{gb::u8("政治"), false}); }},
        {"title list",      [](AppContext& c) { return new TitleListWindow(c, TitleListRequest{gb::u8("政治"), false}); }},
        {"index search",    [](AppContext& c) { return new IndexSearchWindow(c); }},
        {"custom chooser",  [](AppContext& c) { return new CustomChooserWindow(c); }},
        {"custom manager",  [](AppContext& c) { return new CustomManagerWindow(c); }},
        {"copy manager",    [](AppContext& c) { return new CopyManagerWindow(c); }},
        {"copy import",     [](AppContext& c) { return new CopyImportWindow(c); }},
        {"copy export",     [](AppContext& c) { return new CopyExportWindow(c); }},
        {"backup",          [](AppContext& c) { return new BackupWindow(c, BackupRequest{BackupMode::Backup}); }},
        {"restore",         [](AppContext& c) { return new BackupWindow(c, BackupRequest{BackupMode::Restore}); }},
        {"relocation",      [](AppContext& c) { return new RelocationWindow(c); }},
        {"external numbers",[](AppContext& c) { return new ExternalNumbersWindow(c); }},
        {"capture board",   [](AppContext& c) { return new CaptureBoardWindow(c); }},
        {"help",            [](AppContext& c) {
            return new TextFileWindow(TextFileWindow::Kind::Help, c.state.programFolder, QRect()); }},
        {"about",           [](AppContext& c) {
            return new TextFileWindow(TextFileWindow::Kind::About, c.state.programFolder, QRect()); }},
    };
    // clang-format on
}

QString describe(const QWidget* w)
{
    // The result is the class name, the object name and, for buttons, the text. For example, a
    // button named ok with text Save gives QPushButton(ok Save).
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    return QStringLiteral("%1(%2%3)")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             text.isEmpty() ? QString() : QLatin1Char(' ') + text);
}

QWidget* resolved(QWidget* w)
{
    // Focus proxies are followed to the end of the chain, to the widget that actually receives the
    // focus.
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

bool shownIn(const QWidget* w, const QWidget* window)
{
    // Requiring the same top-level window leaves out controls belonging to separate windows.
    return w->window() == window && w->isVisible() && w->isEnabled();
}

// Of a set of mutually exclusive radio buttons with one chosen, Tab visits the chosen one and arrows
// move within the set. Radio buttons of which none is chosen are commands, each its own stop.
const QObject* exclusiveGroup(const QWidget* w)
{
    const auto* radio = qobject_cast<const QRadioButton*>(w);
    if (!radio)
        return nullptr;
    QList<QAbstractButton*> members;
    const QObject* group = nullptr;
    // An explicit button group takes precedence. Otherwise, auto-exclusive radios under the same
    // parent with no group form the set, identified by that parent.
    if (radio->group()) {
        group = radio->group();
        members = radio->group()->buttons();
    } else if (radio->autoExclusive()) {
        group = radio->parent();
        for (QRadioButton* sibling :
             radio->parent()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
            if (sibling->autoExclusive() && !sibling->group())
                members.append(sibling);
        }
    }
    const bool chosen = std::any_of(members.cbegin(), members.cend(),
                                    [](const QAbstractButton* b) { return b->isChecked(); });
    // A group with nothing checked returns null, so each of its buttons must be reached on its
    // own.
    return chosen ? group : nullptr;
}

// The controls Tab must reach: enabled, visible and taking the focus from Tab, each counted as the
// widget that really holds the focus.
QList<QWidget*> tabStops(QWidget* window)
{
    QList<QWidget*> stops;
    // Controls whose proxy points elsewhere are counted once, as the proxy target, so two widgets
    // sharing a target make one stop.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!shownIn(w, window) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        QWidget* target = resolved(w);
        if (shownIn(target, window) && !stops.contains(target))
            stops.append(target);
    }
    return stops;
}

QRect placeOf(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

constexpr int kTolerance = 4;

bool overlap(int aStart, int aEnd, int bStart, int bEnd)
{
    // The ranges must share more than kTolerance pixels. For example, 0–20 and 17–40 share 3 and
    // count as apart.
    return std::min(aEnd, bEnd) - std::max(aStart, bStart) > kTolerance;
}

// Whether Tab may go from a to b in reading order. On one row (heights overlapping) it goes right; in
// one column (widths overlapping) it goes down; between the two it may start a new row (down and to
// the left) or a new column (up and to the right), never up and to the left.
bool readsBefore(const QRect& a, const QRect& b)
{
    // The row test comes first, so a pair overlapping both ways is ordered left to right.
    if (overlap(a.top(), a.bottom(), b.top(), b.bottom()))
        return a.left() < b.left();
    if (overlap(a.left(), a.right(), b.left(), b.right()))
        return a.top() < b.top();
    // Any other pair is allowed unless b is wholly above and wholly left of a. For example, a at
    // (100,50) followed by b at (10,80) starts a new row.
    return !(b.bottom() < a.top() && b.right() < a.left());
}

// Where reading starts: the topmost control, or one left of it on its row.
QWidget* firstInReadingOrder(const QList<QWidget*>& stops, const QWidget* window)
{
    QWidget* first = stops.first();
    // First pass: the smallest top wins, with ties going to the smaller left.
    for (QWidget* w : stops) {
        const QRect r = placeOf(w, window);
        const QRect f = placeOf(first, window);
        if (r.top() < f.top() || (r.top() == f.top() && r.left() < f.left()))
            first = w;
    }
    // Second pass: the walk moves left along the row until no stop overlaps it further left. The
    // band is taken again after each move, because the new start may be taller.
    for (bool moved = true; moved;) {
        moved = false;
        const QRect f = placeOf(first, window);
        for (QWidget* w : stops) {
            const QRect r = placeOf(w, window);
            if (r.left() < f.left() && overlap(r.top(), r.bottom(), f.top(), f.bottom())) {
                first = w;
                moved = true;
                break;
            }
        }
    }
    return first;
}

// What the user sees chosen or typed; walking with Tab must change none of it.
QStringList visibleState(QWidget* window)
{
    QStringList state;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // The casts are tried in order and each widget adds at most one entry. Since the child
        // list is the same before and after, the lists can be compared as wholes.
        if (auto* label = qobject_cast<QLabel*>(w))
            state << label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            state << edit->text();
        else if (auto* box = qobject_cast<QPlainTextEdit*>(w))
            state << box->toPlainText();
        else if (auto* rich = qobject_cast<QTextEdit*>(w))
            state << rich->toPlainText();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            state << QString::number(combo->currentIndex());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            state << QString::number(button->isChecked());
        else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->selectionModel()) {
            // Selected cells are written as "row,column" pairs. Views without a selection model
            // add nothing.
            QStringList rows;
            for (const QModelIndex& i : view->selectionModel()->selectedIndexes())
                rows << QStringLiteral("%1,%2").arg(i.row()).arg(i.column());
            state << rows.join(QLatin1Char(' '));
        }
    }
    return state;
}

// Walks one round of Tab from the first control in reading order and names what went wrong.
QStringList tabWalkProblems(QWidget* window, const QString& name)
{
    const QList<QWidget*> stops = tabStops(window);
    if (stops.isEmpty())
        return {name + ": nothing takes the focus"};
    QWidget* first = firstInReadingOrder(stops, window);
    // The focus is given with TabFocusReason, as if reached by Tab.
    first->setFocus(Qt::TabFocusReason);
    const QStringList before = visibleState(window);

    // One round and one step more: a stop missed, a step backwards or a box that keeps Tab all show.
    QStringList problems;
    QList<QWidget*> walk{first};
    // A full round takes stops.size() presses. The extra press lets a stray detour show itself
    // instead of being cut off.
    for (int i = 0; i < stops.size() + 1; ++i) {
        QWidget* from = window->focusWidget();
        if (!from)
            return {name + ": the focus left the window"};
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget* to = window->focusWidget();
        // Tab staying put is accepted only when the window has a single stop. Both early returns
        // skip the remaining checks.
        if (!to || (to == from && stops.size() > 1))
            return {name + ": Tab stays in " + describe(from)};
        if (to == first)
            break;
        walk.append(to);
    }
    // Reached when the loop ran out without seeing the start again.
    if (window->focusWidget() != first)
        problems << name + ": Tab does not come back round to " + describe(first);

    // Tab visits only the chosen radio of a group, so reaching any member counts as reaching all
    // of them.
    QSet<const QObject*> groupsReached;
    for (QWidget* w : walk) {
        if (const QObject* group = exclusiveGroup(w))
            groupsReached.insert(group);
    }
    for (QWidget* w : stops) {
        const QObject* group = exclusiveGroup(w);
        if (!walk.contains(w) && !(group && groupsReached.contains(group)))
            problems << name + ": Tab never reaches " + describe(w);
    }
    // Only consecutive steps are judged. The wrap back to the start is not, since it naturally
    // goes up and left.
    for (int i = 1; i < walk.size(); ++i) {
        const QRect a = placeOf(walk[i - 1], window);
        const QRect b = placeOf(walk[i], window);
        if (!readsBefore(a, b))
            problems << QStringLiteral("%1: %2 at (%3,%4) comes after %5 at (%6,%7)")
                            .arg(name, describe(walk[i]))
                            .arg(b.x())
                            .arg(b.y())
                            .arg(describe(walk[i - 1]))
                            .arg(a.x())
                            .arg(a.y());
    }
    // Tab must only move the focus. Any change in text, choices or selections is a fault.
    if (visibleState(window) != before)
        problems << name + ": walking with Tab changed what the window shows";
    return problems;
}

} // namespace

// Tab takes a keyboard user through every control of every window in reading order, and back round.
class TestTabOrder final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabReachesEveryControlInReadingOrder()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        QStringList problems;
        for (const Case& c : cases()) {
            const QString name = QString::fromUtf8(c.name);
            // The library is shared across cases, but each window gets its own TestApp with the
            // library's installation number.
            TestApp app(lib.folder());
            app.state.installationNumber = lib.installationNumber();
            std::unique_ptr<QWidget> window(c.make(app.context));
            window->show();
            window->activateWindow();
            // Key clicks move the focus only in an active window, so the test waits for activation
            // before walking.
            QVERIFY(QTest::qWaitForWindowActive(window.get()));

            problems << tabWalkProblems(window.get(), name);
            // The window is closed here and deleted by the unique_ptr at the end of the iteration,
            // before the next window opens.
            window->close();
        }
        // All windows' problems are joined, so one run reports every fault.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestTabOrder)
#include "tst_taborder.moc"
