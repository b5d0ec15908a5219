/*
 * Shows the capture board and connects its controls to CaptureBoardLogic. The constructor starts
 * the logic, builds the controls and menus, places the window, starts the clipboard poll and hides
 * the main window. Every text change in the box is mirrored into the logic, and each action calls
 * the logic and then refreshes the labels and the title. finish runs once, from a close or from
 * the destructor, and stops the poll and brings the main window back.
 */
#include "capture/CaptureBoardWindow.h"

#include "app/FontScale.h"
#include "app/Navigator.h"
#include "app/SharedState.h"
#include "app/WidgetHelpers.h"
#include "app/WindowFit.h"
#include "app/WindowRequests.h"
#include "platform/Platform.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString kSaveDialogTitle = QStringLiteral("请选择要保存到的文件名：");
// The caption already shows its pattern, so the dialog lists it once.
const QString kSaveFilter = QStringLiteral("文本文档（*.txt) (*.txt)");
const QString kOpenDialogTitle = QStringLiteral("打开指定文件");

QFont boardFont()
{
    // 宋体 is not on Linux desktops; the CJK serif face is its nearest kin.
    QFont font;
    // The families are tried in this order, so the board keeps 宋体 where it exists.
    font.setFamilies(
        {QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(10);
    return font;
}

} // namespace

QString CaptureBoardWindow::openFilter()
{
    // Each caption already names its pattern, so the dialog shows the captions alone.
    return QStringLiteral("所有文件（*.*) (*);;word(*.doc) (*.doc);;文本文档（*.txt) (*.txt);;"
                          "rtf文件（*.rtf) (*.rtf);;Windows Write(*.wri) (*.wri)");
}

CaptureBoardWindow::CaptureBoardWindow(AppContext& context, QWidget* mainWindow)
    : QMainWindow(nullptr), m_context(context), m_mainWindow(mainWindow), m_logic(context.platform.clipboard)
{
    setObjectName(QStringLiteral("captureBoard"));
    // Closing the board, while the main window is hidden, does not count toward quitting the
    // application on its last window.
    setAttribute(Qt::WA_QuitOnClose, false);
    // start() runs before any widget exists; its result is kept so that showEvent can warn once
    // that capturing cannot work.
    m_watchable = m_logic.start();

    buildControls();
    buildMenus();
    placeWindow();

    // The poll starts only after m_board exists, because tick writes into it.
    m_poll.start();

    // The main window is hidden while the board is up; finish shows it again, provided it still
    // exists.
    if (m_mainWindow)
        m_mainWindow->hide();
    // The status and capacity labels and the window title are filled once here; after that each
    // action refreshes them.
    refreshStatus();
    refreshTitle();
}

CaptureBoardWindow::~CaptureBoardWindow()
{
    finish();
}

void CaptureBoardWindow::buildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    // Widths as drawn for the default font, grown with a larger one.
    const auto fit = [](QWidget* widget, int width, int height) {
        fontscale::fixWidth(widget, width);
        widget->setFixedHeight(fontscale::scaled(widget, height));
        return widget;
    };

    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(10, 3, 10, 24);
    column->setSpacing(0);
    auto* controlRow = new QHBoxLayout;
    controlRow->setSpacing(0);
    column->addLayout(controlRow);

    auto* statusCaption = new QLabel(QStringLiteral("当前快贴运行状况："), central);
    statusCaption->setObjectName(QStringLiteral("statusCaptionLabel"));
    controlRow->addWidget(fit(statusCaption, 130, 20));
    m_statusLabel = new QLabel(central);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    controlRow->addWidget(fit(m_statusLabel, 56, 20));
    controlRow->addSpacing(2);

    m_restartCheck = new QCheckBox(QStringLiteral("重启"), central);
    m_restartCheck->setObjectName(QStringLiteral("restartCheck"));
    m_pauseCheck = new QCheckBox(QStringLiteral("暂停"), central);
    m_pauseCheck->setObjectName(QStringLiteral("pauseCheck"));
    controlRow->addWidget(fit(m_restartCheck, 56, 22));
    controlRow->addWidget(fit(m_pauseCheck, 56, 22));
    controlRow->addSpacing(4);
    // Check boxes acting as buttons: each click acts once and leaves the box clear.
    connect(m_restartCheck, &QCheckBox::clicked, this, [this] {
        m_restartCheck->setChecked(false);
        restart();
    });
    connect(m_pauseCheck, &QCheckBox::clicked, this, [this] {
        m_pauseCheck->setChecked(false);
        pause();
    });

    struct ButtonPlace
    {
        const char* caption;
        const char* name;
        int width;
        void (CaptureBoardWindow::*slot)();
    };
    // A null slot marks 退出, which closes the window and gets the Esc shortcut.
    const ButtonPlace buttons[] = {
        {"存题", "titleButton", 50, &CaptureBoardWindow::rememberTitle},
        {"另存", "saveAsButton", 50, &CaptureBoardWindow::saveAs},
        {"清除", "clearButton", 50, &CaptureBoardWindow::clearBoard},
        {"转录信息卡", "handOverButton", 86, &CaptureBoardWindow::handOver},
        {"退出", "quitButton", 50, nullptr},
    };
    for (const ButtonPlace& place : buttons) {
        auto* button = namedButton(QString::fromUtf8(place.caption), place.name, central);
        controlRow->addWidget(fit(button, place.width, 24));
        controlRow->addSpacing(2);
        button->setFocusPolicy(Qt::NoFocus); // the board keeps its selection for "存题" and "转录信息卡"
        if (place.slot)
            connect(button, &QPushButton::clicked, this, place.slot);
        else
            connect(button, &QPushButton::clicked, this, &QWidget::close);
        if (!place.slot) // Esc leaves as "退出" does; Return stays with the board, where it breaks a line.
            connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, button,
                    &QPushButton::click);
    }
    controlRow->addSpacing(4);

    auto* capacityCaption = new QLabel(QStringLiteral("还可摘入"), central);
    capacityCaption->setObjectName(QStringLiteral("capacityCaptionLabel"));
    controlRow->addWidget(fit(capacityCaption, 56, 20));
    m_capacityLabel = new QLabel(central);
    m_capacityLabel->setObjectName(QStringLiteral("capacityLabel"));
    controlRow->addWidget(fit(m_capacityLabel, 50, 20));
    controlRow->addStretch(1);
    column->addSpacing(3);

    m_board = new QTextEdit(central);
    m_board->setObjectName(QStringLiteral("boardEdit"));
    // Only plain text enters the box, so toPlainText() is exactly what the logic counts and saves.
    m_board->setAcceptRichText(false);
    // Tab goes on to the next control; pasted text keeps its tabs.
    m_board->setTabChangesFocus(true);
    m_board->setFont(boardFont());
    // The box's own context menu is replaced by the window's 编辑 menu.
    m_board->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each keystroke, paste or capture runs boardTextChanged, which keeps the logic's copy of the
    // text and the capacity label current.
    connect(m_board, &QTextEdit::textChanged, this, &CaptureBoardWindow::boardTextChanged);
    connect(m_board, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_editMenu->popup(m_board->viewport()->mapToGlobal(at)); });
    auto* boardRow = new QHBoxLayout;
    boardRow->setContentsMargins(0, 0, 10, 0);
    boardRow->addWidget(m_board);
    column->addLayout(boardRow, 1);
    column->addSpacing(5);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(10, 0, 10, 0);
    titleRow->setSpacing(0);
    auto* titleCaption = new QLabel(QStringLiteral("另存标题提示： "), central);
    titleCaption->setObjectName(QStringLiteral("rememberedTitleCaptionLabel"));
    titleRow->addWidget(fit(titleCaption, 80, 20));
    m_titleLabel = new QLabel(central);
    m_titleLabel->setObjectName(QStringLiteral("rememberedTitleLabel"));
    m_titleLabel->setMinimumHeight(fontscale::scaled(m_titleLabel, 20));
    titleRow->addWidget(m_titleLabel, 1);
    column->addLayout(titleRow);
}

