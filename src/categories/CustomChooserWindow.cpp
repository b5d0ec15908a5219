/*
 * Lists the session's custom categories by display name. On OK or a double click, it opens the
 * category browser on the picked name and closes. Closing by any route releases the custom menu
 * held in the session's category state.
 */
#include "categories/CustomChooserWindow.h"

#include "app/CategoryCatalogModel.h"
#include "app/DefaultButton.h"
#include "app/SharedState.h"
#include "app/WindowFit.h"
#include "app/WindowRequests.h"
#include "library/GbText.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CustomChooserWindow::CustomChooserWindow(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context)
{
    setObjectName(QStringLiteral("customChooserWindow"));
    setWindowTitle(QStringLiteral("自定义分类"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("customList"));
    for (const CategoryCatalog::CustomCategory& category : context.categories.current().customCategories())
        m_list->addItem(gb::decode(CategoryCatalog::displayName(category.nameField)));
    // No row starts out current, so OK does nothing until the user picks one.
    m_list->setCurrentRow(-1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选择自定义分类目录："), this));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    windowfit::size(*this, QSize(260, 360), windowfit::usableArea(m_context.platform.screen));

    connect(ok, &QPushButton::clicked, this, &CustomChooserWindow::choose);
    DefaultButton::install(this, ok);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CustomChooserWindow::choose);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void CustomChooserWindow::choose()
{
    const QListWidgetItem* item = m_list->currentItem();
    // A current item that is not selected is ignored too, just like no item at all.
    if (!item || !item->isSelected())
        return;
    // The browser resolves the picked name to its code.
    m_context.navigator.open(BrowserRequest{gb::encode(item->text()), true}, m_context, this);
    close();
}

void CustomChooserWindow::closeEvent(QCloseEvent* event)
{
    // Runs on OK, on cancel and on the window frame alike, so the menu is released whichever way
    // the window closes.
    m_context.categories.releaseCustomMenu();
    QWidget::closeEvent(event);
}
