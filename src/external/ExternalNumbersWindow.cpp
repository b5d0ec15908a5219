/*
 * Shows the external table model in an editable grid, with buttons that add a blank row, remove
 * the last row, or close the window. The model is opened on kp0004.edb in the program folder at
 * construction. A failed open is reported and the window still shows. Write failures from the
 * buttons and from cell edits all reach the same error prompt.
 */
#include "external/ExternalNumbersWindow.h"

#include "app/FontScale.h"
#include "app/SharedState.h"
#include "app/WidgetHelpers.h"
#include "app/WindowFit.h"
#include "library/InfoLibrary.h"
#include "platform/Platform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

ExternalNumbersWindow::ExternalNumbersWindow(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context)
{
    setObjectName(QStringLiteral("externalNumbersWindow"));
    setWindowTitle(QStringLiteral("外机库号及记事"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(34, 11, 39, 29);
    column->setSpacing(9);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(&m_model);
    // Arrows move between cells; Tab goes on to the buttons instead of cycling in the grid.
    m_grid->setTabKeyNavigation(false);
    // The pale note colour of the desktop's tooltips, with their text colour, so either scheme reads.
    QPalette notePaper = m_grid->palette();
    notePaper.setColor(QPalette::Base, notePaper.color(QPalette::ToolTipBase));
    notePaper.setColor(QPalette::Text, notePaper.color(QPalette::ToolTipText));
    m_grid->setPalette(notePaper);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(m_grid, 1);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(4);
    buttonRow->addStretch(1);
    auto* addButton = namedButton(QStringLiteral("加一项"), "addButton", this);
    auto* removeButton = namedButton(QStringLiteral("删未项"), "removeButton", this);
    auto* exitButton = namedButton(QStringLiteral("退出"), "exitButton", this);
    for (QPushButton* button : {addButton, removeButton, exitButton}) {
        fontscale::fixWidth(button, 52);
        button->setFixedHeight(fontscale::scaled(this, 26));
        buttonRow->addWidget(button);
    }
    buttonRow->addSpacing(5);
    column->addLayout(buttonRow);
    // Placed at 50,50 with a size of 860 by 552, fitted to the usable screen area; the size is not
    // fixed afterwards.
    windowfit::place(*this, QRect(50, 50, 860, 552), windowfit::usableArea(context.platform.screen));

    // Return stays with the grid, where it ends an edit; Esc leaves the window.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, exitButton,
            &QPushButton::click);

    connect(addButton, &QPushButton::clicked, this, &ExternalNumbersWindow::addRow);
    connect(removeButton, &QPushButton::clicked, this, &ExternalNumbersWindow::removeLastRow);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);

    // Cell edits the model could not write reach the same prompt as the buttons' failures.
    connect(&m_model, &ExternalTableModel::writeFailed, this, &ExternalNumbersWindow::reportWriteFailure);
    const QString path = InfoLibrary(context.state.programFolder).externalTablePath();
    // On failure open leaves the model with no rows, and the window still opens.
    if (!m_model.open(path))
        context.platform.prompt.error(QStringLiteral("外机库号表“kp0004.edb”无法打开：") +
                                      m_model.lastError());
    // Set after open, because the columns exist only once the model has read the table's fields.
    m_grid->setColumnWidth(0, 160);
}

void ExternalNumbersWindow::addRow()
{
    // The grid scrolls to the bottom only when a row was added, bringing the new blank row into
    // view.
    if (m_model.appendBlank())
        m_grid->scrollToBottom();
    else
        reportWriteFailure(m_model.lastError());
}

void ExternalNumbersWindow::removeLastRow()
{
    // lastError gives the lock's message when the lock was refused, else the file's own error.
    if (!m_model.removeLast())
        reportWriteFailure(m_model.lastError());
}

void ExternalNumbersWindow::reportWriteFailure(const QString& reason)
{
    m_context.platform.prompt.error(QStringLiteral("外机库号表“kp0004.edb”未能写入：") + reason);
}
