/*
 * Builds the library browser: a title table fed by TitleModel for one category and the typed year,
 * a year strip whose overlay can cover the panes, and a plain-text box holding the picked card.
 * Picking a row calls showPicked, which asks the CardFileEditor for a BrowserSelection and the
 * card text. Confirm, undo and delete hand that stored selection back to the editor and report the
 * returned Outcome through the platform prompts. The content box's context menu works through the
 * platform clipboard and can open a document named by the text last selected with the mouse.
 */
#include "browse/BrowserWindow.h"

#include "app/DefaultButton.h"
#include "app/SharedState.h"
#include "app/WidgetHelpers.h"
#include "app/WindowFit.h"
#include "browse/BrowseIndex.h"
#include "browse/DocumentTarget.h"
#include "browse/TitleModel.h"
#include "browse/YearOverlay.h"
#include "browse/YearStrip.h"
#include "library/GbText.h"
#include "platform/Platform.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Resolves the request's key and custom flag against the library in the program folder; the
// constructor calls it twice, once for the editor's key and once for the heading label.
BrowseIndex::BrowsedCategory categoryOf(const AppContext& context, const BrowserRequest& request)
{
    return BrowseIndex::browsedCategory(InfoLibrary(context.state.programFolder), request.key,
                                        request.custom);
}

// QTextCursor::selectedText marks paragraph breaks with U+2029, so they are turned back into
// newlines before the text is copied or remembered as a document name.
QString selectedPlainText(const QTextEdit& edit)
{
    return edit.textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
}

} // namespace

// The editor is built in the initializer list from the resolved category key, so it is ready
// before buildControls wires up anything that uses it.
BrowserWindow::BrowserWindow(AppContext& context, const BrowserRequest& request, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context),
      m_editor(InfoLibrary(context.state.programFolder), categoryOf(context, request).key)
{
    setObjectName(QStringLiteral("browserWindow"));
    setWindowTitle(QStringLiteral("资料信息库浏览"));
    buildControls(categoryOf(context, request).label);
    // Runs after buildControls, whose textChanged connection to reloadTitles then loads the
    // current year's titles when this changes the field's text.
    m_years->year()->setText(QString::number(context.platform.clock.today().year()));
}

// Every widget is parented to this window, which owns and deletes them; the signal connections are
// made last, once all members exist.
void BrowserWindow::buildControls(const QByteArray& label)
{
    auto* heading = new QHBoxLayout;
    heading->addWidget(new QLabel(QStringLiteral("资料信息库/"), this));
    m_categoryLabel = new QLabel(gb::decode(label), this);
    m_categoryLabel->setObjectName(QStringLiteral("categoryLabel"));
    heading->addWidget(m_categoryLabel);
    heading->addWidget(new QLabel(QStringLiteral("/分类题目列表 ↓"), this));
    heading->addStretch(1);
    auto* note = new QLabel(QStringLiteral("内容修改后请须确认，标题不能修改"), this);
    note->setObjectName(QStringLiteral("noteLabel"));
    heading->addWidget(note);

    m_model = new TitleModel(TitleModel::Kind::Browser, this);
    m_titles = titleView(m_model, this);
    m_titles->horizontalHeader()->resizeSection(0, 260);

    m_content = new QTextEdit(this);
    m_content->setObjectName(QStringLiteral("contentEdit"));
    m_content->setAcceptRichText(false);
    // Tab goes on to the buttons; a card's text has no use for tab characters.
    m_content->setTabChangesFocus(true);
    m_content->setFont(QFont(QStringLiteral("宋体"), 9));
    m_content->setContextMenuPolicy(Qt::CustomContextMenu);
    m_content->viewport()->installEventFilter(this);

    m_years = new YearStrip(QStringLiteral("       年限和年份列表（点击选中可自动输入）："),
                            m_context.state.programFolder, this);

    auto* panes = new QHBoxLayout;
    panes->addWidget(m_titles, 1);
    panes->addWidget(m_years->overlay(), 1);
    panes->addWidget(m_content, 1);

    m_first = namedButton(QStringLiteral("至首"), "firstButton", this);
    m_last = namedButton(QStringLiteral("至尾"), "lastButton", this);
    m_confirm = namedButton(QStringLiteral("内容修改确认"), "confirmButton", this);
    m_undo = namedButton(QStringLiteral("撤改"), "undoButton", this);
    m_undo->setEnabled(false);
    m_delete = namedButton(QStringLiteral("删除本条"), "deleteButton", this);
    m_copyManager = namedButton(QStringLiteral("副本管理"), "copyManagerButton", this);
    m_exit = namedButton(QStringLiteral("退出"), "exitButton", this);

    auto* controls = new QHBoxLayout;
    m_years->addFieldTo(controls);
    controls->addWidget(m_years->browse());
    controls->addWidget(m_first);
    controls->addWidget(m_last);
    controls->addStretch(1);
    for (QPushButton* b : {m_confirm, m_undo, m_delete, m_copyManager, m_exit})
        controls->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addLayout(panes, 1);
    layout->addLayout(controls);
    windowfit::size(*this, QSize(900, 560), windowfit::usableArea(m_context.platform.screen));

    connect(m_years->year(), &QLineEdit::textChanged, this, &BrowserWindow::reloadTitles);
    // A card is shown when the user picks its row, never when the list takes the focus.
    connect(m_titles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (pickedRow() >= 0)
            showPicked();
    });
    connect(m_first, &QPushButton::clicked, this, [this] { selectEdgeItem(m_titles, false); });
    connect(m_last, &QPushButton::clicked, this, [this] { selectEdgeItem(m_titles, true); });
    connect(m_confirm, &QPushButton::clicked, this, &BrowserWindow::confirmModification);
    connect(m_undo, &QPushButton::clicked, this, &BrowserWindow::undoModification);
    connect(m_delete, &QPushButton::clicked, this, &BrowserWindow::deleteCard);
    connect(m_copyManager, &QPushButton::clicked, this, [this] {
        m_copyManagerRequested = true;
        close();
    });
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    // A viewer's Return leaves it: confirming or deleting a card is never one key away.
    DefaultButton::install(this, m_exit);
    connect(m_years, &YearStrip::overlayOpened, this, &BrowserWindow::coverForOverlay);
    connect(m_years, &YearStrip::overlayClosed, this, &BrowserWindow::uncoverFromOverlay);
    connect(m_content, &QTextEdit::customContextMenuRequested, this, &BrowserWindow::popUpEditMenu);
}

