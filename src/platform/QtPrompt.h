#pragma once

#include "platform/Prompt.h"

class QFileDialog;
class QWidget;

// Message boxes and common dialogs of Qt, parented to the program's active window.
class QtPrompt final : public Prompt
{
public:
    void message(const QString& title, Icon icon, const QString& text) override;
    bool confirm(const QString& title, const QString& text) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& title, const QString& folder, const QString& defaultName,
                     const QString& filter) override;
    QString pickFolder(const QString& promptText, const QString& folder) override;
    std::optional<QFont> pickFont(const QFont& initial) override;
    std::optional<QColor> pickColor(const QColor& initial) override;

    // "文本文档（*.txt)|*.txt" (description|pattern pairs) to Qt's "文本文档（*.txt) (*.txt)"; a filter
    // already in Qt's form passes unchanged.
    static QString qtFilter(const QString& filter);
    // Sets the dialog's filter. When every description already names its patterns ("文本文档（*.txt)"),
    // the dialog shows the descriptions alone, so no pattern is shown twice.
    static void setFilter(QFileDialog& dialog, const QString& filter);

private:
    static QWidget* parentWindow();
    // The chosen file, empty when cancelled.
    static QString chosenFile(QFileDialog& dialog);
};