void CaptureBoardWindow::buildMenus()
{
    // slot is deduced, so one helper connects both member functions and lambdas.
    auto add = [this](QMenu* menu, const char* caption, const char* name, auto slot) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    m_fileMenu = menuBar()->addMenu(QStringLiteral("&W.文件"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    add(m_fileMenu, "读入", "readInAction", &CaptureBoardWindow::readIn);
    // The 保存 action is kept so that 另存 can enable it.
    m_saveAction = add(m_fileMenu, "保存", "saveAction", &CaptureBoardWindow::save);
    add(m_fileMenu, "另存为", "saveAsAction", &CaptureBoardWindow::saveAs);
    m_fileMenu->addSeparator();
    add(m_fileMenu, "退出", "quitAction", &QWidget::close);

    m_editMenu = menuBar()->addMenu(QStringLiteral("&Q.编辑"));
    m_editMenu->setObjectName(QStringLiteral("editMenu"));
    // The menu's 快贴重启 only resumes; the 重启 check box calls restart(), which also empties the
    // clipboard.
    add(m_editMenu, "快贴重启", "restartAction", &CaptureBoardWindow::resume);
    add(m_editMenu, "快贴暂停", "pauseAction", &CaptureBoardWindow::pause);
    m_editMenu->addSeparator();
    add(m_editMenu, "撤消", "undoAction", [this] { m_board->undo(); });
    add(m_editMenu, "剪切", "cutAction", &CaptureBoardWindow::cut);
    add(m_editMenu, "删除", "deleteAction", &CaptureBoardWindow::deleteSelection);
    add(m_editMenu, "复制", "copyAction", &CaptureBoardWindow::copy);
    add(m_editMenu, "粘贴", "pasteAction", &CaptureBoardWindow::paste);
    m_editMenu->addSeparator();
    add(m_editMenu, "全选", "selectAllAction", [this] { m_board->selectAll(); });
}

void CaptureBoardWindow::placeWindow()
{
    // The screen size stored in the shared state is used when it is positive; otherwise the
    // platform screen, trimmed, is used instead.
    int width = m_context.state.screenWidth;
    int height = m_context.state.screenHeight;
    if (width <= 0 || height <= 0) {
        const QSize screen = m_context.platform.screen.size();
        width = screen.width() - 2;
        height = screen.height() - 30;
    }
    constexpr QSize kDrawn(730, 550);
    // Example: a 1280×800 area gives (275, 125); an area narrower than 730 clamps x to 0 instead
    // of going negative.
    const QPoint centred(std::max(0, (width - kDrawn.width()) / 2),
                         std::max(0, (height - kDrawn.height()) / 2));
    // The drawn rectangle is handed to windowfit together with the usable screen area.
    windowfit::place(*this, QRect(centred, kDrawn), windowfit::usableArea(m_context.platform.screen));
}

void CaptureBoardWindow::tick()
{
    // The logic has already appended the capture; showing it in the box fires textChanged, whose
    // mirrored call finds the text equal.
    const std::optional<QString> captured = m_logic.tick();
    if (!captured)
        return;
    // Inserting through a separate cursor puts the text at the end wherever the user's cursor is;
    // the view's cursor then follows it to the end.
    QTextCursor end(m_board->document());
    end.movePosition(QTextCursor::End);
    end.insertText(*captured);
    m_board->moveCursor(QTextCursor::End);
}

void CaptureBoardWindow::boardTextChanged()
{
    m_logic.setBoardText(m_board->toPlainText());
    // The capacity comes from the logic, which recomputed it from the mirrored text.
    m_capacityLabel->setText(QString::number(m_logic.remainingCapacity()));
    refreshTitle();
}

void CaptureBoardWindow::refreshStatus()
{
    m_statusLabel->setText(m_logic.statusText());
    m_capacityLabel->setText(QString::number(m_logic.remainingCapacity()));
    const QString title = m_logic.rememberedTitle();
    m_titleLabel->setText(title.isEmpty() ? QStringLiteral(" ") : title);
}

void CaptureBoardWindow::refreshTitle()
{
    setWindowTitle(m_logic.windowTitle());
}

void CaptureBoardWindow::pause()
{
    m_logic.pause();
    refreshStatus();
}

void CaptureBoardWindow::resume()
{
    m_logic.resume();
    refreshStatus();
}

void CaptureBoardWindow::restart()
{
    m_logic.restart();
    refreshStatus();
}

void CaptureBoardWindow::rememberTitle()
{
    m_logic.rememberTitle(selection());
    refreshStatus();
}

// Refusals count as failures too, so "file too large" or "not plain text" reach the user as an
// error prompt.
void CaptureBoardWindow::report(const Outcome& outcome)
{
    if (!outcome.ok())
        m_context.platform.prompt.error(outcome.message);
}

QString CaptureBoardWindow::saveFolder() const
{
    // The 待用文档库 subfolder is preferred when it exists; otherwise the program folder itself is
    // used.
    const QString folder = m_context.state.programFolder + QStringLiteral("/待用文档库");
    return QDir(folder).exists() ? folder : m_context.state.programFolder;
}

void CaptureBoardWindow::saveAs()
{
    m_saveAction->setEnabled(true);
    const QString chosen = m_context.platform.prompt.saveFile(kSaveDialogTitle, saveFolder(),
                                                              m_logic.proposedFileName(), kSaveFilter);
    // An empty result means the dialog was cancelled: nothing is saved, but the labels and the
    // title are still refreshed.
    if (!chosen.isEmpty())
        report(m_logic.saveAs(chosen));
    refreshStatus();
    refreshTitle();
}

void CaptureBoardWindow::save()
{
    // With a current file, 保存 writes to it without a dialog; otherwise the dialog proposes the
    // last chosen name rather than the remembered title.
    if (!m_logic.currentSaveFile().isEmpty()) {
        report(m_logic.save());
    } else {
        const QString chosen = m_context.platform.prompt.saveFile(kSaveDialogTitle, saveFolder(),
                                                                  m_logic.lastChosenFile(), kSaveFilter);
        if (!chosen.isEmpty())
            report(m_logic.saveNew(chosen));
    }
    refreshTitle();
}

void CaptureBoardWindow::readIn()
{
    // Every 读入 starts in the program folder, not in the save folder.
    const QString chosen =
        m_context.platform.prompt.openFile(kOpenDialogTitle, m_context.state.programFolder, openFilter());
    if (chosen.isEmpty())
        return;
    const Outcome outcome = m_logic.readIn(chosen);
    if (!outcome.ok()) {
        report(outcome);
        return;
    }
    // setPlainText fires textChanged with the text the logic already holds, so the file just read
    // stays in the window title.
    m_board->setPlainText(m_logic.boardText());
    // The board font is set again after the whole text has been replaced.
    m_board->setFont(boardFont());
    m_board->moveCursor(QTextCursor::Start);
    refreshTitle();
}

void CaptureBoardWindow::clearBoard()
{
    m_logic.clear();
    // The logic is cleared first, so the textChanged from clearing the box mirrors an empty text
    // that equals it, and the early return keeps the state cleared.
    m_board->clear();
    refreshStatus();
    refreshTitle();
}

void CaptureBoardWindow::handOver()
{
    // The passage is the selection with paragraph separators turned into LF; capturing is paused
    // from here on.
    const QByteArray passage = m_logic.handOver(selection());
    // Minimised rather than hidden: hiding a window ends its modal run.
    showMinimized();
    refreshStatus();
    // open() returns only after the quick-record window has closed, which the resume below relies
    // on.
    m_context.navigator.open(QuickRecordRequest{passage, true, nullptr}, m_context, this);
    // The quick-record window has closed: the board takes over again.
    m_logic.resume();
    refreshStatus();
    // The board is restored from its minimised state and takes focus again.
    showNormal();
    activateWindow();
}

QString CaptureBoardWindow::selection() const
{
    // QTextCursor::selectedText marks line breaks with Unicode separators, which are turned into
    // LF here.
    QString text = m_board->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void CaptureBoardWindow::cut()
{
    if (!m_board->textCursor().hasSelection())
        return;
    // The text goes to the platform clipboard before it is removed from the board.
    m_context.platform.clipboard.setText(selection());
    m_board->textCursor().removeSelectedText();
}

void CaptureBoardWindow::copy()
{
    if (m_board->textCursor().hasSelection())
        m_context.platform.clipboard.setText(selection());
}

void CaptureBoardWindow::paste()
{
    // Only plain text is pasted; a clipboard without text leaves the board unchanged.
    if (m_context.platform.clipboard.hasText())
        m_board->insertPlainText(m_context.platform.clipboard.text());
}

void CaptureBoardWindow::deleteSelection()
{
    // Without a selection nothing is removed.
    m_board->textCursor().removeSelectedText();
}

void CaptureBoardWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The warning waits for the first show, so it appears over a visible board, and the flag keeps
    // it to one warning per window.
    if (!m_watchable && !m_toldUnwatchable) {
        m_toldUnwatchable = true;
        m_context.platform.prompt.information(CaptureBoardLogic::unwatchableMessage());
    }
}

void CaptureBoardWindow::closeEvent(QCloseEvent* event)
{
    // finish is also called by the destructor; m_finished keeps it to a single run.
    finish();
    QMainWindow::closeEvent(event);
}

void CaptureBoardWindow::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // Stopping the poll first means no tick writes into the board after it has closed.
    m_poll.stop();
    if (m_mainWindow)
        m_mainWindow->showNormal();
}
