#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

class QObject;

// The entry window's remembered answer to "save a copy too".
enum class CopyChoice
{
    Unset,
    Save,
    DontSave,
};

// What lives as long as the program runs: the library it works on, remembered choices and the main
// window's result pages. One object, owned by the application and passed by reference; every flag
// starts off. What one window hands to the one it opens goes in that window's request
// (app/WindowRequests.h), not here; quick-record mode keeps its own state.
struct SharedState
{
    QString programFolder;
    QByteArray installationNumber;

    CopyChoice rememberedCopyChoice = CopyChoice::Unset;

    QPointer<QObject> focusedResultPage;
    QByteArray textToFind;

    int screenWidth = 0;  // screen width - 2
    int screenHeight = 0; // screen height - 30

    QString resultFontFamily;
    int resultFontSize = 9;
};
