#include "shell/MainControls.h"

#include "library/GbText.h"
#include "search/ResultPages.h"
#include "shell/MainLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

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

MainControls::MainControls(QWidget* area) : QObject(area), m_area(area)
{
    m_background = named(new QLabel(area), "backgroundLabel");
    m_background->setStyleSheet(QStringLiteral("background-color: #dfe6ee;"));

    // No photograph comes with the program: a calm gradient stands in for it.
    m_picture = named(new QLabel(area), "pictureLabel");
    m_picture->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 "
                                            "#24456e, stop:0.55 #4f7fa8, stop:1 #c9d9e6);"
                                            "border: 1px solid #7d93a8;"));
    m_bigTitle = label("bigTitleLabel", QStringLiteral("集 萃 星 盒"));
    m_bigTitle->setAlignment(Qt::AlignCenter);
    m_bigTitle->setFont(QFont(QStringLiteral("黑体"), 54, QFont::Bold));
    m_bigTitle->setStyleSheet(QStringLiteral("color: #fdfbf2;"));

    m_quickRecord = label("quickRecordLabel", QStringLiteral("快录暂停"));
    m_quickRecord->setFont(QFont(QStringLiteral("华文彩云"), 12, QFont::Bold));
    m_quickRecord->setStyleSheet(QStringLiteral("color: #a0301c;"));

    m_categoryCaption = label("categoryCaptionLabel", QStringLiteral(" ↓ 选择分类目录"));
    m_categoryCaption->setEnabled(false);
    m_searchControls.resultCaption = label("resultCaptionLabel", QStringLiteral("查到的信息↓"));
    m_searchControls.selectedCategoryEdit = named(new QLineEdit(area), "selectedCategoryEdit");
    m_searchControls.selectedCategoryEdit->setAlignment(Qt::AlignCenter);

    m_searchControls.categoryList = named(new QListWidget(area), "categoryList");
    m_searchControls.categoryList->hide();
    m_searchControls.multiModeCheck = named(new QCheckBox(QStringLiteral("多项"), area), "multiModeCheck");
    m_searchControls.multiModeCheck->hide();
    m_searchControls.widenCheck = named(new QCheckBox(QStringLiteral("→"), area), "widenCheck");
    m_searchControls.widenCheck->hide();
    // They sit over the list's lower edge, so they paint their own background.
    for (QCheckBox* check : {m_searchControls.multiModeCheck, m_searchControls.widenCheck}) {
        check->setAutoFillBackground(true);
        check->setContentsMargins(2, 0, 2, 0);
    }

    m_searchControls.resultTabs = named(new QTabWidget(area), "resultTabs");
    for (int i = 1; i <= kPageCount; ++i) {
        auto* holder = new QWidget;
        auto* page = named(new QTextEdit(holder), "");
        page->setObjectName(QStringLiteral("resultPage%1").arg(i));
        page->setAcceptRichText(false);
        // The page fills its tab, so its last line and scroll bar are never cut off by the tab's frame.
        auto* fill = new QVBoxLayout(holder);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(page);
        m_pageHolders.append(holder);
        m_searchControls.resultPages.append(page);
        m_searchControls.resultTabs->addTab(holder, gb::decode(ResultPages::tabCaption(i - 1)));
    }
    m_searchControls.resultTabs->setAutoFillBackground(true);
    m_searchControls.resultTabs->hide();
    m_closeCross = named(new QToolButton(area), "closeCrossButton");
    m_closeCross->setText(QStringLiteral("×"));
    m_closeCross->setAutoRaise(true);
    m_closeCross->hide();

    m_keyword1Label = label("keyword1Label", QStringLiteral("填入关键词 (一）"));
    m_keyword2Label = label("keyword2Label", QStringLiteral("(二）"));
    m_searchControls.keyword1Edit = named(new QLineEdit(area), "keyword1Edit");
    m_searchControls.keyword2Edit = named(new QLineEdit(area), "keyword2Edit");

    m_searchControls.progressBar = named(new QProgressBar(area), "progressBar");
    m_searchControls.progressBar->setRange(0, 100);
    m_searchControls.progressBar->setValue(0);
    m_searchControls.progressBar->setTextVisible(false);
    m_searchControls.progressBar->hide();

    m_yearLabel = label("yearLabel", QStringLiteral("年限或年份"));
    m_regionLabel = label("regionLabel", QStringLiteral("地区或范围"));
    m_yearsLabel = label("yearsLabel", QStringLiteral("查几年"));
    m_searchControls.yearEdit = named(new QLineEdit(area), "yearEdit");
    m_searchControls.regionEdit = named(new QLineEdit(area), "regionEdit");
    m_searchControls.yearBrowseRadio =
        named(new QRadioButton(QStringLiteral("浏览"), area), "yearBrowseRadio");
    m_searchControls.regionBrowseRadio =
        named(new QRadioButton(QStringLiteral("浏览"), area), "regionBrowseRadio");
    // The two pickers are independent of each other.
    m_searchControls.yearBrowseRadio->setAutoExclusive(false);
    m_searchControls.regionBrowseRadio->setAutoExclusive(false);
    m_searchControls.yearsCombo = named(new QComboBox(area), "yearsCombo");
    m_searchControls.yearsCombo->addItems({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    m_searchControls.yearsCombo->setCurrentIndex(-1);
    m_quickSearch = named(new QPushButton(QStringLiteral("启动快查"), area), "quickSearchButton");
    m_quickSearch->hide();
    m_searchControls.backButton = named(new QPushButton(QStringLiteral("返回"), area), "backButton");
    m_searchControls.backButton->hide();
    m_searchControls.searchButton = named(new QPushButton(QStringLiteral("搜索查询"), area), "searchButton");
    m_searchControls.clearButton = named(new QPushButton(QStringLiteral("清屏"), area), "clearButton");
    m_searchControls.closeButton = named(new QPushButton(QStringLiteral("关闭"), area), "closeButton");

    for (QWidget* w : std::initializer_list<QWidget*>{
             m_searchControls.keyword1Edit, m_searchControls.keyword2Edit, m_searchControls.yearEdit,
             m_searchControls.regionEdit, m_searchControls.yearBrowseRadio,
             m_searchControls.regionBrowseRadio, m_searchControls.yearsCombo, m_searchControls.searchButton,
             m_searchControls.clearButton, m_searchControls.closeButton}) {
        w->setEnabled(false);
    }
    for (QLabel* l : {m_yearLabel, m_regionLabel, m_yearsLabel, m_keyword1Label, m_keyword2Label})
        l->setEnabled(false);

    connect(m_searchControls.searchButton, &QPushButton::clicked, this, &MainControls::searchPressed);

    m_background->lower();
    m_picture->stackUnder(m_bigTitle);
    m_bigTitle->stackUnder(m_quickRecord);
    m_searchControls.resultTabs->raise();
    m_searchControls.categoryList->raise();
    m_searchControls.multiModeCheck->raise();
    m_searchControls.widenCheck->raise();
    m_closeCross->raise();
}

void MainControls::applyLayout(const MainLayout& l)
{
    m_background->setGeometry(l.background);
    m_picture->setGeometry(l.picture);
    m_bigTitle->setGeometry(l.picture);
    m_quickRecord->setGeometry(l.quickRecordLabel);
    m_categoryCaption->setGeometry(l.categoryCaption);
    m_searchControls.selectedCategoryEdit->setGeometry(l.selectedCategoryEdit);
    m_searchControls.resultCaption->setGeometry(l.resultCaption);
    m_searchControls.categoryList->setGeometry(l.categoryList);
    m_searchControls.multiModeCheck->setGeometry(l.multiModeCheck);
    m_searchControls.widenCheck->setGeometry(l.widenCheck);
    m_searchControls.resultTabs->setGeometry(l.resultTabs);
    // Pages 3 to 9 are narrower than pages 1 and 2, as ever; every page takes the tab's full height.
    for (int i = 2; i < m_pageHolders.size(); ++i)
        m_pageHolders[i]->layout()->setContentsMargins(0, 0, l.widePage.width() - l.narrowPage.width(), 0);
    m_closeCross->setGeometry(l.closeCross);
    m_keyword1Label->setGeometry(l.keyword1Label);
    m_searchControls.keyword1Edit->setGeometry(l.keyword1Edit);
    m_keyword2Label->setGeometry(l.keyword2Label);
    m_searchControls.keyword2Edit->setGeometry(l.keyword2Edit);
    m_searchControls.progressBar->setGeometry(l.progressBar);
    m_yearLabel->setGeometry(l.yearLabel);
    m_searchControls.yearEdit->setGeometry(l.yearEdit);
    m_searchControls.yearBrowseRadio->setGeometry(l.yearBrowseRadio);
    m_regionLabel->setGeometry(l.regionLabel);
    m_searchControls.regionEdit->setGeometry(l.regionEdit);
    m_searchControls.regionBrowseRadio->setGeometry(l.regionBrowseRadio);
    m_yearsLabel->setGeometry(l.yearsLabel);
    m_searchControls.yearsCombo->setGeometry(l.yearsCombo);
    m_quickSearch->setGeometry(l.quickSearchButton);
    m_searchControls.searchButton->setGeometry(l.searchButton);
    m_searchControls.clearButton->setGeometry(l.clearButton);
    m_searchControls.closeButton->setGeometry(l.closeButton);
}
