/*
 * Shows three lists (the built-in categories, the names stored earlier in the custom table, and
 * the entries added in this session), plus a name box and buttons that call the table's add,
 * rename and remove. Each change is reported to the user through showMessages. When it succeeds,
 * it is mirrored in the added list and told to the session's category catalogue. Rename and delete
 * act only on the added list, so earlier entries cannot be changed here. Closing runs assignCodes
 * once, which makes the session's new entries permanent.
 */
#include "categories/CustomManagerWindow.h"

#include "app/CategoryCatalogModel.h"
#include "app/DefaultButton.h"
#include "app/SharedState.h"
#include "app/WidgetHelpers.h"
#include "app/WindowFit.h"
#include "library/CategoryCatalog.h"
#include "library/GbText.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CustomManagerWindow::CustomManagerWindow(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context), m_table(InfoLibrary(context.state.programFolder))
{
    setObjectName(QStringLiteral("customManagerWindow"));
    setWindowTitle(QStringLiteral("自定义分类目录添加、更名、删除"));

    auto* builtIn = new QListWidget(this);
    builtIn->setObjectName(QStringLiteral("builtInList"));
    for (const QByteArray& entry : CategoryCatalog::builtInEntries())
        builtIn->addItem(gb::decode(entry));

    auto* earlier = new QListWidget(this);
    earlier->setObjectName(QStringLiteral("earlierList"));
    // Stored fields are shown as they are, so coded entries appear with their code after the name.
    for (const QByteArray& stored : m_table.storedNames())
        earlier->addItem(gb::decode(stored));
    auto* count = new QLabel(QString::number(m_table.count()), this);
    count->setObjectName(QStringLiteral("countLabel"));
    // Room for the largest count (70), so the row does not shift as categories are added.
    count->setMinimumWidth(count->fontMetrics().horizontalAdvance(QStringLiteral("70")) + 8);
    count->setAlignment(Qt::AlignCenter);

    // The name box sits above the list of names added: made first, it comes first on Tab.
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    m_name->setPlaceholderText(QStringLiteral("输入添加或更改名称"));
    // The name box takes at most 4 bytes of library text.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QByteArray bytes = gb::encode(text);
        if (bytes.size() > 4)
            m_name->setText(gb::decode(gb::leftBytes(bytes, 4)));
    });
    m_added = new QListWidget(this);
    m_added->setObjectName(QStringLiteral("addedList"));

    auto* add = namedButton(QStringLiteral("添加"), "addButton", this);
    auto* rename = namedButton(QStringLiteral("更名"), "renameButton", this);
    auto* remove = namedButton(QStringLiteral("删除"), "deleteButton", this);
    auto* cancel = namedButton(QStringLiteral("取消"), "cancelButton", this);
    auto* exit = namedButton(QStringLiteral("退出"), "exitButton", this);
    auto* note = new QLabel(QStringLiteral("   注： 本程序设定自定义分类目录最多只允许添加 70 "
                                           "个，请珍惜有限资源。添加新目录后，在退出本窗口前可"
                                           "对新添加的目录作更名或删除操作。一旦退出本窗，新目录就进入可录入"
                                           "信息状态，不可再作更名和删除，请在"
                                           "起名和新建目录时先慎重考虑好。"),
                            this);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setWordWrap(true);

    auto* builtInColumn = new QVBoxLayout;
    builtInColumn->addWidget(new QLabel(QStringLiteral("系统自有分类目录 ↓"), this));
    builtInColumn->addWidget(builtIn, 1);

    auto* earlierColumn = new QVBoxLayout;
    earlierColumn->addWidget(earlier, 1);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("以前添加过： "), this));
    countRow->addWidget(count);
    countRow->addWidget(new QLabel(QStringLiteral("项 ↑"), this));
    countRow->addStretch(1);
    earlierColumn->addLayout(countRow);

    auto* addedColumn = new QVBoxLayout;
    addedColumn->addWidget(m_name);
    addedColumn->addWidget(new QLabel(QStringLiteral("本次新添加进的目录："), this));
    addedColumn->addWidget(m_added, 1);
    addedColumn->addWidget(new QLabel(QStringLiteral("更改、删除须先选中 ↑"), this));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {add, rename, remove, cancel, exit})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(builtInColumn, 1);
    columns->addLayout(earlierColumn, 1);
    columns->addLayout(addedColumn, 1);
    columns->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(note);
    windowfit::size(*this, QSize(640, 440), windowfit::usableArea(m_context.platform.screen));

    connect(add, &QPushButton::clicked, this, &CustomManagerWindow::addCategory);
    DefaultButton::install(this, add);
    connect(rename, &QPushButton::clicked, this, &CustomManagerWindow::renameCategory);
    connect(remove, &QPushButton::clicked, this, &CustomManagerWindow::deleteCategory);
    // Cancel only empties the name box; nothing already added is undone.
    connect(cancel, &QPushButton::clicked, m_name, &QLineEdit::clear);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    m_name->setFocus();
}

