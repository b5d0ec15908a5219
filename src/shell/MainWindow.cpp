/*
 * Builds the main window and wires it up. The constructor creates the menu map, the search panel
 * and its controls, the two mode objects and the reminder popup. It then places the window,
 * applies the start column of the menu rules, fills the category list and connects the menu items.
 * Menu commands act on the focused result page, drive quick search or quick-record, or ask the
 * navigator to open another window with this one as parent. The category list follows the
 * catalogue model's signals, and window events show or dismiss the quick-record reminder.
 */
#include "shell/MainWindow.h"

#include "app/CategoryCatalogModel.h"
#include "app/SharedState.h"
#include "app/WidgetHelpers.h"
#include "app/WindowRequests.h"
#include "library/CategoryCatalog.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "platform/Platform.h"
#include "search/SearchPanel.h"
#include "shell/MainControls.h"
#include "shell/MainLayout.h"
#include "shell/QuickRecordMode.h"
#include "shell/QuickSearchMode.h"
#include "shell/ReminderPopup.h"
#include "shell/Shortcut.h"
#include "shell/SiblingTool.h"
#include "shell/StartupPathFixup.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QTextEdit>
#include <QToolButton>

MainWindow::MainWindow(AppContext& context, QWidget* parent) : QMainWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("mainWindow"));
    SharedState& state = context.state;
    setWindowTitle(titleFor(state.installationNumber));
    m_menus = new MenuMap(menuBar());
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(area);
    // The panel is created before the controls because MainControls takes it by reference, and
    // both mode objects then hold references to the panel, controls and menu map made here.
    m_panel = new SearchPanel(context, area);
    m_controls = new MainControls(area, *m_panel);
    // Quick search gets the platform clock so it can fill the year field with the current year.
    m_quickSearch = std::make_unique<QuickSearchMode>(*m_panel, *m_menus, context.platform.clock);
    m_quickRecord = std::make_unique<QuickRecordMode>(context, *m_controls, *m_menus, *this);
    m_reminder = new ReminderPopup(this);

    // Text copied before the start must never open the quick-record window.
    context.platform.clipboard.clear();

    const QSize screen = context.platform.screen.size();
    // The shared state keeps the screen size trimmed by 2 and 30 pixels, so a 1920 by 1080 screen
    // is stored as 1918 by 1050.
    state.screenWidth = screen.width() - 2;
    state.screenHeight = screen.height() - 30;
    // The window rectangle is computed from the full screen size together with the available area,
    // then applied by resize followed by move.
    const QRect placed = MainLayout::windowGeometry(screen, context.platform.screen.available());
    resize(placed.size());
    move(placed.topLeft());

    // This applies the start column of the rule table, and the sibling tool item is enabled only
    // if SiblingTool::exists reports it for the program folder.
    m_menus->apply(MenuMap::Change::Start, SiblingTool::exists(state.programFolder));
    // The initial fill comes first, and followCatalogue's connections keep the list current from
    // then on.
    fillCategoryList();
    followCatalogue();
    StartupPathFixup::runOnce(state.programFolder);
    connectMenus();
    connectPanel();

    // The clipboard poll is started last, after the clipboard was cleared and every menu was
    // wired, so its first tick only sees text copied after start-up.
    m_quickRecordPoll.start();
}

MainWindow::~MainWindow() = default;

QString MainWindow::titleFor(const QByteArray& installationNumber)
{
    // The title is the version caption, ten spaces, then the installation number read as Latin-1,
    // placed after two spaces inside full-width brackets.
    return QStringLiteral("集萃星盒正式版 2.41") + QString(10, ' ') + QStringLiteral("（本机库号") +
           QString(2, ' ') + QString::fromLatin1(installationNumber) + QStringLiteral("）");
}

QString MainWindow::balloonText()
{
    return QStringLiteral(
        "提示：当前为快录启动状态，要继续快录操作应使窗口最小化。想退出快录，请点击菜单中的关闭快录按钮。");
}

namespace {

void addCategoryItem(QListWidget* list, const QString& text, Qt::CheckState state)
{
    // The item is appended at the end of the list, which owns it, and the added checkable flag
    // lets the user tick it.
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(state);
}

} // namespace

