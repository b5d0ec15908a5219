/*
 * Builds the main window's client area. The backdrop holds the gradient picture with the big title
 * and the quick-record caption, and is handed to the search panel. A zero-margin layout makes the
 * panel fill the area. Colours are taken from the area's palette once, at construction.
 */
#include "shell/MainControls.h"

#include "app/Legibility.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns the widget it was given, so a control can be created and named in one expression.
template <typename T> T* named(T* widget, const char* objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

} // namespace

MainControls::MainControls(QWidget* area, SearchPanel& panel) : QObject(area), m_area(area), m_panel(panel)
{
    // Must come before styleFromPalette, which styles the labels this creates.
    createBackdrop();
    styleFromPalette();
    panel.setBackdrop(m_backdrop);
    auto* fill = new QVBoxLayout(area);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(&panel);
}

void MainControls::createBackdrop()
{
    m_backdrop = new QWidget(m_area);
    // No photograph comes with the program: a calm gradient of the desktop's accent colour stands in for it.
    m_picture = named(new QLabel(m_backdrop), "pictureLabel");
    m_bigTitle = named(new QLabel(QStringLiteral("集 萃 星 盒"), m_picture), "bigTitleLabel");
    m_bigTitle->setAttribute(Qt::WA_TranslucentBackground);
    m_bigTitle->setAlignment(Qt::AlignCenter);
    m_bigTitle->setFont(QFont(QStringLiteral("黑体"), 54, QFont::Bold));
    auto* onPicture = new QVBoxLayout(m_picture);
    onPicture->addWidget(m_bigTitle);

    m_quickRecord = named(new QLabel(QStringLiteral("快录暂停"), m_backdrop), "quickRecordLabel");
    m_quickRecord->setAttribute(Qt::WA_TranslucentBackground);
    m_quickRecord->setFont(QFont(QStringLiteral("华文彩云"), 12, QFont::Bold));

    auto* column = new QVBoxLayout(m_backdrop);
    column->setContentsMargins(27, 0, 17, 0);
    column->setSpacing(0);
    // The caption sits at the left above the picture, and stretch 1 gives the picture all
    // remaining height.
    column->addWidget(m_quickRecord, 0, Qt::AlignLeft);
    column->addWidget(m_picture, 1);

    // Parented to the area rather than the backdrop, and hidden at once.
    m_quickSearch = named(new QPushButton(QStringLiteral("启动快查"), m_area), "quickSearchButton");
    m_quickSearch->hide();
}

void MainControls::styleFromPalette()
{
    const QPalette palette = m_area->palette();
    // The picture: the accent colour, darkened until the big title in the accent's text colour stands out.
    const QColor title = palette.color(QPalette::HighlightedText);
    QColor light = palette.color(QPalette::Highlight).darker(130);
    // Each pass darkens by a further 125 until the title meets kTextContrast. Eight passes at
    // most, so a palette that never reaches the ratio still ends the loop.
    for (int i = 0; i < 8 && legibility::contrastRatio(title, light) < legibility::kTextContrast; ++i)
        light = light.darker(125);
    // The gradient runs from this darker colour at the top left to light at the bottom right.
    const QColor dark = light.darker(200);
    m_picture->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, "
                                            "stop:1 %2); border: 1px solid %3;")
                                 .arg(dark.name(), light.name(), palette.color(QPalette::Mid).name()));
    QPalette titlePalette = m_bigTitle->palette();
    titlePalette.setColor(QPalette::WindowText, title);
    m_bigTitle->setPalette(titlePalette);

    QPalette accent = m_quickRecord->palette();
    // legibility::readableAccent chooses the caption colour from the palette and this fixed base
    // colour.
    accent.setColor(QPalette::WindowText, legibility::readableAccent(palette, QColor(0xa0, 0x30, 0x1c)));
    m_quickRecord->setPalette(accent);
}
