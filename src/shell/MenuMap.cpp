/*
 * Builds the main window's menu bar and records the action of each menu and item in a table
 * indexed by Item, which both action() and apply() read. The constructor lays out the program
 * menu, the edit menu, the management menu with its index submenu, four library menus filled from
 * the category catalogue, and the help menu, in that order. Submenus are stored as their menu
 * actions, so enabling one enables or disables the whole submenu. apply() walks the rule table for
 * one mode change. Items absent from the table, such as the edit and help menus, are never touched
 * by it.
 */
#include "shell/MenuMap.h"

#include "library/CategoryCatalog.h"
#include "library/GbText.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <utility>

namespace {

// E enabled, D disabled, - unchanged; columns: start, quick search on, off, quick-record on, off.
struct Rule
{
    // This is the item whose action in m_actions the rule sets.
    MenuMap::Item item;
    // The string has five characters, one per Change column and indexed by its integer value. For
    // example, QuickRecordStop's "D--ED" disables the item at start, leaves it alone on both
    // quick-search changes, enables it when quick-record starts and disables it when quick-record
    // stops.
    const char* states;
};

constexpr Rule kRules[] = {
    {MenuMap::ProgramMenu, "EEEDE"},
    {MenuMap::SaveAs, "DED--"},
    {MenuMap::PrintPreview, "DED--"},
    {MenuMap::Print, "DED--"},
    {MenuMap::Undo, "DED--"},
    {MenuMap::Cut, "DED--"},
    {MenuMap::Delete, "DED--"},
    {MenuMap::Copy, "DED--"},
    {MenuMap::Paste, "DED--"},
    {MenuMap::Find, "DED--"},
    {MenuMap::FindNext, "DED--"},
    {MenuMap::Font, "DED--"},
    {MenuMap::SelectAll, "DED--"},
    {MenuMap::CaptureBoard, "EDEDE"},
    {MenuMap::Entry, "EDEDE"},
    {MenuMap::QuickRecordStart, "EDEDE"},
    {MenuMap::QuickRecordStop, "D--ED"},
    {MenuMap::CopyExport, "EDEDE"},
    {MenuMap::CopyImport, "EDEDE"},
    {MenuMap::IndexMenu, "EDEDE"},
    {MenuMap::QuickSearchStart, "EDEDE"},
    {MenuMap::QuickSearchStop, "DED--"},
    {MenuMap::Tidy, "EDEDE"},
    {MenuMap::CustomManager, "EDEDE"},
    {MenuMap::Backup, "EDEDE"},
    {MenuMap::BackupImport, "EDEDE"},
    {MenuMap::SiblingTool, "?DEDE"}, // at start: whether the tool exists
    {MenuMap::Library1, "EDEDE"},
    {MenuMap::Library2, "EDEDE"},
    {MenuMap::Library3, "EDEDE"},
    {MenuMap::Library4, "EDEDE"},
    {MenuMap::CopyManager, "E----"},
    {MenuMap::ExternalNumbers, "E----"},
    {MenuMap::Exit, "E----"},
    {MenuMap::Help, "E----"},
    {MenuMap::About, "E----"},
    {MenuMap::Shortcut, "E----"},
};

// Catalogue captions are GB-encoded bytes and are decoded here for display.
QString caption(const QByteArray& gbText)
{
    return gb::decode(gbText);
}

} // namespace

QAction* MenuMap::add(QMenu* menu, Item item, const char* objectName, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(objectName));
    // The action is registered under its Item, and a second add for the same Item would replace
    // the entry.
    m_actions[item] = action;
    return action;
}

QMenu* MenuMap::addMenu(QMenuBar* bar, QMenu* parent, Item item, const char* objectName, const QString& title)
{
    // A null parent adds a top-level menu to the bar; otherwise the new menu is a submenu of the
    // parent.
    QMenu* menu = parent ? parent->addMenu(title) : bar->addMenu(title);
    menu->setObjectName(QString::fromLatin1(objectName));
    // The menu action takes the menu's object name with "Action" appended, giving for example
    // indexMenuAction.
    menu->menuAction()->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Action"));
    // The menu action is stored rather than the menu itself, so apply() enables or disables the
    // menu as a whole.
    m_actions[item] = menu->menuAction();
    return menu;
}

