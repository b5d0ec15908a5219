#include "shell/TextFileWindow.h"

#include "library/GbText.h"
#include "library/InfoLibrary.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

TextFileWindow::TextFileWindow(Kind kind, const QString& programFolder, QWidget* parent)
    : QDialog(parent), m_box(new QPlainTextEdit(this)), m_back(new QPushButton(QStringLiteral("返回"), this))
{
    const bool help = kind == Kind::Help;
    setObjectName(help ? QStringLiteral("helpWindow") : QStringLiteral("aboutWindow"));
    setWindowTitle(help ? QStringLiteral("操作说明") : QStringLiteral("关于本软件..."));
    setGeometry(50, 50, 860, 552);
    m_box->setObjectName(QStringLiteral("textBox"));
    m_box->setGeometry(help ? 28 : 30, 20, 796, 484);
    m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; }"));
    m_back->setObjectName(QStringLiteral("backButton"));
    // Below the box, flush with its right edge, so it covers neither the text nor the scroll bar.
    const QRect box = m_box->geometry();
    m_back->resize(80, 30);
    m_back->move(box.right() + 1 - m_back->width(), box.bottom() + 9);
    connect(m_back, &QPushButton::clicked, this, &QDialog::accept);

    const InfoLibrary library(programFolder);
    QFile file(help ? library.helpPath() : library.aboutPath());
    if (file.open(QIODevice::ReadOnly))
        m_box->setPlainText(gb::decode(gb::fromCrLf(file.readAll())));
}
