#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

// Message boxes and common dialogs. Windows ask through this so that tests can record and answer them.
class Prompt
{
public:
    enum class Icon
    {
        Information,
        Warning,
        Error,
        Question
    };

    virtual ~Prompt() = default;

    virtual void message(const QString& title, Icon icon, const QString& text) = 0;
    // An OK/Cancel box; true for OK.
    virtual bool confirm(const QString& title, const QString& text) = 0;
    // Empty when cancelled. filter uses Qt's form: "文本文档 (*.txt)".
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& folder, const QString& defaultName,
                             const QString& filter) = 0;
    virtual QString pickFolder(const QString& promptText, const QString& folder) = 0;
    virtual std::optional<QFont> pickFont(const QFont& initial) = 0;
    // A colour chosen in the colour dialog that starts at initial; empty when cancelled.
    virtual std::optional<QColor> pickColor(const QColor& initial) = 0;

    // Checks and reports: "提示" with the information icon; file errors: "错误" with the error icon.
    void information(const QString& text) { message(QStringLiteral("提示"), Icon::Information, text); }
    void error(const QString& text) { message(QStringLiteral("错误"), Icon::Error, text); }
};
