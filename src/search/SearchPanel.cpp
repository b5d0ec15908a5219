#include "search/SearchPanel.h"

#include "app/ByteLimitValidator.h"
#include "app/CategoryCatalogModel.h"
#include "app/FontScale.h"
#include "app/Legibility.h"
#include "app/ListKeyPicks.h"
#include "app/Navigator.h"
#include "app/SharedState.h"
#include "app/SlotFollower.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/InfoLibrary.h"
#include "platform/Clock.h"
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
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

template <typename T> T* named(T* widget, const char* objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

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

SearchPanel::SearchPanel(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("searchPanel"));
    createControls();
    // The program shows several chosen categories in the box, longer than a user may type.
    m_boxLimit =
        ByteLimitValidator::apply(m_selectedCategoryEdit, 4, ByteLimitValidator::ProgramText::Unlimited);
    ByteLimitValidator::apply(m_yearEdit, 8, ByteLimitValidator::ProgramText::Unlimited);
    for (QLineEdit* keyword : {m_keyword1Edit, m_keyword2Edit}) {
        ByteLimitValidator::apply(keyword, searchText::kKeywordBytes);
        keyword->setPlaceholderText(gb::decode(searchText::keywordBoundHint()));
    }
    m_yearEdit->setText(QString::number(context.platform.clock.today().year()));
    m_session = new SearchSession(context.state.programFolder, this);
    // Made after the other controls, so Tab reaches them last.
    m_stopButton = named(new QPushButton(QStringLiteral("停止"), this), "stopButton");
    m_stopButton->setToolTip(QStringLiteral("停止搜索（Esc）"));
    m_stopButton->hide();
    createHistoryControls();
    layOut();
    connectControls();
    m_progressReset.setInterval(kProgressResetMs);
    connect(&m_progressReset, &QTimer::timeout, this, &SearchPanel::progressResetTick);
    m_progressReset.start();
}

QLabel* SearchPanel::caption(const char* objectName, const QString& text)
{
    auto* label = named(new QLabel(text, this), objectName);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

void SearchPanel::createControls()
{
    m_categoryCaption = caption("categoryCaptionLabel", QStringLiteral(" ↓ 选择分类目录"));
    m_categoryCaption->setEnabled(false);
    m_resultCaption = caption("resultCaptionLabel", QStringLiteral("查到的信息↓"));
    m_selectedCategoryEdit = named(new QLineEdit(this), "selectedCategoryEdit");
    m_selectedCategoryEdit->setAlignment(Qt::AlignCenter);
    // Controls are made in reading order, which is the order Tab takes them: the keywords share the
    // top row with the category box.
    m_keyword1Label = caption("keyword1Label", QStringLiteral("填入关键词 (一）"));
    m_keyword2Label = caption("keyword2Label", QStringLiteral("(二）"));
    m_keyword1Edit = named(new QLineEdit(this), "keyword1Edit");
    m_keyword2Edit = named(new QLineEdit(this), "keyword2Edit");

    m_categoryList = named(new QListWidget(this), "categoryList");
    m_categoryList->hide();
    m_multiModeCheck = named(new QCheckBox(QStringLiteral("多项"), this), "multiModeCheck");
    m_multiModeCheck->hide();
    m_widenCheck = named(new QCheckBox(QStringLiteral("→"), this), "widenCheck");
    m_widenCheck->hide();
    // They sit under the list, over the picture, so they paint their own background.
    for (QCheckBox* check : {m_multiModeCheck, m_widenCheck}) {
        check->setAutoFillBackground(true);
        check->setContentsMargins(2, 0, 2, 0);
    }
    createPages();
    m_closeCross = named(new QToolButton(this), "closeCrossButton");
    m_closeCross->setText(QStringLiteral("×"));
    m_closeCross->setAutoRaise(true);
    m_closeCross->hide();
    // The cross sits at the right end of the tab row, so Tab takes it after the tabs, before the pages.
    QWidget::setTabOrder(m_resultTabs->tabBar(), m_closeCross);

    m_progressBar = named(new QProgressBar(this), "progressBar");
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressBar->hide();

    m_yearLabel = caption("yearLabel", QStringLiteral("年限或年份"));
    m_regionLabel = caption("regionLabel", QStringLiteral("地区或范围"));
    m_yearsLabel = caption("yearsLabel", QStringLiteral("查几年"));
    m_yearEdit = named(new QLineEdit(this), "yearEdit");
    m_yearBrowseRadio = named(new QRadioButton(QStringLiteral("浏览"), this), "yearBrowseRadio");
    m_regionEdit = named(new QLineEdit(this), "regionEdit");
    m_regionBrowseRadio = named(new QRadioButton(QStringLiteral("浏览"), this), "regionBrowseRadio");
    // The two pickers are independent of each other.
    for (QRadioButton* radio : {m_yearBrowseRadio, m_regionBrowseRadio})
        radio->setAutoExclusive(false);
    m_yearsCombo = named(new QComboBox(this), "yearsCombo");
    for (const QByteArray& item : YearRange::items())
        m_yearsCombo->addItem(QString::fromLatin1(item));
    m_yearsCombo->setCurrentIndex(-1);
    m_backButton = named(new QPushButton(QStringLiteral("返回"), this), "backButton");
    m_backButton->hide();
    m_searchButton = named(new QPushButton(QStringLiteral("搜索查询"), this), "searchButton");
    m_clearButton = named(new QPushButton(QStringLiteral("清屏"), this), "clearButton");
    m_closeButton = named(new QPushButton(QStringLiteral("关闭"), this), "closeButton");

    // Idle until quick search enables them.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_keyword1Edit, m_keyword2Edit, m_yearEdit, m_regionEdit, m_yearBrowseRadio, m_regionBrowseRadio,
             m_yearsCombo, m_searchButton, m_clearButton, m_closeButton})
        w->setEnabled(false);
    for (QLabel* l : {m_yearLabel, m_regionLabel, m_yearsLabel, m_keyword1Label, m_keyword2Label})
        l->setEnabled(false);
    // The captions are greyed, as ever, yet readable on a dark scheme too.
    for (QWidget* caption : std::initializer_list<QWidget*>{m_categoryCaption, m_yearLabel, m_regionLabel,
                                                            m_yearsLabel, m_keyword1Label, m_keyword2Label,
                                                            m_yearBrowseRadio, m_regionBrowseRadio})
        legibility::readableWhenDisabled(caption);
}

