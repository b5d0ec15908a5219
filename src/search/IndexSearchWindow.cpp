/*
 * Lists the fixed category rows beside a titles-only checkbox and the "进入" and "返回" buttons. A
 * double-click, "进入" or the default button calls enter. enter opens the custom category chooser
 * for the "自定" row. For any other row it opens a title list or a browser for that category,
 * depending on the checkbox. Selecting the "自定" row clears the checkbox.
 */
#include "search/IndexSearchWindow.h"

#include "app/DefaultButton.h"
#include "app/WindowFit.h"
#include "app/WindowRequests.h"
#include "library/GbText.h"
#include "platform/Platform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

IndexSearchWindow::IndexSearchWindow(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context)
{
    setObjectName(QStringLiteral("indexSearchWindow"));
    setWindowTitle(QStringLiteral("索引查找"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("categoryList"));
    m_list->addItems(rows());
    // No row starts current, so enter does nothing until the user selects one.
    m_list->setCurrentRow(-1);
    m_titlesOnly = new QCheckBox(QStringLiteral("只索引标题"), this);
    m_titlesOnly->setObjectName(QStringLiteral("titlesOnlyCheck"));
    auto* enterButton = new QPushButton(QStringLiteral("进入"), this);
    enterButton->setObjectName(QStringLiteral("enterButton"));
    auto* back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("returnButton"));
    auto* note = new QLabel(QStringLiteral("注：选中某项后双击或按进入。"), this);
    note->setObjectName(QStringLiteral("noteLabel"));

    auto* side = new QVBoxLayout;
    side->addWidget(m_titlesOnly);
    side->addSpacing(12);
    side->addWidget(enterButton);
    side->addWidget(back);
    side->addStretch(1);
    side->addWidget(note);
    note->setWordWrap(true);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(side);
    // Asks for 360 by 480, fitted to the usable area of the window's screen.
    windowfit::size(*this, QSize(360, 480), windowfit::usableArea(m_context.platform.screen));

    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const QListWidgetItem* item = m_list->currentItem();
        // The checkbox is cleared only when the row that just became selected begins with "自定".
        if (item && item->isSelected() && item->text().startsWith(QStringLiteral("自定")))
            m_titlesOnly->setChecked(false);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &IndexSearchWindow::enter);
    connect(enterButton, &QPushButton::clicked, this, &IndexSearchWindow::enter);
    DefaultButton::install(this, enterButton);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
}

// Each row is a name, a dot and a letter. The string is split on single spaces, so a doubled space
// would add an empty row.
QStringList IndexSearchWindow::rows()
{
    return QStringLiteral(
               "IT业.a 安全.a 产品.c 成语.c 传记.c 党建.d 地理.d 典故.d 电话.d 电视.d 电影.d 法律.f 房产.f "
               "服务.f 歌曲.g 工业.g 购物.g 股票.g 规划.g 航天.h 环保.h 活动.h 计生.j 交运.j 教育.j "
               "金融.j 经济.j 军事.j 科技.k 历史.l 名人.m 名言.m 名著.m 明星.m 农业.n 企业.q 热点.r "
               "人才.r 三产.s 社会.s 社情.s 生活.s 生物.s 实事.s 数理.s 宋词.s 俗语.s 唐诗.t 体育.t "
               "天文.t 统计.t 统战.t 外交.w 网址.w 卫生.w 文化.w 文学.w 文字.w 戏剧.x 新闻.x 宣传.x "
               "伊妹.y 音乐.y 语录.y 语言.y 招商.z 哲学.z 政策.z 政治.z 宗教.z 自定.z 备01.b 备02.b "
               "备03.b 备04.b 备05.b")
        .split(QLatin1Char(' '));
}

void IndexSearchWindow::enter()
{
    const QListWidgetItem* item = m_list->currentItem();
    // A current item can be deselected, so both checks are needed before acting.
    if (!item || !item->isSelected())
        return;
    const QByteArray row = gb::encode(item->text());
    // The category key is the first four bytes of the GB-encoded row, which is its name. For
    // example, "IT业" is 1 + 1 + 2 bytes and "备01" is 2 + 1 + 1.
    const QByteArray key = gb::leftBytes(row, 4);
    // The custom row is matched on the whole row text, dot and letter included, not on the
    // four-byte key.
    if (row == gb::u8("自定.z"))
        m_context.navigator.open(WindowId::CustomChooser, m_context, this);
    else if (m_titlesOnly->isChecked())
        m_context.navigator.open(TitleListRequest{key, false}, m_context, this);
    else
        m_context.navigator.open(BrowserRequest{key, false}, m_context, this);
}
