#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <array>

class QAction;
class QMenu;
class QMenuBar;

// The main window's menu tree and the rule table that enables and disables its items as the window
// moves between idle, quick search and quick-record.
class MenuMap final : public QObject
{
    Q_OBJECT

public:
    enum Item
    {
        ProgramMenu,
        SaveAs,
        PrintPreview,
        Print,
        Exit,
        EditMenu,
        Undo,
        Cut,
        Delete,
        Copy,
        Paste,
        Find,
        FindNext,
        Font,
        SelectAll,
        ManageMenu,
        CaptureBoard,
        Entry,
        QuickRecordStart,
        QuickRecordStop,
        CopyExport,
        CopyImport,
        IndexMenu,
        AllCategories,
        QuickSearchStart,
        QuickSearchStop,
        CopyManager,
        Tidy,
        CustomManager,
        Backup,
        BackupImport,
        ExternalNumbers,
        SiblingTool,
        Library1,
        Library2,
        Library3,
        Library4,
        CustomCategory,
        HelpMenu,
        Help,
        About,
        Shortcut,
        ItemCount
    };

    // Columns of the rule table.
    enum class Change
    {
        Start,
        QuickSearchOn,
        QuickSearchOff,
        QuickRecordOn,
        QuickRecordOff
    };

    explicit MenuMap(QMenuBar* bar);

    QAction* action(Item item) const { return m_actions[item]; }
    QMenu* editMenu() const { return m_editMenu; }
    // The 75 category items of "库1" to "库4", in menu order; each carries its display name (GB18030)
    // as data.
    const QList<QAction*>& categoryActions() const { return m_categoryActions; }

    // Applies one column of the rule table. siblingToolExists only matters at start.
    void apply(Change change, bool siblingToolExists = true);

private:
    QAction* add(QMenu* menu, Item item, const char* objectName, const QString& caption);
    QMenu* addMenu(QMenuBar* bar, QMenu* parent, Item item, const char* objectName, const QString& title);

    std::array<QAction*, ItemCount> m_actions{};
    QMenu* m_editMenu = nullptr;
    QList<QAction*> m_categoryActions;
};