MenuMap::MenuMap(QMenuBar* bar) : QObject(bar)
{
    QMenu* program = addMenu(bar, nullptr, ProgramMenu, "programMenu", QStringLiteral("&c.程序"));
    add(program, SaveAs, "saveAsAction", QStringLiteral("另存"));
    program->addSeparator();
    add(program, PrintPreview, "printPreviewAction", QStringLiteral("打印预览"));
    add(program, Print, "printAction", QStringLiteral("打印"));
    program->addSeparator();
    add(program, Exit, "exitAction", QStringLiteral("退出"));

    m_editMenu = addMenu(bar, nullptr, EditMenu, "editMenu", QStringLiteral("&B.编辑"));
    add(m_editMenu, Undo, "undoAction", QStringLiteral("撤消"));
    m_editMenu->addSeparator();
    add(m_editMenu, Cut, "cutAction", QStringLiteral("剪切"));
    add(m_editMenu, Delete, "deleteAction", QStringLiteral("删除"));
    add(m_editMenu, Copy, "copyAction", QStringLiteral("复制"));
    add(m_editMenu, Paste, "pasteAction", QStringLiteral("粘贴"));
    m_editMenu->addSeparator();
    add(m_editMenu, Find, "findAction", QStringLiteral("寻找"));
    add(m_editMenu, FindNext, "findNextAction", QStringLiteral("下一个"));
    m_editMenu->addSeparator();
    add(m_editMenu, Font, "fontAction", QStringLiteral("字体"));
    m_editMenu->addSeparator();
    add(m_editMenu, SelectAll, "selectAllAction", QStringLiteral("全选"));
    // The standard keys: a focused box keeps them for itself, elsewhere they act on the result page.
    for (const auto& [item, key] :
         {std::pair{Undo, QKeySequence::Undo}, std::pair{Cut, QKeySequence::Cut},
          std::pair{Copy, QKeySequence::Copy}, std::pair{Paste, QKeySequence::Paste},
          std::pair{Find, QKeySequence::Find}, std::pair{FindNext, QKeySequence::FindNext},
          std::pair{SelectAll, QKeySequence::SelectAll}})
        m_actions[item]->setShortcut(key);

    QMenu* manage = addMenu(bar, nullptr, ManageMenu, "manageMenu", QStringLiteral("&X.资料信息管理"));
    add(manage, CaptureBoard, "captureBoardAction", QStringLiteral("启动快摘板"));
    manage->addSeparator();
    add(manage, Entry, "entryAction", QStringLiteral("资料信息录入"));
    add(manage, QuickRecordStart, "quickRecordStartAction", QStringLiteral("启动快录"));
    add(manage, QuickRecordStop, "quickRecordStopAction", QStringLiteral("关闭快录"));
    manage->addSeparator();
    add(manage, CopyExport, "copyExportAction", QStringLiteral("导出副本"));
    add(manage, CopyImport, "copyImportAction", QStringLiteral("导入副本"));
    manage->addSeparator();
    QMenu* index = addMenu(bar, manage, IndexMenu, "indexMenu", QStringLiteral("目录索引（附带修改）"));
    add(index, AllCategories, "allCategoriesAction", QStringLiteral("全部目录"));
    const QString hints[] = {QStringLiteral("分类一点击菜单库1"), QStringLiteral("分类二点击菜单库2"),
                             QStringLiteral("分类三点击菜单库3"), QStringLiteral("分类四点击菜单库4")};
    // Four disabled hint lines named hint1Action to hint4Action are added here. They have no Item,
    // so apply() never enables them.
    for (int i = 0; i < 4; ++i) {
        QAction* hint = index->addAction(hints[i]);
        hint->setObjectName(QStringLiteral("hint%1Action").arg(i + 1));
        hint->setEnabled(false);
    }
    index->addSeparator();
    add(manage, QuickSearchStart, "quickSearchStartAction", QStringLiteral("启动快查（搜索查询）"));
    add(manage, QuickSearchStop, "quickSearchStopAction", QStringLiteral("关闭快查"));
    manage->addSeparator();
    add(manage, CopyManager, "copyManagerAction", QStringLiteral("副本文件管理"));
    add(manage, Tidy, "tidyAction", QStringLiteral("年份地区整理"));
    add(manage, CustomManager, "customManagerAction", QStringLiteral("自定义目录管理"));
    manage->addSeparator();
    add(manage, Backup, "backupAction", QStringLiteral("资料信息库备份"));
    add(manage, BackupImport, "backupImportAction", QStringLiteral("资料信息库备份导入"));
    manage->addSeparator();
    add(manage, ExternalNumbers, "externalNumbersAction", QStringLiteral("外机库号及记事"));
    manage->addSeparator();
    add(manage, SiblingTool, "siblingToolAction", QStringLiteral("调用墨池文枢"));

    // The library menus are named libraryMenu1 to libraryMenu4.
    const Item libraries[] = {Library1, Library2, Library3, Library4};
    for (int m = 0; m < 4; ++m) {
        const QByteArray objectName = "libraryMenu" + QByteArray::number(m + 1);
        QMenu* menu =
            addMenu(bar, nullptr, libraries[m], objectName.constData(), QStringLiteral("库%1").arg(m + 1));
        for (const QByteArray& entry : CategoryCatalog::menuItems(m)) {
            // An empty catalogue entry stands for a separator.
            if (entry.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(caption(entry));
            // Numbering runs across all four menus and is taken before the append, so the first
            // item is categoryAction1 and each later menu continues from the previous count.
            action->setObjectName(QStringLiteral("categoryAction%1").arg(m_categoryActions.size() + 1));
            // The data is the entry's display name, which MainWindow passes on as the category
            // key.
            action->setData(CategoryCatalog::displayName(entry));
            m_categoryActions.append(action);
        }
        // The custom category item is added only at the end of the fourth library menu, after a
        // separator.
        if (m == 3) {
            menu->addSeparator();
            add(menu, CustomCategory, "customCategoryAction", caption(CategoryCatalog::customMenuCaption()));
        }
    }

    QMenu* help = addMenu(bar, nullptr, HelpMenu, "helpMenu", QStringLiteral("&H.帮助"));
    add(help, Help, "helpAction", QStringLiteral("操作说明"));
    help->addSeparator();
    add(help, About, "aboutAction", QStringLiteral("关于本软件"));
    help->addSeparator();
    add(help, Shortcut, "shortcutAction", QStringLiteral("创建快捷方式"));
}

void MenuMap::apply(Change change, bool siblingToolExists)
{
    // The Change value picks the column, so Start reads column 0 and QuickRecordOff reads column
    // 4.
    const int column = int(change);
    for (const Rule& rule : kRules) {
        const char state = rule.states[column];
        if (state == '-')
            continue;
        // A '?' takes the argument, and only SiblingTool's start column has one, so "?DEDE" with
        // siblingToolExists false disables it at start. Any other letter enables the item only
        // when it is 'E'.
        const bool enabled = state == '?' ? siblingToolExists : state == 'E';
        m_actions[rule.item]->setEnabled(enabled);
    }
}