// Clears the content, then lists the titles from the year databases for the typed year and this
// category key. The content box is shown again only when the year names a year folder, the key is
// set and the year overlay is hidden. This method leaves m_selection and the undo button as they
// are.
void BrowserWindow::reloadTitles()
{
    m_content->clear();
    m_model->list(BrowseIndex::yearDatabases(InfoLibrary(m_context.state.programFolder),
                                             gb::encode(m_years->year()->text()), m_editor.categoryKey()));
    if (BrowseIndex::yearFolder(gb::encode(m_years->year()->text())) && !m_editor.categoryKey().isEmpty() &&
        !m_years->overlay()->isVisible())
        m_content->show();
}

// Only the first selected row counts; every caller takes -1 as nothing picked.
int BrowserWindow::pickedRow() const
{
    const QModelIndexList rows = m_titles->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Guards showPicked, confirm and delete, so a row with an empty or "×" title never reaches the
// editor.
bool BrowserWindow::hasPickableRow() const
{
    const int row = pickedRow();
    if (row < 0)
        return false;
    const QString title = gb::decode(m_model->text(row)).trimmed();
    return !title.isEmpty() && title != QStringLiteral("×");
}

// Each pick starts clean (content cleared, undo disabled, the previous selection dropped) so no
// command acts on the card shown before. The entry and record id come from the model's roles; the
// record id lets the editor try that index record before searching the whole database.
void BrowserWindow::showPicked()
{
    m_content->clear();
    m_undo->setEnabled(false);
    m_selection.reset();
    if (!hasPickableRow())
        return;
    QByteArray content;
    const QModelIndex picked = m_model->index(pickedRow(), 0);
    m_selection = m_editor.pick(picked.data(TitleModel::kEntryRole).toByteArray(), &content,
                                picked.data(TitleModel::kRecordRole).toLongLong());
    // An unlocated selection still replaces m_selection, but the box stays empty and
    // confirmModification refuses it.
    if (m_selection->located)
        m_content->setPlainText(gb::decode(gb::fromCrLf(content)));
}

// The box's text is encoded and given CR-LF line ends again, the reverse of what showPicked did,
// before the editor splices it over the card.
void BrowserWindow::confirmModification()
{
    if (!hasPickableRow() || !m_selection || !m_selection->located)
        return;
    const QByteArray content = gb::toCrLf(gb::encode(m_content->toPlainText()));
    const CardEdit edit = m_editor.modify(*m_selection, content);
    // Enabled whenever the card file was opened, even if the write then failed; undo then works
    // from previousCard, which only a successful modify sets.
    if (edit.fileOpened)
        m_undo->setEnabled(true);
    const Outcome& outcome = edit.outcome;
    switch (outcome.status) {
    case Outcome::Status::Done:
        m_context.platform.prompt.information(outcome.message);
        // Back from the message box the window is active again, which reloads its list.
        reloadTitles();
        return;
    case Outcome::Status::Refused:
        // The user's text stays in the box to be corrected, not thrown away with a reload.
        if (!outcome.message.isEmpty())
            m_context.platform.prompt.information(outcome.message);
        return;
    case Outcome::Status::Failed:
        m_context.platform.prompt.error(outcome.message);
        return;
    case Outcome::Status::Cancelled:
        return;
    }
}

// On success the box shows the outcome's message in place of the card text, and undo is disabled
// until the next modification. A failure is reported and the list reloaded; a refusal shows its
// message only when it has one.
void BrowserWindow::undoModification()
{
    if (!m_selection)
        return;
    const Outcome outcome = m_editor.undo(*m_selection).outcome;
    if (outcome.ok()) {
        m_content->setPlainText(outcome.message);
        m_undo->setEnabled(false);
    } else if (outcome.failed()) {
        m_context.platform.prompt.error(outcome.message);
        reloadTitles();
    } else if (!outcome.message.isEmpty()) {
        m_context.platform.prompt.information(outcome.message);
    }
}

// Needs a selection with a year folder, as the editor's remove does. The list is reloaded whether
// the user confirmed or not and whatever the outcome.
void BrowserWindow::deleteCard()
{
    if (!hasPickableRow() || !m_selection || m_selection->yearFolder.isEmpty())
        return;
    const bool confirmed =
        m_context.platform.prompt.confirm(QStringLiteral("提示"), QStringLiteral("请确认删除？"));
    if (confirmed) {
        const Outcome outcome = m_editor.remove(*m_selection).outcome;
        if (outcome.ok()) {
            m_content->clear();
            // Dropping the selection makes later undo and confirm clicks return at once.
            m_selection.reset();
        } else if (outcome.failed()) {
            m_context.platform.prompt.error(outcome.message);
        } else if (!outcome.message.isEmpty()) {
            m_context.platform.prompt.information(outcome.message);
        }
    }
    reloadTitles();
}

// m_undo is not in the list, so it keeps the state that modify and showPicked gave it.
void BrowserWindow::setBrowsingEnabled(bool enabled)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_exit, m_confirm, m_delete, m_copyManager, m_first, m_last})
        w->setEnabled(enabled);
    m_years->setEnabled(enabled);
}