void SearchPanel::createPages()
{
    m_resultTabs = named(new QTabWidget(this), "resultTabs");
    const SharedState& state = m_context.state;
    const QFont pageFont(state.resultFontFamily.isEmpty() ? QStringLiteral("宋体") : state.resultFontFamily,
                         state.resultFontSize);
    for (int i = 1; i <= ResultPages::kCount; ++i) {
        auto* holder = new QWidget;
        auto* page = new QTextEdit(holder);
        page->setObjectName(QStringLiteral("resultPage%1").arg(i));
        page->setAcceptRichText(false);
        page->setFont(pageFont);
        // Tab moves on through the window; a result page has no use for typed tab characters.
        page->setTabChangesFocus(true);
        page->installEventFilter(this);
        // The 编辑 menu is the page's context menu, by the right button or the menu key.
        page->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(page, &QTextEdit::customContextMenuRequested, this, [this, page](const QPoint& at) {
            m_context.state.focusedResultPage = page;
            Q_EMIT pageMenuRequested(page->viewport()->mapToGlobal(at));
        });
        // The page fills its tab, so its last line and scroll bar are never cut off by the tab's frame.
        auto* fill = new QVBoxLayout(holder);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(page);
        // Pages 3 to 9 are narrower than pages 1 and 2, as ever.
        if (i > 2)
            fill->setContentsMargins(0, 0, kNarrowPageInset, 0);
        m_resultPages.append(page);
        m_resultTabs->addTab(holder, gb::decode(ResultPages::tabCaption(i - 1)));
    }
    m_resultTabs->setAutoFillBackground(true);
    m_resultTabs->hide();
}

void SearchPanel::createHistoryControls()
{
    m_historyCaption = named(new QLabel(this), "historyCaptionLabel");
    m_historyList = named(new QListWidget(this), "historyList");
    m_pickMode = named(new QCheckBox(QStringLiteral("单选中"), this), "pickModeCheck");
    for (QWidget* w : std::initializer_list<QWidget*>{m_historyCaption, m_historyList, m_pickMode}) {
        // Laid over the tab captions: drawn on a background of their own so the captions do not show through.
        w->setAutoFillBackground(true);
        w->hide();
    }
}

