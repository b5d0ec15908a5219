#pragma once

#include "app/Navigator.h"

#include <QByteArray>

struct QuickRecordCapture;

// The requests of windows that other subsystems open with arguments (see WindowRequest).

struct BrowserRequest
{
    static constexpr WindowId kWindow = WindowId::Browser;
    using Answer = void;
    QByteArray key;      // a category key such as "体育"; with custom set, a custom category's name
    bool custom = false; // picked in the custom category chooser: the window looks up the name's code
};

struct TitleListRequest
{
    static constexpr WindowId kWindow = WindowId::TitleList;
    using Answer = void;
    QByteArray key; // as BrowserRequest's
    bool custom = false;
};

// Which of its two jobs the backup window does.
enum class BackupMode
{
    Restore, // "备份导入"
    Backup,  // "数据备份"
};

struct BackupRequest
{
    static constexpr WindowId kWindow = WindowId::Backup;
    using Answer = void;
    BackupMode mode = BackupMode::Restore;
};

// "信息快录", opened by quick-record mode with its capture, or by the capture board with a passage.
struct QuickRecordRequest
{
    static constexpr WindowId kWindow = WindowId::QuickRecord;
    using Answer = void;
    QByteArray text;        // the content it opens with (CR LF breaks)
    bool fromBoard = false; // going elsewhere shows the board again instead of minimising the main window
    QuickRecordCapture* capture = nullptr; // quick-record mode's capture, taken on creation and activation
};
