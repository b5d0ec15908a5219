#include "shell/MainControls.h"

#include "app/FontScale.h"
#include "app/Legibility.h"
#include "app/SlotFollower.h"
#include "library/GbText.h"
#include "search/CategoryBox.h"
#include "search/SearchPanel.h"
#include "shell/MainLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

template <typename T> T* named(T* widget, const char* objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

} // namespace

QLabel* MainControls::label(const char* objectName, const QString& text)
{
    auto* l = named(new QLabel(text, m_area), objectName);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

MainControls::MainControls(QWidget* area, SearchPanel& panel) : QObject(area), m_area(area), m_panel(panel)
{
    createControls();
    styleFromPalette();
    layOut();
}

void MainControls::createControls()
{
    QWidget* area = m_area;
    // No photograph comes with the program: a calm gradient of the desktop's accent colour stands in for it.
    m_picture = named(new QLabel(area), "pictureLabel");
    m_bigTitle = label("bigTitleLabel", QStringLiteral("集 萃 星 盒"));
    m_bigTitle->setAlignment(Qt::AlignCenter);
    m_bigTitle->setFont(QFont(QStringLiteral("黑体"), 54, QFont::Bold));

    m_quickRecord = label("quickRecordLabel", QStringLiteral("快录暂停"));
    m_quickRecord->setFont(QFont(QStringLiteral("华文彩云"), 12, QFont::Bold));

    m_categoryCaption = label("categoryCaptionLabel", QStringLiteral(" ↓ 选择分类目录"));
    m_categoryCaption->setEnabled(false);
    m_keyword1Label = label("keyword1Label", QStringLiteral("填入关键词 (一）"));
    m_keyword2Label = label("keyword2Label", QStringLiteral("(二）"));

    m_closeCross = named(new QToolButton(area), "closeCrossButton");
    m_closeCross->setText(QStringLiteral("×"));
    m_closeCross->setAutoRaise(true);
    m_closeCross->hide();
    // The cross sits at the right end of the tab row, so Tab takes it after the tabs, before the pages.
    QWidget::setTabOrder(m_panel.resultTabs()->tabBar(), m_closeCross);

    m_yearLabel = label("yearLabel", QStringLiteral("年限或年份"));
    m_regionLabel = label("regionLabel", QStringLiteral("地区或范围"));
    m_yearsLabel = label("yearsLabel", QStringLiteral("查几年"));
    m_quickSearch = named(new QPushButton(QStringLiteral("启动快查"), area), "quickSearchButton");
    m_quickSearch->hide();

    for (QLabel* l : {m_yearLabel, m_regionLabel, m_yearsLabel, m_keyword1Label, m_keyword2Label})
        l->setEnabled(false);
}

void MainControls::styleFromPalette()
{
    const QPalette palette = m_area->palette();
    // The picture: the accent colour, darkened until the big title in the accent's text colour stands out.
    const QColor title = palette.color(QPalette::HighlightedText);
    QColor light = palette.color(QPalette::Highlight).darker(130);
    for (int i = 0; i < 8 && legibility::contrastRatio(title, light) < legibility::kTextContrast; ++i)
        light = light.darker(125);
    const QColor dark = light.darker(200);
    m_picture->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, "
                                            "stop:1 %2); border: 1px solid %3;")
                                 .arg(dark.name(), light.name(), palette.color(QPalette::Mid).name()));
    QPalette titlePalette = m_bigTitle->palette();
    titlePalette.setColor(QPalette::WindowText, title);
    m_bigTitle->setPalette(titlePalette);

    QPalette accent = m_quickRecord->palette();
    accent.setColor(QPalette::WindowText, legibility::readableAccent(palette, QColor(0xa0, 0x30, 0x1c)));
    m_quickRecord->setPalette(accent);

    // The search captions are greyed, as ever, yet readable on a dark scheme too.
    for (QWidget* caption : std::initializer_list<QWidget*>{m_categoryCaption, m_yearLabel, m_regionLabel,
                                                            m_yearsLabel, m_keyword1Label, m_keyword2Label})
        legibility::readableWhenDisabled(caption);
}

