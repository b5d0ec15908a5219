#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>

class QObject;

// Which of its two jobs the backup window does.
enum class BackupMode
{
    Restore, // "备份导入"
    Backup,  // "数据备份"
};

// The entry window's remembered answer to "save a copy too".
enum class CopyChoice
{
    Unset,
    Save,
    DontSave,
};

// The values that windows hand to each other. One object, owned by the application and passed by
// reference; every flag starts off.
struct SharedState
{
    QString programFolder;
    QString programDrive;
    QByteArray installationNumber;

    QByteArray currentCategoryKey;
    bool customCategoryOn = false;
    bool quickRecordOn = false;
    bool quickRecordArmed = false; // the next clipboard text may open the quick-record window
    QByteArray capturedClipboardText;
    bool fromCaptureBoard = false; // the quick-record window was opened from the capture board
    bool boardHandOver = false;    // boardHandOverText waits for the quick-record window
    QByteArray boardHandOverText;
    BackupMode backupMode = BackupMode::Restore;
    CopyChoice rememberedCopyChoice = CopyChoice::Unset;
    // Set by the main window: enables or disables its menu items "导出副本" and "导入副本" (the history
    // tidy window turns them off while it is open).
    std::function<void(bool enabled)> setCopyItemsEnabled;

    // The card awaiting confirmation and the confirmation window's answer ("不录" declines it).
    QByteArray pendingTitle;
    QByteArray pendingContent;
    QByteArray pendingYear;
    QByteArray pendingRegion;
    QByteArray pendingCategory;
    bool confirmationDeclined = false;

    QPointer<QObject> focusedResultPage;
    QByteArray textToFind;
    qint64 findPosition = 0;

    int screenWidth = 0;  // screen width - 2
    int screenHeight = 0; // screen height - 30

    QString resultFontFamily;
    int resultFontSize = 9;
    QString boardFontFamily;
    int boardFontSize = 9;

    // Fixed flag words.
    static QByteArray word(const char* utf8);
};
