#include "search/SearchPanel.h"

#include "app/ByteLimitValidator.h"
#include "app/CategoryCatalogModel.h"
#include "app/ListKeyPicks.h"
#include "app/Navigator.h"
#include "app/SharedState.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/InfoLibrary.h"
#include "platform/Platform.h"
#include "search/FindDialog.h"
#include "search/KeywordHighlights.h"
#include "search/PageCommands.h"
#include "search/ResultPages.h"
#include "search/YearRange.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

QByteArray boxText(const QLineEdit* edit)
{
    return gb::encode(edit->text());
}

QByteArray pageText(const QTextEdit* page)
{
    return gb::toCrLf(gb::encode(page->toPlainText()));
}

// Display-only marks of the keywords, one colour per keyword: the page's text and what is saved, printed
// or copied stay plain.
QList<QTextEdit::ExtraSelection> keywordMarks(QTextEdit* page, const QList<KeywordHighlights::Range>& ranges)
{
    static const QColor colours[] = {QColor(0xff, 0xe0, 0x66), QColor(0x9c, 0xe0, 0xff)};
    QList<QTextEdit::ExtraSelection> marks;
    marks.reserve(ranges.size());
    for (const KeywordHighlights::Range& range : ranges) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(page->document());
        mark.cursor.setPosition(int(range.start));
        mark.cursor.setPosition(int(range.start + range.length), QTextCursor::KeepAnchor);
        mark.format.setBackground(colours[range.keyword]);
        mark.format.setForeground(Qt::black);
        marks.append(mark);
    }
    return marks;
}

} // namespace

SearchPanel::SearchPanel(SearchHost& host, AppContext& context)
    : QObject(&host.hostWindow()), m_host(host), m_context(context), m_controls(host.searchControls())
{
    setObjectName(QStringLiteral("searchPanel"));
    QComboBox* years = m_controls.yearsCombo;
    for (const QByteArray& item : YearRange::items()) {
        if (years->findText(QString::fromLatin1(item)) < 0)
            years->addItem(QString::fromLatin1(item));
    }
    years->setCurrentIndex(-1);
    // The program shows several chosen categories in the box, longer than a user may type.
    m_boxLimit = ByteLimitValidator::apply(m_controls.selectedCategoryEdit, 4,
                                           ByteLimitValidator::ProgramText::Unlimited);
    ByteLimitValidator::apply(m_controls.yearEdit, 8, ByteLimitValidator::ProgramText::Unlimited);
    for (QLineEdit* keyword : {m_controls.keyword1Edit, m_controls.keyword2Edit}) {
        ByteLimitValidator::apply(keyword, searchText::kKeywordBytes);
        keyword->setPlaceholderText(gb::decode(searchText::keywordBoundHint()));
    }
    m_session = new SearchSession(context.state.programFolder, this);
    createHistoryControls();
    placeStopButton();
    connectControls();
}

void SearchPanel::placeStopButton()
{
    QPushButton* search = m_controls.searchButton;
    m_stopButton = new QPushButton(QStringLiteral("停止"), search->parentWidget());
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_stopButton->setToolTip(QStringLiteral("停止搜索（Esc）"));
    m_stopButton->setMinimumSize(search->minimumSize());
    m_stopButton->setMaximumSize(search->maximumSize());
    m_stopButton->hide();
    // It takes the search button's place while a search runs: next to it in the same row.
    for (QBoxLayout* row : search->parentWidget()->findChildren<QBoxLayout*>()) {
        if (const int at = row->indexOf(search); at >= 0) {
            row->insertWidget(at + 1, m_stopButton);
            break;
        }
    }
}

SearchPanel* SearchPanel::attach(SearchHost& host, AppContext& context)
{
    return new SearchPanel(host, context);
}

