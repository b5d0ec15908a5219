#include "external/ExternalNumbersWindow.h"

#include "app/SharedState.h"
#include "library/InfoLibrary.h"
#include "platform/Platform.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

ExternalNumbersWindow::ExternalNumbersWindow(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context)
{
    setObjectName(QStringLiteral("externalNumbersWindow"));
    setWindowTitle(QStringLiteral("外机库号及记事"));
    setGeometry(50, 50, 860, 552);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setGeometry(34, 11, 787, 477);
    m_grid->setModel(&m_model);
    m_grid->setStyleSheet(QStringLiteral("QTableView { background-color: #FFFFE1; }"));
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto* addButton = new QPushButton(QStringLiteral("加一项"), this);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setGeometry(648, 497, 52, 26);
    auto* removeButton = new QPushButton(QStringLiteral("删未项"), this);
    removeButton->setObjectName(QStringLiteral("removeButton"));
    removeButton->setGeometry(704, 497, 52, 26);
    auto* exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName(QStringLiteral("exitButton"));
    exitButton->setGeometry(760, 497, 52, 26);

    connect(addButton, &QPushButton::clicked, this, &ExternalNumbersWindow::addRow);
    connect(removeButton, &QPushButton::clicked, this, &ExternalNumbersWindow::removeLastRow);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);

    connect(&m_model, &ExternalTableModel::writeFailed, this, &ExternalNumbersWindow::reportWriteFailure);
    const QString path = InfoLibrary(context.state.programFolder).externalTablePath();
    if (!m_model.open(path))
        context.platform.prompt.error(QStringLiteral("外机库号表“kp0004.edb”无法打开：") +
                                      m_model.lastError());
    m_grid->setColumnWidth(0, 160);
}

void ExternalNumbersWindow::addRow()
{
    if (m_model.appendBlank())
        m_grid->scrollToBottom();
    else
        reportWriteFailure(m_model.lastError());
}

void ExternalNumbersWindow::removeLastRow()
{
    if (!m_model.removeLast())
        reportWriteFailure(m_model.lastError());
}

void ExternalNumbersWindow::reportWriteFailure(const QString& reason)
{
    m_context.platform.prompt.error(QStringLiteral("外机库号表“kp0004.edb”未能写入：") + reason);
}
