/*
 * Drives the card form of "信息录入" and, through the constructor that takes a Kind, of "信息快录" with
 * its hint line. A category click asks entry::pickCategory for the next card number and remembers
 * the clicked row as the current category. save reads the form into a CardForm and hands it to
 * CardSaver with a callback that opens the confirmation window through the navigator, then shows
 * the refusal, the failure or the report. Closing clears the clipboard and shows the main window
 * again, exactly once, whether it comes from closeEvent or from the destructor.
 */
#include "entry/EntryWindow.h"

#include "app/CategoryCatalogModel.h"
#include "app/ListKeyPicks.h"
#include "app/Navigator.h"
#include "app/SharedState.h"
#include "app/WidgetHelpers.h"
#include "entry/ConfirmationRequest.h"
#include "entry/EntryLogic.h"
#include "library/CategoryCatalog.h"
#include "library/FieldRules.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "library/LibrarySetup.h"
#include "platform/Platform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>

// Only this constructor hides the main window; closing() shows it again.
EntryWindow::EntryWindow(AppContext& context, QWidget* mainWindow)
    : EntryWindow(context, mainWindow, Kind::Entry)
{
    if (m_mainWindow)
        m_mainWindow->hide();
}

// The Kind decides only the hint line, the objectName and the title; everything else is shared.
EntryWindow::EntryWindow(AppContext& context, QWidget* mainWindow, Kind kind)
    : EntryForm(kind == Kind::QuickRecord), m_context(context), m_mainWindow(mainWindow)
{
    setObjectName(kind == Kind::QuickRecord ? QStringLiteral("quickRecordWindow")
                                            : QStringLiteral("entryWindow"));
    setWindowTitle(kind == Kind::QuickRecord ? QStringLiteral("信息快录") : QStringLiteral("信息录入"));
    m_yearEdit->setText(currentYear());
    fillCategoryList();
    // Any remembered choice other than DontSave checks the box.
    m_copyCheck->setChecked(m_context.state.rememberedCopyChoice != CopyChoice::DontSave);
    connectControls();
}

void EntryWindow::connectControls()
{
    connect(m_categoryList, &QListWidget::itemClicked, this, &EntryWindow::pickCategory);
    // Keys choose as a click does; the focus arriving (after a message box, by Tab) chooses nothing.
    ListKeyPicks::install(m_categoryList, [this](QListWidgetItem* item) { pickCategory(item); });
    // Releases on the viewport are watched so that eventFilter can restore the highlight.
    m_categoryList->viewport()->installEventFilter(this);
    connect(m_yearDownButton, &QPushButton::clicked, this, [this] { stepYear(-1); });
    connect(m_yearUpButton, &QPushButton::clicked, this, [this] { stepYear(1); });
    connect(m_yearBrowseRadio, &QRadioButton::clicked, this, [this] {
        markBrowseRadio(m_yearBrowseRadio);
        browseHistory(HistoryLists::Kind::Year);
    });
    connect(m_regionBrowseRadio, &QRadioButton::clicked, this, [this] {
        markBrowseRadio(m_regionBrowseRadio);
        browseHistory(HistoryLists::Kind::Region);
    });
    connect(m_historyList, &QListWidget::itemClicked, this, &EntryWindow::takeHistoryEntry);
    connect(m_historyBackButton, &QPushButton::clicked, this, &EntryWindow::leaveHistoryOverlay);
    // Typing a year or region brings the category list and the content back.
    const auto restore = [this] {
        // The overlay is left only while it is shown, because leaving it also shows widgets and
        // re-enables the leave buttons.
        if (historyOverlayShown())
            leaveHistoryOverlay();
    };
    connect(m_yearEdit, &QLineEdit::textChanged, this, restore);
    connect(m_regionEdit, &QLineEdit::textChanged, this, restore);
    connect(m_copyCheck, &QCheckBox::toggled, this, [this](bool checked) {
        m_context.state.rememberedCopyChoice = checked ? CopyChoice::Save : CopyChoice::DontSave;
    });
    connect(m_saveButton, &QPushButton::clicked, this, &EntryWindow::save);
    connect(m_cancelButton, &QPushButton::clicked, this, &EntryWindow::cancel);
    connect(m_exitButton, &QPushButton::clicked, this, &EntryWindow::leave);
    // Return in a one-line box files the card; Esc leaves the remembered list, else the window.
    for (QLineEdit* edit : {m_titleEdit, m_yearEdit, m_regionEdit})
        connect(edit, &QLineEdit::returnPressed, m_saveButton, &QPushButton::click);
    // Esc reaches the exit button only while that button is enabled, so it does nothing while the
    // wide list or the overlay has disabled it.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (historyOverlayShown())
            leaveHistoryOverlay();
        else if (m_exitButton->isEnabled())
            m_exitButton->click();
    });
}