void SearchPanel::createHistoryControls()
{
    QWidget* area = m_controls.resultTabs->parentWidget();
    m_historyCaption = new QLabel(area);
    m_historyCaption->setObjectName(QStringLiteral("historyCaptionLabel"));
    m_historyList = new QListWidget(area);
    m_historyList->setObjectName(QStringLiteral("historyList"));
    m_pickMode = new QCheckBox(QStringLiteral("单选中"), area);
    m_pickMode->setObjectName(QStringLiteral("pickModeCheck"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_historyCaption, m_historyList, m_pickMode}) {
        // Laid over the tab captions: drawn on a background of their own so the captions do not show through.
        w->setAutoFillBackground(true);
        w->hide();
    }
}

void SearchPanel::connectControls()
{
    const SearchControls& c = m_controls;
    connect(c.categoryList, &QListWidget::itemClicked, this, &SearchPanel::chooseCategory);
    // Keys choose as a click does, so the highlight the search uses is the name the box shows. With
    // several categories a move only highlights: Return or Space adds the entry.
    ListKeyPicks::install(
        c.categoryList, [this](QListWidgetItem* item) { chooseCategory(item); },
        [this] { return !m_controls.multiModeCheck->isChecked(); });
    // Return in a box of the request searches.
    for (QLineEdit* edit : {c.keyword1Edit, c.keyword2Edit, c.yearEdit, c.regionEdit})
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (m_controls.searchButton->isEnabled())
                m_controls.searchButton->click();
        });
    // Leaving quick search hides the result area: a list of remembered values open over it goes too.
    c.resultTabs->installEventFilter(this);
    c.categoryList->viewport()->installEventFilter(this);
    // A name typed in the box highlights its entry, or none: the search never uses another category.
    connect(c.selectedCategoryEdit, &QLineEdit::textEdited, this, [this] {
        if (m_controls.multiModeCheck->isChecked())
            return;
        QList<QByteArray> entries;
        for (int row = 0; row < m_controls.categoryList->count(); ++row)
            entries.append(gb::encode(m_controls.categoryList->item(row)->text()));
        m_chosenRow = CategoryBox::rowNamed(entries, boxText(m_controls.selectedCategoryEdit));
        highlightChosen();
    });
    connect(c.multiModeCheck, &QCheckBox::toggled, this, &SearchPanel::setMultiMode);
    connect(c.widenCheck, &QCheckBox::toggled, this, &SearchPanel::setWidened);
    connect(c.searchButton, &QPushButton::clicked, this, &SearchPanel::search);
    connect(m_stopButton, &QPushButton::clicked, this, &SearchPanel::stop);
    connect(m_session, &SearchSession::progressed, c.progressBar, &QProgressBar::setValue);
    connect(m_session, &SearchSession::finished, this, &SearchPanel::searchEnded);
    // Esc stops a running search before the window's own Esc (leaving quick search) sees it.
    m_host.hostWindow().installEventFilter(this);
    // Only a selection by the user expands the years; an index set by the program does not.
    connect(c.yearsCombo, &QComboBox::activated, this, &SearchPanel::yearsItemSelected);
    connect(c.yearBrowseRadio, &QRadioButton::clicked, this, [this] { openHistory(true); });
    connect(c.regionBrowseRadio, &QRadioButton::clicked, this, [this] { openHistory(false); });
    connect(m_historyList, &QListWidget::itemClicked, this, &SearchPanel::takeHistoryValue);
    connect(m_pickMode, &QCheckBox::clicked, this, &SearchPanel::setPickMode);
    connect(c.backButton, &QPushButton::clicked, this, &SearchPanel::historyBack);
    // The marks show why the last search found a card; once the page changes they would point astray.
    for (int i = 0; i < ResultPages::kCount; ++i) {
        QTextEdit* page = c.resultPages[i];
        connect(page, &QTextEdit::textChanged, this, [this, page, i] {
            m_pending[size_t(i)] = {};
            if (!page->extraSelections().isEmpty())
                page->setExtraSelections({});
        });
    }
    connect(c.resultTabs, &QTabWidget::currentChanged, this, &SearchPanel::fillShownPage);

    const auto on = [this](SearchHost::Command command, void (SearchPanel::*handler)()) {
        connect(m_host.searchCommand(command), &QAction::triggered, this, handler);
    };
    on(SearchHost::Command::SaveAs, &SearchPanel::saveAll);
    on(SearchHost::Command::PrintPreview, &SearchPanel::printPreview);
    on(SearchHost::Command::Print, &SearchPanel::print);
    on(SearchHost::Command::Find, &SearchPanel::openFind);
    on(SearchHost::Command::FindNext, &SearchPanel::findNext);
    on(SearchHost::Command::Font, &SearchPanel::chooseFont);
}

