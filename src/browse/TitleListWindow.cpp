/*
 * Shows one category's titles as lines, for the year in the year field or for every year when the
 * field is empty. The constructor resolves the category, builds the list over a TitleModel, the
 * YearStrip with its overlay, and the buttons, then loads the list. Every change to the year field
 * reloads the list. While the year history overlay is open, the list is hidden and save and exit
 * are disabled. saveTitles streams the model's lines into a text file. Closing the window releases
 * the custom category menu.
 */
#include "browse/TitleListWindow.h"

#include "app/CategoryCatalogModel.h"
#include "app/DefaultButton.h"
#include "app/SharedState.h"
#include "app/WidgetHelpers.h"
#include "app/WindowFit.h"
#include "browse/BrowseIndex.h"
#include "browse/TitleModel.h"
#include "browse/YearOverlay.h"
#include "browse/YearStrip.h"
#include "library/GbText.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

TitleListWindow::TitleListWindow(AppContext& context, const TitleListRequest& request, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context)
{
    setObjectName(QStringLiteral("titleListWindow"));
    setWindowTitle(QStringLiteral("分类题目列表"));
    const BrowseIndex::BrowsedCategory category =
        BrowseIndex::browsedCategory(InfoLibrary(context.state.programFolder), request.key, request.custom);
    // The resolved key, not request.key, is what reloadTitles and saveTitles use.
    m_key = category.key;

    auto* heading = new QHBoxLayout;
    heading->addWidget(new QLabel(QStringLiteral("资料信息库/"), this));
    auto* label = new QLabel(gb::decode(category.label), this);
    label->setObjectName(QStringLiteral("categoryLabel"));
    heading->addWidget(label);
    heading->addWidget(new QLabel(QStringLiteral("/分类题目列表 ↓"), this));
    heading->addStretch(1);

    m_model = new TitleModel(TitleModel::Kind::Lines, this);
    m_titles = titleView(m_model, this);
    m_years = new YearStrip(QStringLiteral("       以前输入过的年限和年份列表（点击选中可自动输入）："),
                            context.state.programFolder, this);
    auto* first = namedButton(QStringLiteral("至首"), "firstButton", this);
    auto* last = namedButton(QStringLiteral("至尾"), "lastButton", this);
    m_save = namedButton(QStringLiteral("保存标题"), "saveButton", this);
    m_exit = namedButton(QStringLiteral("退出"), "exitButton", this);

    auto* controls = new QHBoxLayout;
    // The year row reads as: label, ◀, field, ▶, then the hint and the browse radio.
    m_years->addFieldTo(controls);
    controls->addWidget(new QLabel(QStringLiteral("不填为全部"), this));
    controls->addWidget(m_years->browse());
    controls->addStretch(1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {first, last, m_save, m_exit})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(m_titles, 1);
    // The overlay and the list share the stretch; only one of them is visible at a time.
    layout->addWidget(m_years->overlay(), 1);
    layout->addLayout(controls);
    layout->addLayout(buttons);
    // Starts at 460×560, fitted into the usable area of the screen.
    windowfit::size(*this, QSize(460, 560), windowfit::usableArea(m_context.platform.screen));

    // Changes made by ◀ / ▶ or by picking from the overlay also pass through here, so each one
    // reloads the list.
    connect(m_years->year(), &QLineEdit::textChanged, this, &TitleListWindow::reloadTitles);
    connect(first, &QPushButton::clicked, this, [this] { selectEdgeItem(m_titles, false); });
    connect(last, &QPushButton::clicked, this, [this] { selectEdgeItem(m_titles, true); });
    connect(m_save, &QPushButton::clicked, this, &TitleListWindow::saveTitles);
    DefaultButton::install(this, m_save);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    // The overlay's open and close signals toggle setListing.
    connect(m_years, &YearStrip::overlayOpened, this, [this] { setListing(false); });
    connect(m_years, &YearStrip::overlayClosed, this, [this] { setListing(true); });

    // The year field starts empty, so the first list covers every year.
    reloadTitles();
}

void TitleListWindow::reloadTitles()
{
    const InfoLibrary library(m_context.state.programFolder);
    const QString year = m_years->year()->text();
    // The year text is encoded with gb::encode before it selects that year's databases.
    m_model->list(year.isEmpty() ? BrowseIndex::allYearDatabases(library, m_key)
                                 : BrowseIndex::yearDatabases(library, gb::encode(year), m_key));
}

void TitleListWindow::saveTitles()
{
    const QString stem = gb::decode(BrowseIndex::exportFileStem(m_key));
    // The suggested file name comes from the category key.
    QString path = m_context.platform.prompt.saveFile(QStringLiteral("请选择要保存到的文件名："),
                                                      m_context.state.programFolder, stem,
                                                      QStringLiteral("文本文档（*.txt) (*.txt)"));
    if (path.isEmpty())
        return;
    // A suffix is added only when none was given: "titles" becomes "titles.txt", while
    // "titles.csv" is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    const Outcome outcome =
        BrowseIndex::exportLines(path, [this](const auto& write) { m_model->forEachLine(write); });
    if (outcome.ok())
        m_context.platform.prompt.information(outcome.message);
    else
        m_context.platform.prompt.error(outcome.message);
    // Back from the message box the window is active again, which reloads its list.
    reloadTitles();
}

void TitleListWindow::setListing(bool listing)
{
    m_save->setEnabled(listing);
    m_exit->setEnabled(listing);
    m_titles->setVisible(listing);
}

void TitleListWindow::closeEvent(QCloseEvent* event)
{
    // The custom menu is released before the normal close handling runs.
    m_context.categories.releaseCustomMenu();
    QWidget::closeEvent(event);
}