void SearchPanel::layOut()
{
    using fontscale::fixWidth;
    const auto editWidth = [](QWidget* edit, int pixels) {
        edit->setFixedWidth(fontscale::scaled(edit, pixels));
    };

    // Widths as drawn for the default font; a larger font widens them.
    fixWidth(m_categoryCaption, 112);
    fixWidth(m_resultCaption, 100);
    fixWidth(m_keyword1Label, 100);
    fixWidth(m_keyword2Label, 30);
    fixWidth(m_yearLabel, 68);
    fixWidth(m_regionLabel, 68);
    fixWidth(m_yearsLabel, 44);
    fixWidth(m_yearBrowseRadio, 56);
    fixWidth(m_regionBrowseRadio, 56);
    fixWidth(m_searchButton, 64);
    fixWidth(m_clearButton, 38);
    fixWidth(m_closeButton, 38);
    // 停止 takes the search button's place while a search runs.
    m_stopButton->setMinimumSize(m_searchButton->minimumSize());
    m_stopButton->setMaximumSize(m_searchButton->maximumSize());
    editWidth(m_keyword1Edit, 130);
    editWidth(m_keyword2Edit, 130);
    editWidth(m_yearEdit, 96);
    editWidth(m_regionEdit, 140);
    m_yearsCombo->setFixedWidth(
        std::max(fontscale::scaled(m_yearsCombo, 48), m_yearsCombo->minimumSizeHint().width()));
    m_selectedCategoryEdit->setMinimumWidth(
        fontscale::scaled(m_selectedCategoryEdit, CategoryBox::kNarrowWidth));
    m_categoryList->setMinimumWidth(std::max(fontscale::scaled(m_categoryList, CategoryBox::kListWidth),
                                             m_categoryList->sizeHintForColumn(0)));
    m_progressBar->setFixedHeight(8);
    m_closeCross->setFixedSize(16, 16);

    // Hidden until quick search shows them, yet holding their place so nothing moves when they appear.
    for (QWidget* w : std::initializer_list<QWidget*>{m_resultTabs, m_multiModeCheck, m_widenCheck,
                                                      m_progressBar, m_closeCross}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    auto* grid = m_grid = new QGridLayout(this);
    grid->setContentsMargins(13, 6, 19, 23);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(2);

    // Row 0: the category caption and box over the list; the results caption and keywords over the pages.
    auto* categoryRow = new QHBoxLayout;
    categoryRow->setSpacing(3);
    categoryRow->addWidget(m_categoryCaption);
    categoryRow->addWidget(SlotFollower::slotFor(m_selectedCategoryEdit));
    categoryRow->addStretch(1);
    grid->addLayout(categoryRow, 0, 0);
    auto* keywordRow = new QHBoxLayout;
    keywordRow->setSpacing(0);
    keywordRow->addSpacing(5);
    keywordRow->addWidget(m_resultCaption);
    keywordRow->addStretch(1);
    keywordRow->addWidget(m_keyword1Label);
    keywordRow->addWidget(m_keyword1Edit);
    keywordRow->addSpacing(4);
    keywordRow->addWidget(m_keyword2Label);
    keywordRow->addWidget(m_keyword2Edit);
    grid->addLayout(keywordRow, 0, 1);

    // Row 1: the list and the pages, over the window's backdrop (setBackdrop).
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(2);
    listColumn->addWidget(SlotFollower::slotFor(m_categoryList), 1);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(0);
    strip->addWidget(m_multiModeCheck);
    // The arrow's check box fills the rest of the strip, so no picture shows beside it.
    strip->addWidget(m_widenCheck, 1);
    listColumn->addLayout(strip);
    grid->addLayout(listColumn, 1, 0);
    grid->addWidget(m_resultTabs, 1, 1);
    grid->addWidget(m_closeCross, 1, 1, Qt::AlignTop | Qt::AlignRight);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    // Row 2: a gap, then the progress bar under the list and the pages.
    grid->setRowMinimumHeight(2, 11);
    grid->addWidget(m_progressBar, 3, 0, 1, 2);

    // Row 4: year, region and how many years on the left; the commands on the right.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(2);
    bottom->addWidget(m_yearLabel);
    bottom->addWidget(m_yearEdit);
    bottom->addSpacing(2);
    bottom->addWidget(m_yearBrowseRadio);
    bottom->addSpacing(9);
    bottom->addWidget(m_regionLabel);
    bottom->addWidget(m_regionEdit);
    bottom->addSpacing(2);
    bottom->addWidget(m_regionBrowseRadio);
    bottom->addSpacing(10);
    bottom->addWidget(m_yearsLabel);
    bottom->addWidget(m_yearsCombo);
    bottom->addStretch(1);
    bottom->addWidget(m_searchButton);
    bottom->addWidget(m_stopButton);
    bottom->addSpacing(1);
    bottom->addWidget(m_clearButton);
    bottom->addWidget(m_closeButton);
    bottom->addSpacing(2);
    grid->addLayout(bottom, 4, 0, 1, 2);

    // Stacking, bottom to top: the backdrop, then the controls.
    m_resultTabs->raise();
    m_categoryList->raise();
    m_multiModeCheck->raise();
    m_widenCheck->raise();
    m_selectedCategoryEdit->raise();
    m_closeCross->raise();
}

void SearchPanel::setBackdrop(QWidget* backdrop)
{
    m_grid->addWidget(backdrop, 1, 0, 1, 2);
    backdrop->lower();
}

void SearchPanel::connectControls()
{
    connect(m_categoryList, &QListWidget::itemClicked, this, &SearchPanel::chooseCategory);
    // Keys choose as a click does, so the highlight the search uses is the name the box shows. With
    // several categories a move only highlights: Return or Space adds the entry.
    ListKeyPicks::install(
        m_categoryList, [this](QListWidgetItem* item) { chooseCategory(item); },
        [this] { return !m_multiModeCheck->isChecked(); });
    // Return in a box of the request searches.
    for (QLineEdit* edit : {m_keyword1Edit, m_keyword2Edit, m_yearEdit, m_regionEdit})
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (m_searchButton->isEnabled())
                m_searchButton->click();
        });
    // Leaving quick search hides the result area: a list of remembered values open over it goes too.
    m_resultTabs->installEventFilter(this);
    m_categoryList->viewport()->installEventFilter(this);
    // A name typed in the box highlights its entry, or none: the search never uses another category.
    connect(m_selectedCategoryEdit, &QLineEdit::textEdited, this, [this] {
        if (m_multiModeCheck->isChecked())
            return;
        QList<QByteArray> entries;
        for (int row = 0; row < m_categoryList->count(); ++row)
            entries.append(gb::encode(m_categoryList->item(row)->text()));
        m_chosenRow = CategoryBox::rowNamed(entries, boxText(m_selectedCategoryEdit));
        highlightChosen();
    });
    connect(m_selectedCategoryEdit, &QLineEdit::textChanged, this, &SearchPanel::boxChanged);
    connect(m_multiModeCheck, &QCheckBox::toggled, this, &SearchPanel::setMultiMode);
    connect(m_widenCheck, &QCheckBox::toggled, this, &SearchPanel::setWidened);
    connect(m_searchButton, &QPushButton::clicked, this, &SearchPanel::search);
    connect(m_stopButton, &QPushButton::clicked, this, &SearchPanel::stop);
    connect(m_session, &SearchSession::progressed, m_progressBar, &QProgressBar::setValue);
    connect(m_session, &SearchSession::finished, this, &SearchPanel::searchEnded);
    // Esc stops a running search before the window's own Esc (leaving quick search) sees it.
    window()->installEventFilter(this);
    // Only a selection by the user expands the years; an index set by the program does not.
    connect(m_yearsCombo, &QComboBox::activated, this, &SearchPanel::yearsItemSelected);
    connect(m_yearBrowseRadio, &QRadioButton::clicked, this, [this] { openHistory(true); });
    connect(m_regionBrowseRadio, &QRadioButton::clicked, this, [this] { openHistory(false); });
    connect(m_historyList, &QListWidget::itemClicked, this, &SearchPanel::takeHistoryValue);
    connect(m_pickMode, &QCheckBox::clicked, this, &SearchPanel::setPickMode);
    connect(m_backButton, &QPushButton::clicked, this, &SearchPanel::historyBack);
    // The marks show why the last search found a card; once the page changes they would point astray.
    for (int i = 0; i < ResultPages::kCount; ++i) {
        QTextEdit* page = m_resultPages[i];
        connect(page, &QTextEdit::textChanged, this, [this, page, i] {
            m_pending[size_t(i)] = {};
            if (!page->extraSelections().isEmpty())
                page->setExtraSelections({});
        });
    }
    connect(m_resultTabs, &QTabWidget::currentChanged, this, &SearchPanel::fillShownPage);
}