void SearchPanel::setCommandButtonsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_controls.searchButton, m_controls.clearButton,
                                                      m_controls.closeButton})
        w->setEnabled(enabled);
}

CategoryBoxState SearchPanel::boxState() const
{
    const QLineEdit* edit = m_controls.selectedCategoryEdit;
    CategoryBoxState state;
    state.text = boxText(edit);
    state.width = edit->width();
    state.centred = edit->alignment().testFlag(Qt::AlignHCenter);
    state.resultsCaptionVisible =
        m_controls.resultCaption->isVisibleTo(m_controls.resultCaption->parentWidget());
    return state;
}

void SearchPanel::applyBoxState(const CategoryBoxState& state)
{
    QLineEdit* edit = m_controls.selectedCategoryEdit;
    edit->setText(gb::decode(state.text));
    edit->resize(state.width, edit->height());
    m_boxLimit->setLimit(state.maxLength);
    edit->setAlignment(state.centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    m_controls.resultCaption->setVisible(state.resultsCaptionVisible);
}

void SearchPanel::chooseCategory(QListWidgetItem* item)
{
    if (!item)
        return;
    const SearchControls& c = m_controls;
    c.yearBrowseRadio->setEnabled(true);
    c.regionBrowseRadio->setEnabled(true);
    setCommandButtonsEnabled(true);
    {
        const QSignalBlocker blocker(c.widenCheck);
        c.widenCheck->setChecked(false);
    }
    c.widenCheck->setText(QStringLiteral("→"));
    c.categoryList->resize(CategoryBox::kListWidth, c.categoryList->height());
    // The check marks are never used: the highlighted entry is the choice.
    item->setCheckState(Qt::Unchecked);

    if (!c.multiModeCheck->isChecked())
        m_chosenRow = c.categoryList->row(item);
    CategoryBoxState state = boxState();
    const QByteArray refusal =
        CategoryBox::pick(state, c.multiModeCheck->isChecked(), gb::encode(item->text()));
    applyBoxState(state);
    if (!refusal.isEmpty())
        m_context.platform.prompt.information(gb::decode(refusal));
}

void SearchPanel::setMultiMode(bool multi)
{
    CategoryBoxState state = boxState();
    CategoryBox::setMulti(state, multi);
    applyBoxState(state);
}

void SearchPanel::setWidened(bool widened)
{
    const SearchControls& c = m_controls;
    c.categoryList->resize(widened ? CategoryBox::kWideListWidth : CategoryBox::kListWidth,
                           c.categoryList->height());
    c.widenCheck->setText(widened ? QStringLiteral("←") : QStringLiteral("→"));
    c.yearBrowseRadio->setEnabled(!widened);
    c.regionBrowseRadio->setEnabled(!widened);
    setCommandButtonsEnabled(!widened);
}

void SearchPanel::yearsItemSelected(int index)
{
    QComboBox* combo = m_controls.yearsCombo;
    QLineEdit* year = m_controls.yearEdit;
    const QByteArray item = combo->itemText(index).toLatin1();
    year->setText(gb::decode(YearRange::expand(boxText(year), item)));
    if (item != "2")
        year->end(false);
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_host.hostWindow() && event->type() == QEvent::ShortcutOverride && searching() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stop();
        event->accept();
        return true;
    }
    if (watched == m_controls.resultTabs && event->type() == QEvent::HideToParent) {
        hideHistory();
        // Leaving quick search leaves no search running behind hidden pages.
        stop();
    }
    // A press dragged off its entry highlights a row the click never chose: once the button is up,
    // the highlight the search uses goes back to the category the box names.
    if (watched == m_controls.categoryList->viewport() && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, &SearchPanel::highlightChosen);
    return QObject::eventFilter(watched, event);
}

