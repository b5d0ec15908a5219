#pragma once

#include <QHash>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

struct SharedState;
struct Platform;
class QWidget;

// Every window the program can open. Windows never include each other's headers: they ask the
// Navigator, which breaks the cycles between browser, chooser, copy management and index search.
enum class WindowId
{
    Entry,           // 信息录入
    QuickRecord,     // 信息快录
    Confirmation,    // 请查对确认 (ConfirmationRequest)
    Tidy,            // 年份地区整理
    Browser,         // library browser of one category (BrowserRequest)
    TitleList,       // title list of one category (TitleListRequest)
    IndexSearch,     // 索引查找
    CustomManager,   // 自定义分类目录添加、更名、删除
    CustomChooser,   // 自定义分类 chooser
    CopyExport,      // 导出副本
    CopyImport,      // 导入副本
    CopyManager,     // 副本文件管理
    Backup,          // 资料信息库备份 / 备份导入 (BackupRequest)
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
    class CategoryCatalogModel& categories;
};

// A window that needs arguments is opened with a request: a struct naming its window (kWindow) and
// what the window answers when it closes (Answer, void for none). The caller gets that answer back
// from open(); nothing goes through SharedState.
template <typename Request>
concept WindowRequest = std::convertible_to<decltype(Request::kWindow), WindowId> && requires
{
    typename Request::Answer;
};

class Navigator final
{
public:
    // Opens the window modally (through the platform's ModalRunner) and returns when it has closed.
    using Opener = std::function<void(AppContext&, QWidget* parent)>;
    template <WindowRequest Request>
    using RequestOpener =
        std::function<typename Request::Answer(AppContext&, const Request&, QWidget* parent)>;

    void registerWindow(WindowId id, Opener opener)
    {
        m_openers.insert(id, std::make_shared<Plain>(std::move(opener)));
    }
    template <WindowRequest Request> void registerWindow(std::type_identity_t<RequestOpener<Request>> opener)
    {
        m_openers.insert(Request::kWindow, std::make_shared<Typed<Request>>(std::move(opener)));
    }
    bool canOpen(WindowId id) const { return m_openers.contains(id); }

    // A window that is not registered, or that needs a request, is not opened: the failure is logged
    // and shown, so a missing registration cannot pass for a window that did nothing.
    void open(WindowId id, AppContext& context, QWidget* parent = nullptr) const
    {
        // Held for the call: a window that registers again while open cannot free the opener running it.
        const std::shared_ptr<const Entry> entry = m_openers.value(id);
        if (const auto* plain = dynamic_cast<const Plain*>(entry.get()))
            plain->open(context, parent);
        else
            notOpened(id, context, parent);
    }
    // Returns the window's answer; when the window is not registered for this request, the failure
    // is shown and the answer is the default one (for a confirmation: not confirmed).
    template <WindowRequest Request>
    typename Request::Answer open(const Request& request, AppContext& context,
                                  QWidget* parent = nullptr) const
    {
        const std::shared_ptr<const Entry> entry = m_openers.value(Request::kWindow);
        if (const auto* typed = dynamic_cast<const Typed<Request>*>(entry.get()))
            return typed->open(context, request, parent);
        notOpened(Request::kWindow, context, parent);
        return typename Request::Answer();
    }

private:
    struct Entry
    {
        virtual ~Entry() = default;
    };
    struct Plain final : Entry
    {
        explicit Plain(Opener o) : open(std::move(o)) {}
        Opener open;
    };
    template <WindowRequest Request> struct Typed final : Entry
    {
        explicit Typed(RequestOpener<Request> o) : open(std::move(o)) {}
        RequestOpener<Request> open;
    };

    static void notOpened(WindowId id, AppContext& context, QWidget* parent);

    QHash<WindowId, std::shared_ptr<const Entry>> m_openers;
};