void MainWindow::fillCategoryList()
{
    // Asked first: a change it finds fills the list through changed() before this reads the marks.
    const QList<QByteArray> entries = m_context.categories.current().allEntries();
    // Marks are remembered by decoded text, so after a full rebuild an entry stays checked only if
    // its text is the same as before; an empty catalogue leaves an empty list.
    QListWidget* list = m_controls->categoryList();
    QSet<QString> checked;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            checked.insert(list->item(row)->text());
    }
    // Every item is dropped and rebuilt in the catalogue's order, which also resets rows that the
    // signal handlers appended or renamed in between.
    list->clear();
    for (const QByteArray& entry : entries) {
        const QString text = gb::decode(entry);
        addCategoryItem(list, text, checked.contains(text) ? Qt::Checked : Qt::Unchecked);
    }
}

void MainWindow::followCatalogue()
{
    CategoryCatalogModel& categories = m_context.categories;
    QListWidget* list = m_controls->categoryList();
    // The row is found by exact decoded text, and with duplicate texts the last match is used. A
    // result of -1 means the entry is absent, and the rename and remove handlers then do nothing.
    const auto rowOf = [list](const QByteArray& entry) {
        const QList<QListWidgetItem*> found = list->findItems(gb::decode(entry), Qt::MatchExactly);
        return found.isEmpty() ? -1 : list->row(found.last());
    };
    // A new entry is appended unchecked without a full refill, so the other rows keep their marks.
    connect(&categories, &CategoryCatalogModel::added, this,
            [list](const QByteArray& entry) { addCategoryItem(list, gb::decode(entry), Qt::Unchecked); });
    connect(&categories, &CategoryCatalogModel::renamed, this,
            [list, rowOf](const QByteArray& before, const QByteArray& after) {
                if (const int row = rowOf(before); row >= 0)
                    list->item(row)->setText(gb::decode(after));
            });
    connect(&categories, &CategoryCatalogModel::removed, this, [list, rowOf](const QByteArray& entry) {
        if (const int row = rowOf(entry); row >= 0)
            delete list->takeItem(row);
    });
    // A wholesale catalogue change rebuilds the whole list, keeping marks by text.
    connect(&categories, &CategoryCatalogModel::changed, this, &MainWindow::fillCategoryList);
    // This re-enables the custom category item that openCustomChooser disables.
    connect(&categories, &CategoryCatalogModel::customMenuReleased, this,
            [this] { action(MenuMap::CustomCategory)->setEnabled(true); });
}

void MainWindow::quickRecordTick()
{
    m_quickRecord->tick();
}

void MainWindow::activated()
{
    if (isHidden())
        show();
    // Another process may have changed the custom categories: the list follows when the user comes back.
    m_context.categories.current();
    // While quick-record is on, every activation shows the reminder for 7000 ms at point 150,170
    // within the window, converted to screen coordinates.
    if (m_quickRecord->isOn())
        m_reminder->showFor(balloonText(), mapToGlobal(QPoint(150, 170)), 7000);
}

void MainWindow::deactivated()
{
    // The reminder stays for its time: the focus moves right after an activation, and the user may
    // be reading it while choosing "关闭快录" or minimising the window, which it asks for.
}