void CustomManagerWindow::showMessages(const CustomCategoryTable::Change& change)
{
    // A table that could not be written is an error; a name the checks refuse is a hint.
    if (change.outcome.failed()) {
        m_context.platform.prompt.error(change.outcome.message);
        return;
    }
    // On a refusal, each message gets its own information box, the first refusal first.
    for (const QString& message : change.messages())
        m_context.platform.prompt.information(message);
}

QByteArray CustomManagerWindow::selectedEntry() const
{
    const QListWidgetItem* item = m_added->currentItem();
    // An empty result stands for no selection, which both rename and remove refuse with a message.
    return item && item->isSelected() ? gb::encode(item->text()) : QByteArray();
}

void CustomManagerWindow::addCategory()
{
    const CustomCategoryTable::Change change = m_table.add(gb::encode(m_name->text()));
    showMessages(change);
    // A refused name stays in the box so it can be corrected.
    if (!change.outcome.ok())
        return;
    m_added->addItem(gb::decode(change.entry));
    m_context.categories.noteAdded(change.entry);
    m_name->clear();
}

void CustomManagerWindow::renameCategory()
{
    const QByteArray selected = selectedEntry();
    const CustomCategoryTable::Change change = m_table.rename(selected, gb::encode(m_name->text()));
    showMessages(change);
    if (change.outcome.ok()) {
        // An ok outcome means the selection was not empty, so a current item exists here.
        m_added->currentItem()->setText(gb::decode(change.entry));
        m_context.categories.noteRenamed(selected, change.entry);
    }
    // The box is cleared whatever the outcome, unlike after adding.
    m_name->clear();
}

void CustomManagerWindow::deleteCategory()
{
    const QByteArray selected = selectedEntry();
    // With nothing selected, remove is called only for its refusal message, and the confirmation
    // is skipped.
    if (selected.isEmpty()) {
        showMessages(m_table.remove(selected));
        return;
    }
    if (!m_context.platform.prompt.confirm(QStringLiteral("提示"),
                                           QStringLiteral("选中的自定义分类目录将删除，请确认是否删除?")))
        return;
    const CustomCategoryTable::Change change = m_table.remove(selected);
    showMessages(change);
    if (!change.outcome.ok())
        return;
    delete m_added->currentItem();
    // Leaves no current or selected row, so the next rename or delete needs a fresh pick rather
    // than acting on the row that moved into place.
    m_added->setCurrentRow(-1);
    m_added->clearSelection();
    m_context.categories.noteRemoved(selected);
}

void CustomManagerWindow::closeEvent(QCloseEvent* event)
{
    // New categories become permanent only now: they get their codes and card folders.
    if (!m_closed) {
        m_closed = true;
        const CustomCategoryTable::Codes codes = m_table.assignCodes();
        // The catalogue is told on failure as well, so it follows whatever the table now holds.
        m_context.categories.noteRewritten();
        if (!codes.outcome.ok())
            m_context.platform.prompt.error(codes.outcome.message);
    }
    QWidget::closeEvent(event);
}