QString EntryWindow::programFolder() const
{
    return m_context.state.programFolder;
}

QByteArray EntryWindow::installationNumber() const
{
    // A number held in the shared state wins; otherwise it is read from the library setup on every
    // call.
    if (!m_context.state.installationNumber.isEmpty())
        return m_context.state.installationNumber;
    return LibrarySetup::installationNumber(programFolder());
}

QString EntryWindow::currentYear() const
{
    // The year is zero-padded to four digits: 987 becomes "0987".
    return QString::number(m_context.platform.clock.today().year()).rightJustified(4, QLatin1Char('0'));
}

void EntryWindow::fillCategoryList()
{
    for (const QByteArray& entry : m_context.categories.current().allEntries()) {
        auto* item = new QListWidgetItem(gb::decode(entry), m_categoryList);
        // Items are checkable but start unchecked, and pickCategory clears any mark again.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

bool EntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A press dragged off its entry, or on a check-box square, may leave another row highlighted: the
    // highlight returns to the current category once the click is done.
    if (watched == m_categoryList->viewport() && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, &EntryWindow::highlightCurrentCategory);
    return EntryForm::eventFilter(watched, event);
}

void EntryWindow::highlightCurrentCategory()
{
    // A current row of -1 gives no item, which clears both the current item and the selection.
    QListWidgetItem* item = m_categoryList->item(m_currentCategoryRow);
    if (item) {
        m_categoryList->setCurrentItem(item);
    } else {
        m_categoryList->setCurrentItem(nullptr);
        m_categoryList->clearSelection();
    }
}

void EntryWindow::pickCategory(QListWidgetItem* item)
{
    // Any pick first narrows the list, re-enabling the browse radios and the leave buttons that
    // the wide list had disabled.
    setWideList(false);
    m_widthToggle->show();
    // Check marks mean nothing here; the current category is the one shown in the name box.
    item->setCheckState(Qt::Unchecked);
    const entry::CategoryPick pick =
        entry::pickCategory(programFolder(), installationNumber(), m_context.categories.current(),
                            gb::encode(item->text()), gb::encode(m_yearEdit->text()));
    // Only an accepted pick changes the current row, the number and the short name.
    if (pick.outcome.ok()) {
        m_currentCategoryRow = m_categoryList->row(item);
        m_numberLabel->setText(gb::decode(pick.cardNumber));
        m_categoryNameEdit->setText(gb::decode(pick.shortName));
    }
    highlightCurrentCategory();
    if (pick.outcome.ok())
        return;
    // A refused pick leaves the earlier category current, highlighted as well as named; the list
    // view may still select the row it moved to once this returns, so the highlight follows then too.
    QTimer::singleShot(0, this, &EntryWindow::highlightCurrentCategory);
    if (!pick.outcome.message.isEmpty())
        m_context.platform.prompt.information(pick.outcome.message);
}

void EntryWindow::stepYear(int delta)
{
    const QByteArray stepped = fieldrules::steppedYear(gb::encode(m_yearEdit->text()), delta);
    // The box holds 4 bytes: 9999 + 1 would show as 1000, a year nobody asked for.
    if (stepped.size() > kYearBytes) {
        m_context.platform.prompt.information(gb::decode(fieldrules::yearShapeMessage()));
        return;
    }
    m_yearEdit->setText(gb::decode(stepped));
}

void EntryWindow::browseHistory(HistoryLists::Kind kind)
{
    m_historyKind = kind;
    showHistoryOverlay(kind == HistoryLists::Kind::Year
                           ? QStringLiteral("     年限和年份列表（点击选中可自动输入）：")
                           : QStringLiteral("     地区和范围列表（点击选中可自动输入）："));
    // The list is refilled from the history file on every browse, with each value listed once.
    m_historyList->clear();
    const InfoLibrary library(programFolder());
    for (const QByteArray& value : HistoryLists(library.historyPath()).distinct(kind))
        m_historyList->addItem(gb::decode(value));
}

void EntryWindow::takeHistoryEntry(QListWidgetItem* item)
{
    (m_historyKind == HistoryLists::Kind::Year ? m_yearEdit : m_regionEdit)->setText(item->text());
    leaveHistoryOverlay();
}

CardForm EntryWindow::readForm() const
{
    CardForm form;
    // With no current category (row -1) the entry stays empty, the form's way of saying that none
    // is chosen.
    if (const QListWidgetItem* current = m_categoryList->item(m_currentCategoryRow))
        form.entry = gb::encode(current->text());
    form.title = gb::encode(m_titleEdit->text());
    form.year = gb::encode(m_yearEdit->text());
    form.region = gb::encode(m_regionEdit->text());
    form.content = contentBytes();
    form.saveCopy = m_copyCheck->isChecked();
    return form;
}

bool EntryWindow::confirm(const PendingCard& pending)
{
    // The hooks run in this order: checksPassed before the window opens, goAheadConfirmed only
    // after a yes. The answer then goes back to CardSaver.
    checksPassed(pending.content);
    const bool goAhead = m_context.navigator.open(ConfirmationRequest{pending}, m_context, this);
    if (goAhead)
        goAheadConfirmed();
    return goAhead;
}

void EntryWindow::save()
{
    // A fresh saver is built on each press, with the catalogue as it stands at that moment.
    const CardSaver saver(programFolder(), installationNumber(), m_context.categories.current());
    const SaveOutcome outcome = saver.save(readForm(), m_context.platform.clock.today(),
                                           [this](const PendingCard& pending) { return confirm(pending); });
    // The record count is updated whenever the outcome carries one, whatever its status.
    if (!outcome.recordCountLabel.isEmpty())
        m_recordCountLabel->setText(gb::decode(outcome.recordCountLabel));
    switch (outcome.outcome.status) {
    case Outcome::Status::Cancelled:
        return;
    case Outcome::Status::Refused:
        // A custom entry the table no longer holds has nothing to say.
        if (outcome.check != SaveOutcome::Check::CategoryGone)
            showCheckMessage(gb::encode(outcome.outcome.message));
        return;
    case Outcome::Status::Failed:
        // Write failures appear under the error prompt, unlike refusals.
        m_context.platform.prompt.error(outcome.outcome.message);
        return;
    case Outcome::Status::Done:
        // The number the card really got, which a year changed after the category click can alter.
        m_numberLabel->setText(gb::decode(outcome.cardNumber));
        showReport(outcome);
        // The year, the copy choice and the report now in the content box stay; the title, the
        // region and the category are cleared for the next card.
        resetForNextCard();
        return;
    }
}

void EntryWindow::showCheckMessage(const QByteArray& message)
{
    m_context.platform.prompt.information(gb::decode(message));
}

void EntryWindow::showReport(const SaveOutcome& outcome)
{
    m_contentEdit->setPlainText(gb::decode(outcome.report));
}

void EntryWindow::resetForNextCard()
{
    m_titleEdit->clear();
    m_regionEdit->clear();
    m_categoryNameEdit->clear();
    m_currentCategoryRow = -1;
    highlightCurrentCategory();
}

void EntryWindow::cancel()
{
    // The current category row stays set, so its highlight remains while the number and count
    // labels are emptied.
    m_contentEdit->clear();
    m_titleEdit->clear();
    m_regionEdit->clear();
    m_yearEdit->setText(currentYear());
    m_numberLabel->clear();
    m_recordCountLabel->clear();
}

void EntryWindow::leave()
{
    close();
}

void EntryWindow::closing()
{
    // The clipboard is emptied every time the window closes.
    m_context.platform.clipboard.clear();
    if (m_mainWindow)
        showRestored(m_mainWindow);
}

EntryWindow::~EntryWindow()
{
    // The destructor runs the closing steps for a window destroyed without a close event; m_closed
    // stops them from running a second time.
    finishOnce();
}

void EntryWindow::finishOnce()
{
    // Guards closing() so that closeEvent followed by destruction clears the clipboard and shows
    // the main window only once.
    if (!m_closed) {
        m_closed = true;
        closing();
    }
}

void EntryWindow::closeEvent(QCloseEvent* event)
{
    finishOnce();
    event->accept();
}