void SearchPanel::progressResetTick()
{
    m_progressBar->setValue(0);
}

void SearchPanel::setCommandButtonsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_searchButton, m_clearButton, m_closeButton})
        w->setEnabled(enabled);
}

CategoryBoxState SearchPanel::boxState() const
{
    const QLineEdit* edit = m_selectedCategoryEdit;
    CategoryBoxState state;
    state.text = boxText(edit);
    state.width = edit->width();
    state.centred = edit->alignment().testFlag(Qt::AlignHCenter);
    state.resultsCaptionVisible = m_resultCaption->isVisibleTo(m_resultCaption->parentWidget());
    return state;
}

void SearchPanel::applyBoxState(const CategoryBoxState& state)
{
    QLineEdit* edit = m_selectedCategoryEdit;
    edit->setText(gb::decode(state.text));
    edit->resize(state.width, edit->height());
    m_boxLimit->setLimit(state.maxLength);
    edit->setAlignment(state.centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    m_resultCaption->setVisible(state.resultsCaptionVisible);
}

void SearchPanel::chooseCategory(QListWidgetItem* item)
{
    if (!item)
        return;
    m_yearBrowseRadio->setEnabled(true);
    m_regionBrowseRadio->setEnabled(true);
    setCommandButtonsEnabled(true);
    {
        const QSignalBlocker blocker(m_widenCheck);
        m_widenCheck->setChecked(false);
    }
    m_widenCheck->setText(QStringLiteral("→"));
    m_categoryList->resize(CategoryBox::kListWidth, m_categoryList->height());
    // The check marks are never used: the highlighted entry is the choice.
    item->setCheckState(Qt::Unchecked);

    if (!m_multiModeCheck->isChecked())
        m_chosenRow = m_categoryList->row(item);
    CategoryBoxState state = boxState();
    const QByteArray refusal =
        CategoryBox::pick(state, m_multiModeCheck->isChecked(), gb::encode(item->text()));
    applyBoxState(state);
    if (!refusal.isEmpty())
        m_context.platform.prompt.information(gb::decode(refusal));
}

void SearchPanel::setMultiMode(bool multi)
{
    CategoryBoxState state = boxState();
    CategoryBox::setMulti(state, multi);
    applyBoxState(state);
    m_chosenNames.clear();
}

void SearchPanel::boxChanged()
{
    // Names typed into the box count as picked ones do.
    if (m_multiModeCheck->isChecked())
        m_chosenNames = searchForm::boxNames(boxText(m_selectedCategoryEdit));
}

void SearchPanel::setWidened(bool widened)
{
    m_categoryList->resize(widened ? CategoryBox::kWideListWidth : CategoryBox::kListWidth,
                           m_categoryList->height());
    m_widenCheck->setText(widened ? QStringLiteral("←") : QStringLiteral("→"));
    m_yearBrowseRadio->setEnabled(!widened);
    m_regionBrowseRadio->setEnabled(!widened);
    setCommandButtonsEnabled(!widened);
}

void SearchPanel::yearsItemSelected(int index)
{
    QComboBox* combo = m_yearsCombo;
    QLineEdit* year = m_yearEdit;
    const QByteArray item = combo->itemText(index).toLatin1();
    year->setText(gb::decode(YearRange::expand(boxText(year), item)));
    if (item != "2")
        year->end(false);
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::ShortcutOverride && searching() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stop();
        event->accept();
        return true;
    }
    // The edit and page commands act on the page that last had the focus.
    if (event->type() == QEvent::FocusIn) {
        if (auto* page = qobject_cast<QTextEdit*>(watched); page && m_resultPages.contains(page))
            m_context.state.focusedResultPage = page;
    }
    if (watched == m_resultTabs && event->type() == QEvent::HideToParent) {
        hideHistory();
        // Leaving quick search leaves no search running behind hidden pages.
        stop();
    }
    // A press dragged off its entry highlights a row the click never chose: once the button is up,
    // the highlight the search uses goes back to the category the box names.
    if (watched == m_categoryList->viewport() && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, &SearchPanel::highlightChosen);
    return QObject::eventFilter(watched, event);
}