void SearchPanel::highlightChosen()
{
    QListWidget* list = m_controls.categoryList;
    if (m_controls.multiModeCheck->isChecked())
        return;
    QListWidgetItem* chosen = list->item(m_chosenRow);
    if (chosen && !m_controls.selectedCategoryEdit->text().isEmpty()) {
        if (list->currentItem() != chosen || !chosen->isSelected())
            list->setCurrentItem(chosen);
    } else {
        list->setCurrentItem(nullptr);
        list->clearSelection();
    }
}

void SearchPanel::hideHistory()
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_historyList, m_historyCaption, m_controls.backButton, m_pickMode})
        w->hide();
}

void SearchPanel::openHistory(bool years)
{
    const SearchControls& c = m_controls;
    m_pickMode->setChecked(true);
    m_pickMode->setText(QStringLiteral("单选中"));
    // The picker clicked is the one the list fills, however often it is clicked.
    m_historyKind = years ? HistoryLists::Kind::Year : HistoryLists::Kind::Region;
    c.yearBrowseRadio->setChecked(years);
    c.regionBrowseRadio->setChecked(!years);

    const QRect over = c.resultTabs->geometry();
    m_historyCaption->setGeometry(over.left(), over.top(), over.width(), 22);
    m_historyList->setGeometry(over.left(), over.top() + 22, over.width(), over.height() - 22);
    m_pickMode->setGeometry(over.right() - 150, over.top(), 70, 20);
    c.backButton->setGeometry(over.right() - 70, over.top(), 60, 20);
    m_historyCaption->setText(gb::decode(years ? HistoryPick::yearCaption() : HistoryPick::regionCaption()));
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_historyCaption, m_historyList, c.backButton, m_pickMode}) {
        w->show();
        w->raise();
    }
    setCommandButtonsEnabled(false);

    m_historyList->clear();
    const HistoryLists history(InfoLibrary(m_context.state.programFolder).historyPath());
    const auto kind = years ? HistoryLists::Kind::Year : HistoryLists::Kind::Region;
    for (const QByteArray& value : HistoryPick::listValues(history.stored(kind)))
        m_historyList->addItem(gb::decode(value));
}

void SearchPanel::takeHistoryValue(QListWidgetItem* item)
{
    if (!item)
        return;
    const SearchControls& c = m_controls;
    const bool multiple = !m_pickMode->isChecked();
    const QByteArray value = gb::encode(item->text());
    QLineEdit* edit = m_historyKind == HistoryLists::Kind::Year ? c.yearEdit : c.regionEdit;
    edit->setText(gb::decode(HistoryPick::take(boxText(edit), value, multiple)));
    setCommandButtonsEnabled(true);
    m_historyCaption->hide();
    if (!multiple) {
        m_historyList->hide();
        m_pickMode->hide();
        c.backButton->hide();
    }
    c.yearsCombo->setCurrentIndex(0);
}

void SearchPanel::setPickMode(bool single)
{
    m_pickMode->setText(single ? QStringLiteral("单选中") : QStringLiteral("多选中"));
    if (single)
        return;
    // Multiple picks start from an empty field.
    (m_historyKind == HistoryLists::Kind::Year ? m_controls.yearEdit : m_controls.regionEdit)->clear();
}

