#pragma once

#include "app/CategoryCatalogModel.h"
#include "app/Navigator.h"
#include "app/SharedState.h"
#include "platform/Platform.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QWidget>
#include <functional>

// Scripted stand-ins for the desktop seams: they record what a window asked and answer from queues.
class FakePrompt final : public Prompt
{
public:
    struct Shown
    {
        QString title;
        Icon icon;
        QString text;
    };
    QList<Shown> shown;          // message boxes and confirmations, in order
    QQueue<bool> confirmAnswers; // default OK when empty
    QQueue<QString> fileAnswers; // open and save dialogs; empty string = cancelled
    QQueue<QString> folderAnswers;
    QStringList folders; // the folder each save dialog opened at
    QQueue<std::optional<QFont>> fontAnswers;
    QQueue<std::optional<QColor>> colorAnswers; // default: the initial colour, confirmed

    void message(const QString& title, Icon icon, const QString& text) override
    {
        shown.append({title, icon, text});
    }
    bool confirm(const QString& title, const QString& text) override
    {
        shown.append({title, Icon::Question, text});
        return confirmAnswers.isEmpty() ? true : confirmAnswers.dequeue();
    }
    QString openFile(const QString&, const QString&, const QString&) override { return take(fileAnswers); }
    QString saveFile(const QString&, const QString& folder, const QString&, const QString&) override
    {
        folders.append(folder);
        return take(fileAnswers);
    }
    QString pickFolder(const QString&, const QString&) override { return take(folderAnswers); }
    std::optional<QFont> pickFont(const QFont&) override
    {
        return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.dequeue();
    }

    std::optional<QColor> pickColor(const QColor& initial) override
    {
        return colorAnswers.isEmpty() ? std::optional<QColor>(initial) : colorAnswers.dequeue();
    }

    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    QStringList texts() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out.append(s.text);
        return out;
    }

private:
    static QString take(QQueue<QString>& queue) { return queue.isEmpty() ? QString() : queue.dequeue(); }
};

// Hands each window to the next queued handler instead of blocking; the handler drives the window
// (clicks, reads) and the window is closed when the handler returns.
class FakeModalRunner final : public ModalRunner
{
public:
    using Handler = std::function<void(QWidget&)>;
    QQueue<Handler> handlers;
    QStringList opened; // objectName of every window run

    void run(QWidget& window) override
    {
        opened.append(window.objectName());
        window.show();
        if (!handlers.isEmpty())
            handlers.dequeue()(window);
        window.close();
    }
};

class FakeClipboard final : public ClipboardPort
{
public:
    QString content;
    bool secret = false;
    bool watchable = true;
    bool owned = false; // the program's own copy: watchers leave it alone
    int clears = 0;
    // As on X when another program keeps the selection: clearing changes the clipboard's count, not its text.
    bool clearFails = false;
    quint64 changeCount = 0;

    bool hasText() const override { return !secret && !content.isEmpty(); }
    QString text() const override { return secret ? QString() : content; }
    void setText(const QString& text) override
    {
        content = text;
        secret = false;
        ++changeCount;
    }
    void clear() override
    {
        if (!clearFails) {
            content.clear();
            owned = false;
        }
        ++clears;
        ++changeCount;
    }
    std::optional<quint64> changes() const override { return changeCount; }
    bool canWatch() const override { return watchable; }
    bool ownedByProgram() const override { return owned; }
};

class FakeShell final : public ShellPort
{
public:
    QStringList openedDocuments;
    QStringList startedPrograms;
    QString desktop;

    bool openDocument(const QString& pathOrUrl) override
    {
        openedDocuments.append(pathOrUrl);
        return true;
    }
    bool startDetached(const QString& program, const QStringList&, const QString&) override
    {
        startedPrograms.append(program);
        return true;
    }
    QString desktopFolder() const override { return desktop; }
};

class FakePrint final : public PrintPort
{
public:
    QStringList previewed;
    QStringList printed;
    QList<QFont> fonts;

    void preview(const QString& text, const QFont& font) override
    {
        previewed.append(text);
        fonts.append(font);
    }
    bool print(const QString& text, const QFont& font) override
    {
        printed.append(text);
        fonts.append(font);
        return true;
    }
};

class FakeScreen final : public Screen
{
public:
    QSize screenSize{1280, 800};
    QRect availableArea; // invalid: the whole screen
    QSize size() const override { return screenSize; }
    QRect available() const override { return availableArea; }
};

// Every fake, a shared state and a navigator, ready to hand to a window as its AppContext.
struct TestApp
{
    FakePrompt prompt;
    FakeModalRunner modal;
    FakeClipboard clipboard;
    FakeShell shell;
    FakePrint print;
    FixedClock clock{QDate(2008, 12, 15)};
    FakeScreen screen;
    Platform platform{prompt, modal, clipboard, shell, print, clock, screen};
    SharedState state;
    Navigator navigator;
    CategoryCatalogModel categories;
    AppContext context{state, platform, navigator, categories};

    explicit TestApp(const QString& programFolder = {}) : categories(programFolder)
    {
        state.programFolder = programFolder;
    }
};
