#include "shell/TextFileWindow.h"

#include "app/FontScale.h"
#include "app/WindowFit.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextFileWindow::TextFileWindow(Kind kind, const QString& programFolder, const QRect& usableArea,
                               QWidget* parent)
    : QDialog(parent), m_box(new QPlainTextEdit(this)), m_back(new QPushButton(QStringLiteral("返回"), this))
{
    const bool help = kind == Kind::Help;
    setObjectName(help ? QStringLiteral("helpWindow") : QStringLiteral("aboutWindow"));
    setWindowTitle(help ? QStringLiteral("操作说明") : QStringLiteral("关于本软件..."));
    m_box->setObjectName(QStringLiteral("textBox"));
    m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to 返回, so the keyboard alone can leave the text.
    m_box->setTabChangesFocus(true);
    m_back->setObjectName(QStringLiteral("backButton"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(help ? 28 : 30, 20, help ? 36 : 34, 10);
    column->setSpacing(8);
    column->addWidget(m_box, 1);
    // Below the box, flush with its right edge, so it covers neither the text nor the scroll bar.
    fontscale::fixWidth(m_back, 80);
    m_back->setFixedHeight(fontscale::scaled(this, 30));
    column->addWidget(m_back, 0, Qt::AlignRight);
    windowfit::place(*this, QRect(50, 50, 860, 552), usableArea);
    // Return (outside the text) and Esc both go back.
    m_back->setDefault(true);
    connect(m_back, &QPushButton::clicked, this, &QDialog::accept);

    const InfoLibrary library(programFolder);
    QFile file(help ? library.helpPath() : library.aboutPath());
    if (file.open(QIODevice::ReadOnly))
        m_box->setPlainText(gb::decode(gb::fromCrLf(file.readAll())));
}