void SearchPanel::highlightChosen()
{
    QListWidget* list = m_categoryList;
    if (m_multiModeCheck->isChecked())
        return;
    QListWidgetItem* chosen = list->item(m_chosenRow);
    if (chosen && !m_selectedCategoryEdit->text().isEmpty()) {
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
         std::initializer_list<QWidget*>{m_historyList, m_historyCaption, m_backButton, m_pickMode})
        w->hide();
}

void SearchPanel::openHistory(bool years)
{
    m_pickMode->setChecked(true);
    m_pickMode->setText(QStringLiteral("单选中"));
    // The picker clicked is the one the list fills, however often it is clicked.
    m_historyKind = years ? HistoryLists::Kind::Year : HistoryLists::Kind::Region;
    m_yearBrowseRadio->setChecked(years);
    m_regionBrowseRadio->setChecked(!years);

    const QRect over = m_resultTabs->geometry();
    m_historyCaption->setGeometry(over.left(), over.top(), over.width(), 22);
    m_historyList->setGeometry(over.left(), over.top() + 22, over.width(), over.height() - 22);
    m_pickMode->setGeometry(over.right() - 150, over.top(), 70, 20);
    m_backButton->setGeometry(over.right() - 70, over.top(), 60, 20);
    m_historyCaption->setText(gb::decode(years ? HistoryPick::yearCaption() : HistoryPick::regionCaption()));
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_historyCaption, m_historyList, m_backButton, m_pickMode}) {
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
    const bool multiple = !m_pickMode->isChecked();
    const QByteArray value = gb::encode(item->text());
    QLineEdit* edit = m_historyKind == HistoryLists::Kind::Year ? m_yearEdit : m_regionEdit;
    edit->setText(gb::decode(HistoryPick::take(boxText(edit), value, multiple)));
    setCommandButtonsEnabled(true);
    m_historyCaption->hide();
    if (!multiple) {
        m_historyList->hide();
        m_pickMode->hide();
        m_backButton->hide();
    }
    m_yearsCombo->setCurrentIndex(0);
}