bool MainWindow::event(QEvent* event)
{
    // Every case falls through to the base class handler afterwards, so Qt's own processing of the
    // event is never skipped.
    switch (event->type()) {
    case QEvent::WindowActivate:
        activated();
        break;
    case QEvent::WindowDeactivate:
        deactivated();
        break;
    // Hiding the window, or minimising it as the next case checks, takes the reminder away as
    // well.
    case QEvent::Hide:
        m_reminder->dismiss();
        break;
    case QEvent::WindowStateChange:
        if (isMinimized())
            m_reminder->dismiss();
        break;
    case QEvent::Show:
        // firstShown is emitted on the first Show event only, so later shows such as the restore
        // after openHidden do not repeat it.
        if (!m_shownOnce) {
            m_shownOnce = true;
            Q_EMIT firstShown();
        }
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The reminder, the panel's progress reset timer and the clipboard poll are stopped before the
    // event is accepted, so no tick runs after close; closed() is emitted last.
    m_reminder->dismiss();
    m_panel->progressResetTimer().stop();
    m_quickRecordPoll.stop();
    event->accept();
    Q_EMIT closed();
}

void MainWindow::editFocusedPage(void (*operation)(QTextEdit&))
{
    // This does nothing when the focused result page is null or is not a QTextEdit.
    if (auto* page = qobject_cast<QTextEdit*>(m_context.state.focusedResultPage.data()))
        operation(*page);
}

void MainWindow::openWindow(WindowId id)
{
    // Each window opens through the navigator with the shared context and this window as its
    // parent.
    m_context.navigator.open(id, m_context, this);
}

void MainWindow::openHidden(WindowId id)
{
    // The main window hides while the other window opens. Afterwards, if it is still hidden and
    // quick-record is not on, it is restored.
    hide();
    openWindow(id);
    if (isHidden() && !m_quickRecord->isOn())
        showRestored(this);
}

void MainWindow::openCategory(const QByteArray& key)
{
    m_context.navigator.open(BrowserRequest{key, false}, m_context, this);
}

void MainWindow::openCustomChooser()
{
    // The item stays disabled only while the open call runs, and the catalogue's
    // customMenuReleased signal can also enable it again.
    QAction* item = action(MenuMap::CustomCategory);
    item->setEnabled(false);
    openWindow(WindowId::CustomChooser);
    item->setEnabled(true);
}

void MainWindow::openTidy()
{
    // Both copy export and copy import stay disabled while the tidy window's open call runs.
    action(MenuMap::CopyExport)->setEnabled(false);
    action(MenuMap::CopyImport)->setEnabled(false);
    openWindow(WindowId::Tidy);
    action(MenuMap::CopyExport)->setEnabled(true);
    action(MenuMap::CopyImport)->setEnabled(true);
}

void MainWindow::openBackup(bool backup)
{
    // Only the chosen item is disabled; for example, backup false disables the import item. Both
    // items are enabled again afterwards.
    action(backup ? MenuMap::Backup : MenuMap::BackupImport)->setEnabled(false);
    m_context.navigator.open(BackupRequest{backup ? BackupMode::Backup : BackupMode::Restore}, m_context,
                             this);
    action(MenuMap::Backup)->setEnabled(true);
    action(MenuMap::BackupImport)->setEnabled(true);
}

void MainWindow::createShortcuts()
{
    Prompt& prompt = m_context.platform.prompt;
    // The confirm callback receives the paths of existing shortcuts whose content differs, each on
    // its own indented line, and returns the user's answer to Shortcut::make.
    const Shortcut::Report report = Shortcut::make(
        m_context.state.programFolder, m_context.platform.shell.desktopFolder(),
        QCoreApplication::applicationFilePath(), [&prompt](const QStringList& paths) {
            return prompt.confirm(
                QStringLiteral("提示"),
                QStringLiteral("以下快捷方式已存在，但内容不同：\n  %1\n要用新的快捷方式替换吗？")
                    .arg(paths.join(QStringLiteral("\n  "))));
        });
    // The report's message is shown as information on success and as an error otherwise.
    if (report.outcome.ok())
        prompt.information(report.outcome.message);
    else
        prompt.error(report.outcome.message);
}

void MainWindow::startSiblingTool()
{
    const QString program = SiblingTool::programPath(m_context.state.programFolder);
    // The tool is started detached, with no arguments and its own folder as working directory.
    m_context.platform.shell.startDetached(program, {}, QFileInfo(program).path());
}

void MainWindow::connectMenus()
{
    // The helper connects an item's triggered signal with this window as context object, so each
    // connection ends with the window.
    const auto on = [this](MenuMap::Item item, auto handler) {
        connect(action(item), &QAction::triggered, this, handler);
    };
    on(MenuMap::Exit, [this] { close(); });
    // The edit commands act on the focused result page recorded in the shared state, not on
    // whichever widget currently has keyboard focus.
    on(MenuMap::Undo, [this] { editFocusedPage([](QTextEdit& p) { p.undo(); }); });
    on(MenuMap::Cut, [this] { editFocusedPage([](QTextEdit& p) { p.cut(); }); });
    on(MenuMap::Delete,
       [this] { editFocusedPage([](QTextEdit& p) { p.textCursor().removeSelectedText(); }); });
    on(MenuMap::Copy, [this] { editFocusedPage([](QTextEdit& p) { p.copy(); }); });
    on(MenuMap::Paste, [this] { editFocusedPage([](QTextEdit& p) { p.paste(); }); });
    on(MenuMap::SelectAll, [this] { editFocusedPage([](QTextEdit& p) { p.selectAll(); }); });

    on(MenuMap::CaptureBoard, [this] {
        // The clipboard is cleared so earlier text is not captured, and the window is minimised
        // and then hidden while the capture board opens.
        m_context.platform.clipboard.clear();
        showMinimized();
        openHidden(WindowId::CaptureBoard);
    });
    on(MenuMap::Entry, [this] { openHidden(WindowId::Entry); });
    on(MenuMap::QuickRecordStart, [this] { m_quickRecord->start(); });
    on(MenuMap::QuickRecordStop, [this] { m_quickRecord->stop(); });
    on(MenuMap::CopyExport, [this] { openWindow(WindowId::CopyExport); });
    on(MenuMap::CopyImport, [this] { openWindow(WindowId::CopyImport); });
    on(MenuMap::AllCategories, [this] { openWindow(WindowId::IndexSearch); });
    on(MenuMap::QuickSearchStart, [this] { m_quickSearch->enter(); });
    on(MenuMap::QuickSearchStop, [this] { m_quickSearch->leave(); });
    on(MenuMap::CopyManager, [this] { openWindow(WindowId::CopyManager); });
    on(MenuMap::Tidy, [this] { openTidy(); });
    on(MenuMap::CustomManager, [this] { openWindow(WindowId::CustomManager); });
    on(MenuMap::Backup, [this] { openBackup(true); });
    on(MenuMap::BackupImport, [this] { openBackup(false); });
    on(MenuMap::ExternalNumbers, [this] { openWindow(WindowId::ExternalNumbers); });
    on(MenuMap::SiblingTool, [this] { startSiblingTool(); });
    on(MenuMap::CustomCategory, [this] { openCustomChooser(); });
    on(MenuMap::Help, [this] { openWindow(WindowId::Help); });
    on(MenuMap::About, [this] { openWindow(WindowId::About); });
    on(MenuMap::Shortcut, [this] { createShortcuts(); });
    // Each library item carries its display name as data, and that name becomes the key of the
    // browser request.
    for (QAction* category : m_menus->categoryActions()) {
        connect(category, &QAction::triggered, this,
                [this, category] { openCategory(category->data().toByteArray()); });
    }
}

void MainWindow::connectPanel()
{
    // Panel commands connect straight to SearchPanel member functions with the panel as receiver,
    // so they run even when the main window is not involved.
    const auto on = [this](MenuMap::Item item, void (SearchPanel::*command)()) {
        connect(action(item), &QAction::triggered, m_panel, command);
    };
    on(MenuMap::SaveAs, &SearchPanel::saveAll);
    on(MenuMap::PrintPreview, &SearchPanel::printPreview);
    on(MenuMap::Print, &SearchPanel::print);
    on(MenuMap::Find, &SearchPanel::openFind);
    on(MenuMap::FindNext, &SearchPanel::findNext);
    on(MenuMap::Font, &SearchPanel::chooseFont);
    // A page's context menu request pops up the menu bar's own edit menu at the requested point.
    connect(m_panel, &SearchPanel::pageMenuRequested, this,
            [this](const QPoint& at) { m_menus->editMenu()->popup(at); });
    connect(m_panel->clearButton(), &QPushButton::clicked, this, [this] { m_quickSearch->clear(); });
    connect(m_panel->closeButton(), &QPushButton::clicked, this,
            [this] { m_quickSearch->closeButtonPressed(); });
    connect(m_panel->closeCrossButton(), &QToolButton::clicked, this, [this] { m_quickSearch->leave(); });
    // Esc leaves quick search as its × does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        // The close cross is visible only during quick search, because enter shows it while leave
        // and quick-record stop hide it; otherwise Esc does nothing here.
        if (m_panel->closeCrossButton()->isVisible())
            m_quickSearch->leave();
    });
}
