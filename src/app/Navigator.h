#pragma once

#include <QHash>
#include <functional>

struct SharedState;
struct Platform;
class QWidget;

// Every window the program can open. Windows never include each other's headers: they ask the
// Navigator, which breaks the cycles between browser, chooser, copy management and index search.
enum class WindowId
{
    Entry,           // 信息录入
    QuickRecord,     // 信息快录
    Confirmation,    // 请查对确认
    Tidy,            // 年份地区整理
    Browser,         // library browser of the current category key
    TitleList,       // title list of the current category key
    IndexSearch,     // 索引查找
    CustomManager,   // 自定义分类目录添加、更名、删除
    CustomChooser,   // 自定义分类 chooser
    CopyExport,      // 导出副本
    CopyImport,      // 导入副本
    CopyManager,     // 副本文件管理
    Backup,          // 资料信息库备份 / 备份导入 (SharedState::backupMode decides)
    Relocation,      // 盘符调整
    CaptureBoard,    // 快摘板
    ExternalNumbers, // 外机库号
    Help,
    About,
};

// What a window needs of the application.
struct AppContext
{
    SharedState& state;
    Platform& platform;
    class Navigator& navigator;
};

class Navigator final
{
public:
    // Opens the window modally (through the platform's ModalRunner) and returns when it has closed.
    using Opener = std::function<void(AppContext&, QWidget* parent)>;

    void registerWindow(WindowId id, Opener opener) { m_openers.insert(id, std::move(opener)); }
    bool canOpen(WindowId id) const { return m_openers.contains(id); }
    // Does nothing for a window not built yet.
    void open(WindowId id, AppContext& context, QWidget* parent = nullptr) const
    {
        const auto it = m_openers.constFind(id);
        if (it != m_openers.constEnd())
            (*it)(context, parent);
    }

private:
    QHash<WindowId, Opener> m_openers;
};