void SearchPanel::setPickMode(bool single)
{
    m_pickMode->setText(single ? QStringLiteral("单选中") : QStringLiteral("多选中"));
    if (single)
        return;
    // Multiple picks start from an empty field.
    (m_historyKind == HistoryLists::Kind::Year ? m_yearEdit : m_regionEdit)->clear();
}

void SearchPanel::historyBack()
{
    hideHistory();
    setCommandButtonsEnabled(true);
    m_yearBrowseRadio->setEnabled(true);
    m_regionBrowseRadio->setEnabled(true);
    {
        const QSignalBlocker blocker(m_widenCheck);
        m_widenCheck->setChecked(false);
    }
    m_widenCheck->setText(QStringLiteral("→"));
    m_categoryList->resize(CategoryBox::kListWidth, m_categoryList->height());
    m_yearsCombo->setCurrentIndex(0);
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
    m_progressReset.stop();

    SearchForm form;
    form.multi = m_multiModeCheck->isChecked();
    if (form.multi) {
        form.categories = m_chosenNames;
    } else if (const QListWidgetItem* current = m_categoryList->currentItem();
               current && current->isSelected()) {
        form.categories = {gb::encode(current->text())};
    }
    form.keyword1 = boxText(m_keyword1Edit);
    form.keyword2 = boxText(m_keyword2Edit);
    form.years = searchForm::items(boxText(m_yearEdit));
    form.regions = searchForm::items(boxText(m_regionEdit));
    const SearchCheck check = m_session->start(form, m_context.categories.current());
    if (!check.ok()) {
        m_progressReset.start();
        m_context.platform.prompt.information(check.outcome.message);
        return;
    }
    for (QTextEdit* page : m_resultPages)
        page->clear();
    // The window keeps answering while the scan runs; the pages are filled only at its end.
    m_searchButton->hide();
    m_stopButton->show();
}

void SearchPanel::searchEnded()
{
    const bool stopHadFocus = m_stopButton->hasFocus();
    m_stopButton->hide();
    m_searchButton->show();
    if (stopHadFocus)
        m_searchButton->setFocus();
    // A search stopped by leaving quick search shows nothing.
    if (!m_resultTabs->isVisibleTo(m_resultTabs->parentWidget()))
        return;

    const SearchSession::Result& result = m_session->result();
    showPages(result.pages, result.request);
    // The reset timer returns the bar to 0 after 300 ms.
    m_progressReset.start();
    m_resultTabs->setCurrentIndex(0);
    fillShownPage(0);
    // The page the edit and page commands act on shows this search's results too, shown or not.
    if (const int focused = m_resultPages.indexOf(focusedPage()); focused >= 0)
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
    QTextEdit* page = m_resultPages[index];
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
    const QList<QTextEdit*>& widgets = m_resultPages;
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
        m_findDialog = new FindDialog(window());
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
