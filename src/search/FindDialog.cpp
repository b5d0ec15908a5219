/*
 * Builds the modeless find dialog: a labelled line edit, "确定" and "取消" buttons and a note, with
 * their texts taken from PageCommands. Only "确定" is connected, and it hands the typed text out
 * through accepted.
 */
#include "search/FindDialog.h"

#include "search/PageCommands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("findDialog"));
    setWindowTitle(PageCommands::findDialogTitle());
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(PageCommands::findDialogLabel(), this));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("findTextEdit"));
    layout->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    // As the default button, "确定" is pressed by Enter in the line edit.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    auto* note = new QLabel(PageCommands::findDialogNote(), this);
    note->setObjectName(QStringLiteral("noteLabel"));
    layout->addWidget(note);
    // The text is captured first and the dialog is closed before accepted is emitted, so receivers
    // see the dialog already hidden.
    connect(ok, &QPushButton::clicked, this, [this] {
        const QString text = m_text->text();
        close();
        Q_EMIT accepted(text);
    });
    // "取消" has no action of its own.
}