void SearchPanel::historyBack()
{
    const SearchControls& c = m_controls;
    hideHistory();
    setCommandButtonsEnabled(true);
    c.yearBrowseRadio->setEnabled(true);
    c.regionBrowseRadio->setEnabled(true);
    {
        const QSignalBlocker blocker(c.widenCheck);
        c.widenCheck->setChecked(false);
    }
    c.widenCheck->setText(QStringLiteral("→"));
    c.categoryList->resize(CategoryBox::kListWidth, c.categoryList->height());
    c.yearsCombo->setCurrentIndex(0);
}

bool SearchPanel::searching() const
{
    return m_session->running();
}

void SearchPanel::stop()
{
    m_session->stop();
}

void SearchPanel::search()
{
    if (searching())
        return;
    const SearchControls& c = m_controls;
    m_host.progressResetTimer().stop();

    SearchForm form;
    form.multi = c.multiModeCheck->isChecked();
    if (form.multi) {
        form.categories = searchForm::boxNames(boxText(c.selectedCategoryEdit));
    } else if (const QListWidgetItem* current = c.categoryList->currentItem();
               current && current->isSelected()) {
        form.categories = {gb::encode(current->text())};
    }
    form.keyword1 = boxText(c.keyword1Edit);
    form.keyword2 = boxText(c.keyword2Edit);
    form.years = searchForm::items(boxText(c.yearEdit));
    form.regions = searchForm::items(boxText(c.regionEdit));
    const SearchCheck check = m_session->start(form, m_context.categories.current());
    if (!check.ok) {
        m_host.progressResetTimer().start();
        m_context.platform.prompt.information(gb::decode(check.message));
        return;
    }
    for (QTextEdit* page : c.resultPages)
        page->clear();
    // The window keeps answering while the scan runs; the pages are filled only at its end.
    c.searchButton->hide();
    m_stopButton->show();
}

void SearchPanel::searchEnded()
{
    const SearchControls& c = m_controls;
    const bool stopHadFocus = m_stopButton->hasFocus();
    m_stopButton->hide();
    c.searchButton->show();
    if (stopHadFocus)
        c.searchButton->setFocus();
    // A search stopped by leaving quick search shows nothing.
    if (!c.resultTabs->isVisibleTo(c.resultTabs->parentWidget()))
        return;

    const SearchSession::Result& result = m_session->result();
    showPages(result.pages, result.request);
    // The reset timer returns the bar to 0 after 300 ms.
    m_host.progressResetTimer().start();
    c.resultTabs->setCurrentIndex(0);
    fillShownPage(0);
    // The page the edit and page commands act on shows this search's results too, shown or not.
    if (const int focused = c.resultPages.indexOf(focusedPage()); focused >= 0)
        fillShownPage(focused);
}

void SearchPanel::showPages(const ResultPages& pages, const SearchRequest& request)
{
    const QString keyword1 = gb::decode(request.keyword1);
    const QString keyword2 = gb::decode(request.keyword2);
    const bool found = !pages.foundNothing();
    for (int i = 0; i < ResultPages::kCount; ++i) {
        PendingPage& pending = m_pending[size_t(i)];
        pending.text = gb::decode(gb::fromCrLf(pages.page(i)));
        pending.marks = found ? KeywordHighlights::find(pending.text, keyword1, keyword2)
                              : QList<KeywordHighlights::Range>();
        pending.waiting = true;
    }
}

void SearchPanel::fillShownPage(int index)
{
    // A page once shown lays its whole text out when it is filled, and so does each mark placed on it:
    // a page is filled and marked when its tab is first chosen after a search, one page at a time.
    if (index < 0 || index >= ResultPages::kCount || !m_pending[size_t(index)].waiting)
        return;
    const PendingPage pending = std::exchange(m_pending[size_t(index)], {});
    QTextEdit* page = m_controls.resultPages[index];
    page->setPlainText(pending.text);
    if (!pending.marks.isEmpty())
        page->setExtraSelections(keywordMarks(page, pending.marks));
}