// While the year overlay is open the panes are hidden and the controls disabled, until
// uncoverFromOverlay.
void BrowserWindow::coverForOverlay()
{
    m_titles->hide();
    m_content->hide();
    setBrowsingEnabled(false);
}

void BrowserWindow::uncoverFromOverlay(bool yearChosen)
{
    setBrowsingEnabled(true);
    m_titles->show();
    // A chosen year reloads the titles, which shows the content again.
    if (!yearChosen)
        m_content->show();
}

// Remembers the selection at each mouse release in the viewport and still passes the event on, so
// the text box handles it as usual.
bool BrowserWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content->viewport() && event->type() == QEvent::MouseButtonRelease)
        rememberDocument();
    return QWidget::eventFilter(watched, event);
}

void BrowserWindow::rememberDocument()
{
    m_document = selectedPlainText(*m_content).trimmed();
}

// Works from the text remembered at the last mouse release, not the current selection, and clears
// it so each run needs a fresh selection. An Open target goes to the platform shell, a Refused one
// shows its message, and any other kind does nothing.
void BrowserWindow::runDocument()
{
    const DocumentTarget target = DocumentTarget::fromSelection(m_document, m_context.state.programFolder);
    m_document.clear();
    if (target.kind == DocumentTarget::Kind::Open)
        m_context.platform.shell.openDocument(target.target);
    else if (target.kind == DocumentTarget::Kind::Refused)
        m_context.platform.prompt.information(gb::decode(target.message));
}

// Does nothing without a selection; with cut, the text is removed only after it is on the
// clipboard.
void BrowserWindow::copySelection(bool cut)
{
    if (!m_content->textCursor().hasSelection())
        return;
    m_context.platform.clipboard.setText(selectedPlainText(*m_content));
    if (cut)
        m_content->textCursor().removeSelectedText();
}

// A new menu is built for each request and deletes itself when closed; the position comes in
// viewport coordinates, so it is mapped from the viewport.
void BrowserWindow::popUpEditMenu(const QPoint& position)
{
    auto* menu = new QMenu(QStringLiteral("编辑"), this);
    menu->setObjectName(QStringLiteral("editMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("剪切"), this, [this] { copySelection(true); });
    menu->addAction(QStringLiteral("删除"), this, [this] { m_content->textCursor().removeSelectedText(); });
    menu->addAction(QStringLiteral("复制"), this, [this] { copySelection(false); });
    menu->addAction(QStringLiteral("粘贴"), this, [this] {
        if (m_context.platform.clipboard.hasText())
            m_content->insertPlainText(m_context.platform.clipboard.text());
    });
    menu->addAction(QStringLiteral("运行文档"), this, &BrowserWindow::runDocument);
    menu->popup(m_content->viewport()->mapToGlobal(position));
}