void MainControls::layOut()
{
    using fontscale::fixWidth;
    const auto editWidth = [](QWidget* edit, int pixels) {
        edit->setFixedWidth(fontscale::scaled(edit, pixels));
    };
    const SearchPanel& c = m_panel;

    // Widths as drawn for the default font; a larger font widens them.
    fixWidth(m_categoryCaption, 112);
    fixWidth(c.resultCaption(), 100);
    fixWidth(m_keyword1Label, 100);
    fixWidth(m_keyword2Label, 30);
    fixWidth(m_yearLabel, 68);
    fixWidth(m_regionLabel, 68);
    fixWidth(m_yearsLabel, 44);
    fixWidth(c.yearBrowseRadio(), 56);
    fixWidth(c.regionBrowseRadio(), 56);
    fixWidth(c.searchButton(), 64);
    fixWidth(c.clearButton(), 38);
    fixWidth(c.closeButton(), 38);
    // 停止 takes the search button's place while a search runs.
    c.stopButton()->setMinimumSize(c.searchButton()->minimumSize());
    c.stopButton()->setMaximumSize(c.searchButton()->maximumSize());
    editWidth(c.keyword1Edit(), 130);
    editWidth(c.keyword2Edit(), 130);
    editWidth(c.yearEdit(), 96);
    editWidth(c.regionEdit(), 140);
    c.yearsCombo()->setFixedWidth(
        std::max(fontscale::scaled(c.yearsCombo(), 48), c.yearsCombo()->minimumSizeHint().width()));
    c.selectedCategoryEdit()->setMinimumWidth(
        fontscale::scaled(c.selectedCategoryEdit(), CategoryBox::kNarrowWidth));
    c.categoryList()->setMinimumWidth(
        std::max(fontscale::scaled(c.categoryList(), MainLayout::kCategoryListWidth),
                 c.categoryList()->sizeHintForColumn(0)));
    c.progressBar()->setFixedHeight(8);
    m_closeCross->setFixedSize(16, 16);

    // Hidden until quick search shows them, yet holding their place so nothing moves when they appear.
    for (QWidget* w : std::initializer_list<QWidget*>{c.resultTabs(), c.multiModeCheck(), c.widenCheck(),
                                                      c.progressBar(), m_closeCross}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    auto* grid = new QGridLayout(m_area);
    grid->setContentsMargins(13, 6, 19, 23);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(2);

    // Row 0: the category caption and box over the list; the results caption and keywords over the pages.
    auto* categoryRow = new QHBoxLayout;
    categoryRow->setSpacing(3);
    categoryRow->addWidget(m_categoryCaption);
    categoryRow->addWidget(SlotFollower::slotFor(c.selectedCategoryEdit()));
    categoryRow->addStretch(1);
    grid->addLayout(categoryRow, 0, 0);
    auto* keywordRow = new QHBoxLayout;
    keywordRow->setSpacing(0);
    keywordRow->addSpacing(5);
    keywordRow->addWidget(c.resultCaption());
    keywordRow->addStretch(1);
    keywordRow->addWidget(m_keyword1Label);
    keywordRow->addWidget(c.keyword1Edit());
    keywordRow->addSpacing(4);
    keywordRow->addWidget(m_keyword2Label);
    keywordRow->addWidget(c.keyword2Edit());
    grid->addLayout(keywordRow, 0, 1);

    // Row 1: the picture with the big title, which the list and the pages cover in quick search.
    auto* backdrop = new QVBoxLayout;
    backdrop->setContentsMargins(27, 0, 17, 0);
    backdrop->setSpacing(0);
    backdrop->addWidget(m_quickRecord, 0, Qt::AlignLeft);
    backdrop->addWidget(m_picture, 1);
    grid->addLayout(backdrop, 1, 0, 1, 2);
    auto* onPicture = new QVBoxLayout(m_picture);
    onPicture->addWidget(m_bigTitle);
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(2);
    listColumn->addWidget(SlotFollower::slotFor(c.categoryList()), 1);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(0);
    strip->addWidget(c.multiModeCheck());
    // The arrow's check box fills the rest of the strip, so no picture shows beside it.
    strip->addWidget(c.widenCheck(), 1);
    listColumn->addLayout(strip);
    grid->addLayout(listColumn, 1, 0);
    grid->addWidget(c.resultTabs(), 1, 1);
    grid->addWidget(m_closeCross, 1, 1, Qt::AlignTop | Qt::AlignRight);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    // Row 2: a gap, then the progress bar under the list and the pages.
    grid->setRowMinimumHeight(2, 11);
    grid->addWidget(c.progressBar(), 3, 0, 1, 2);

    // Row 4: year, region and how many years on the left; the commands on the right.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(2);
    bottom->addWidget(m_yearLabel);
    bottom->addWidget(c.yearEdit());
    bottom->addSpacing(2);
    bottom->addWidget(c.yearBrowseRadio());
    bottom->addSpacing(9);
    bottom->addWidget(m_regionLabel);
    bottom->addWidget(c.regionEdit());
    bottom->addSpacing(2);
    bottom->addWidget(c.regionBrowseRadio());
    bottom->addSpacing(10);
    bottom->addWidget(m_yearsLabel);
    bottom->addWidget(c.yearsCombo());
    bottom->addStretch(1);
    bottom->addWidget(c.searchButton());
    bottom->addWidget(c.stopButton());
    bottom->addSpacing(1);
    bottom->addWidget(c.clearButton());
    bottom->addWidget(c.closeButton());
    bottom->addSpacing(2);
    grid->addLayout(bottom, 4, 0, 1, 2);

    // Stacking, bottom to top: picture with its title, quick-record caption, then the panel.
    m_picture->lower();
    c.resultTabs()->raise();
    c.categoryList()->raise();
    c.multiModeCheck()->raise();
    c.widenCheck()->raise();
    c.selectedCategoryEdit()->raise();
    m_closeCross->raise();
}