QTextEdit* SearchPanel::focusedPage() const
{
    return qobject_cast<QTextEdit*>(m_context.state.focusedResultPage.data());
}

void SearchPanel::saveAll()
{
    for (int i = 0; i < ResultPages::kCount; ++i)
        fillShownPage(i);
    const QList<QTextEdit*>& widgets = m_controls.resultPages;
    // Without page 1 there is no file name to save the other pages beside.
    if (widgets.first()->document()->isEmpty())
        return;
    // The dialog opens where the pages were saved last, at first in the user's documents folder.
    if (m_saveFolder.isEmpty())
        m_saveFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = m_context.platform.prompt.saveFile(PageCommands::saveDialogTitle(), m_saveFolder,
                                                            PageCommands::saveDialogDefaultName(),
                                                            PageCommands::saveDialogFilter());
    if (file.isEmpty())
        return;
    m_saveFolder = QFileInfo(file).absolutePath();
    QList<QByteArray> pages;
    for (const QTextEdit* page : widgets)
        pages.append(pageText(page));
    for (const QString& error : PageCommands::savePages(pages, file))
        m_context.platform.prompt.error(error);
}

void SearchPanel::printPreview()
{
    if (QTextEdit* page = focusedPage()) {
        page->selectAll();
        m_context.platform.print.preview(page->toPlainText(), page->font());
    }
}

void SearchPanel::print()
{
    if (QTextEdit* page = focusedPage()) {
        page->selectAll();
        m_context.platform.print.print(page->toPlainText(), page->font());
    }
}

void SearchPanel::openFind()
{
    if (!m_findDialog) {
        m_findDialog = new FindDialog(&m_host.hostWindow());
        m_findDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_findDialog, &FindDialog::accepted, this, [this](const QString& text) {
            m_context.state.textToFind = gb::encode(text);
            findNext();
        });
    }
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void SearchPanel::findNext()
{
    if (m_context.state.textToFind.isEmpty()) {
        m_context.platform.prompt.information(PageCommands::noFindTextMessage());
        return;
    }
    QTextEdit* page = focusedPage();
    if (!page)
        return;
    const QString needle = gb::decode(m_context.state.textToFind);
    QTextCursor cursor = page->textCursor();
    const qsizetype found = PageCommands::findNext(page->toPlainText(), needle, cursor.selectionStart());
    if (found < 0)
        return;
    cursor.setPosition(int(found));
    cursor.setPosition(int(found + needle.size()), QTextCursor::KeepAnchor);
    page->setTextCursor(cursor);
}

void SearchPanel::chooseFont()
{
    QTextEdit* page = focusedPage();
    if (!page)
        return;
    const std::optional<QFont> chosen = m_context.platform.prompt.pickFont(page->currentFont());
    if (!chosen)
        return;
    // The font dialog has no colour of its own: the colour dialog follows it, and cancelling either
    // changes nothing.
    const std::optional<QColor> color = m_context.platform.prompt.pickColor(page->textColor());
    if (!color)
        return;
    QTextCharFormat format;
    format.setForeground(*color);
    format.setFontFamilies({chosen->family()});
    format.setFontPointSize(chosen->pointSizeF() > 0 ? chosen->pointSizeF()
                                                     : page->currentFont().pointSizeF());
    // At most one style: bold, else italic, else underline, else strike-out.
    if (chosen->bold())
        format.setFontWeight(QFont::Bold);
    else if (chosen->italic())
        format.setFontItalic(true);
    else if (chosen->underline())
        format.setFontUnderline(true);
    else if (chosen->strikeOut())
        format.setFontStrikeOut(true);
    QTextCursor cursor = page->textCursor();
    cursor.mergeCharFormat(format);
    page->setTextCursor(cursor);
    page->setFocus();
}
