#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>

class QObject;

// The values that windows hand to each other. One object, owned by the application and passed by
// reference; flags keep their fixed Chinese words (GB18030) and start empty.
struct SharedState
{
    QString programFolder;
    QString programDrive;
    QByteArray installationNumber;

    QByteArray currentCategoryKey;
    QByteArray customCategoryFlag;   // "启用了" or empty
    QByteArray quickRecordModeFlag;  // "可启用了" or empty
    QByteArray quickRecordArmedFlag; // "要" or "否"
    QByteArray capturedClipboardText;
    QByteArray captureBoardFlag;     // "是" or "否"
    QByteArray boardHandOverFlag;    // "要" or "否"
    QByteArray boardHandOverText;
    QByteArray backupMode;           // "是" for backup, empty for restore
    QByteArray rememberedCopyChoice; // "存", "不存" or empty
    // Set by the main window: enables or disables its menu items "导出副本" and "导入副本" (the history
    // tidy window turns them off while it is open).
    std::function<void(bool enabled)> setCopyItemsEnabled;

    // The card awaiting confirmation and the confirmation window's answer ("不录" or empty).
    QByteArray pendingTitle;
    QByteArray pendingContent;
    QByteArray pendingYear;
    QByteArray pendingRegion;
    QByteArray pendingCategory;
    QByteArray confirmationResult;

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
