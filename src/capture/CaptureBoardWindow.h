/*
 * Declares the capture board window, which the ClipboardPoll member drives by calling tick, and
 * whose public actions are the slots behind its buttons and menus.
 */
#pragma once

#include "app/ClipboardPoll.h"
#include "capture/CaptureBoardLogic.h"

#include <QMainWindow>
#include <QPointer>

struct AppContext;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QTextEdit;

// "快摘板": collects the text copied in other programs. Thin over CaptureBoardLogic.
class CaptureBoardWindow final : public QMainWindow
{
    Q_OBJECT

public:
    // The 读入 dialog's file types.
    static QString openFilter();
    // mainWindow is hidden while the board is open and shown again when it closes.
    CaptureBoardWindow(AppContext& context, QWidget* mainWindow = nullptr);
    // Runs finish, so a board destroyed without a close event still stops polling and shows the
    // main window.
    ~CaptureBoardWindow() override;

    // The 900 ms clipboard poll.
    void tick();

    const CaptureBoardLogic& logic() const { return m_logic; }
    // Gives direct access to the poll's timer.
    QTimer& timer() { return m_poll.timer(); }

    void pause();
    void resume();
    void restart();
    void rememberTitle();
    void saveAs();
    void save();
    void readIn();
    void clearBoard();
    void handOver();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void placeWindow();
    void boardTextChanged();
    void refreshStatus();
    void refreshTitle();
    void report(const Outcome& outcome);
    QString selection() const;
    QString saveFolder() const;
    void finish();

    void cut();
    void copy();
    void paste();
    void deleteSelection();

    AppContext& m_context;
    // QPointer turns null if the main window is destroyed first, and finish checks for that before
    // showing it.
    QPointer<QWidget> m_mainWindow;
    CaptureBoardLogic m_logic;
    // Built with this window and tick, which it calls on every poll.
    ClipboardPoll m_poll{this, &CaptureBoardWindow::tick};
    // Result of the logic's start(): false means the desktop does not let the program watch the
    // clipboard.
    bool m_watchable = true;
    bool m_toldUnwatchable = false;
    // Set by the first finish, so a second call does nothing.
    bool m_finished = false;

    QLabel* m_statusLabel = nullptr;
    QCheckBox* m_restartCheck = nullptr;
    QCheckBox* m_pauseCheck = nullptr;
    QLabel* m_capacityLabel = nullptr;
    QTextEdit* m_board = nullptr;
    QLabel* m_titleLabel = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QAction* m_saveAction = nullptr;
};
