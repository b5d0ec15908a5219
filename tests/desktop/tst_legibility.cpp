// The main window in quick search with results, the entry window, the browser and the smaller windows
// (confirmation, history tidy, external numbers, help, capture board, splash, index search, custom
// categories, title list, backup, relocation and the copy windows), at the default font on
// 1280x800 and at a 12 pt font with a dark palette on 1366x768 with a 40 px panel: every caption's text
// fits its control, every control lies inside its window and the window inside the usable area, and
// every caption reads at 4.5:1 (3:1 for large text) against what is drawn behind it. JCXH_SHOTS=DIR
// also writes each window as a PNG, to be looked at.
#include "app/Legibility.h"
#include "backup/BackupWindow.h"
#include "backup/RelocationWindow.h"
#include "browse/BrowserWindow.h"
#include "browse/TitleListWindow.h"
#include "capture/CaptureBoardWindow.h"
#include "categories/CustomChooserWindow.h"
#include "categories/CustomManagerWindow.h"
#include "copies/CopyExportWindow.h"
#include "copies/CopyImportWindow.h"
#include "copies/CopyManagerWindow.h"
#include "entry/ConfirmationWindow.h"
#include "entry/EntryWindow.h"
#include "entry/TidyWindow.h"
#include "external/ExternalNumbersWindow.h"
#include "library/GbText.h"
#include "search/IndexSearchWindow.h"
#include "shell/FontSetup.h"
#include "shell/MainControls.h"
#include "shell/MainWindow.h"
#include "shell/MenuMap.h"
#include "shell/SplashWindow.h"
#include "shell/TextFileWindow.h"
#include "support/CardFixture.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One row of the window test: the font size, the palette and the screen the fake screen reports. A
// default `available` is an invalid QRect, which the test reads as the whole screen being usable.
struct Scheme
{
    int pointSize = 0; // 0: the default font
    // When set, SchemeScope swaps in darkPalette() for the row.
    bool dark = false;
    QSize screen{1280, 800};
    // The panel rows use (0, 0, 1366, 728), which leaves 768 - 728 = 40 px at the bottom of the
    // screen outside the usable area.
    QRect available;
};

// Needed so that QTest::addColumn<Scheme> and QFETCH can carry a Scheme as a data column.
Q_DECLARE_METATYPE(Scheme)

namespace {

// Builds a palette from a new QPalette, so any role not set here keeps its default. The window is
// dark grey, the base is darker, and the text is near white.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Mid, QColor(0x50, 0x50, 0x50));
    // Disabled text in all three text roles gets the same grey that contrastRatio() passes to
    // nearestReadable() against this window colour.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x6e, 0x6e, 0x6e));
    return p;
}

// Applies a scheme to the application for the life of the object.
class SchemeScope
{
public:
    // The application's font and palette are captured before anything changes, so the destructor
    // can put them back.
    explicit SchemeScope(const Scheme& scheme)
        : m_font(QApplication::font()), m_palette(QApplication::palette())
    {
        // A point size of 0 leaves the font alone; otherwise only the size changes and the family
        // is kept.
        if (scheme.pointSize > 0) {
            QFont font = m_font;
            font.setPointSize(scheme.pointSize);
            QApplication::setFont(font);
        }
        if (scheme.dark)
            QApplication::setPalette(darkPalette());
    }
    // Callers declare the scope before their windows, so it is destroyed last. The saved font and
    // palette return only after every window of the row is gone, and the next row starts clean.
    ~SchemeScope()
    {
        QApplication::setFont(m_font);
        QApplication::setPalette(m_palette);
    }

private:
    QFont m_font;
    QPalette m_palette;
};

// Counts as large at 18 pt, or at 14 pt when bold. A font sized in pixels reports a point size of
// -1, so it never counts as large.
bool isLargeText(const QFont& font)
{
    return font.pointSizeF() >= 18 || (font.bold() && font.pointSizeF() >= 14);
}

// The contrast of widget's text against the pixels drawn on the edge of its rectangle (where no text is),
// at the tenth percentile, so that a stray pixel of a neighbour does not decide.
double drawnContrast(const QImage& shot, const QWidget& window, const QWidget& widget)
{
    // The widget's rectangle in window coordinates, the same coordinates as the window's grab.
    const QRect r(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    // A disabled widget is measured with its disabled text colour, not the active one.
    const QPalette::ColorGroup group = widget.isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor text = widget.palette().color(group, widget.foregroundRole());
    QList<double> ratios;
    // Samples every second pixel along the rows one pixel inside the top and bottom edges.
    // Example: a 40x20 widget at (10, 5) has r.right() 49, so x runs 11, 13 … 47, giving 19
    // columns on 2 rows, 38 samples.
    for (int x = r.left() + 1; x < r.right(); x += 2) {
        for (const int y : {r.top() + 1, r.bottom() - 1})
            ratios.append(legibility::contrastRatio(text, shot.pixelColor(x, y)));
    }
    // The column one pixel inside the right edge adds more samples; the left edge is not sampled.
    // For the 40x20 example, y runs 6, 8 … 22, which adds 9 samples at x = 48, for 47 in all.
    for (int y = r.top() + 1; y < r.bottom(); y += 2)
        ratios.append(legibility::contrastRatio(text, shot.pixelColor(r.right() - 1, y)));
    std::sort(ratios.begin(), ratios.end());
    // With 47 samples, index 47 / 10 = 4 picks the fifth lowest. If nothing was sampled, 0 is
    // returned, which is below either threshold, so the caption is reported.
    return ratios.isEmpty() ? 0 : ratios.at(ratios.size() / 10);
}

// Whether the caption of a label or button fits the room the control gives it.
QString clipped(const QWidget& widget)
{
    // Returns an empty string when the caption fits; otherwise a "width × height for needed"
    // message to add to the failure text.
    const QFontMetrics metrics = widget.fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        // Word-wrapped labels are skipped because their text is not laid out on one line, so a
        // one-line width means nothing for them.
        if (label->text().isEmpty() || label->wordWrap())
            return {};
        // The whole text must fit on one line inside the contents rectangle, which excludes the
        // frame and margins.
        const int needed = metrics.horizontalAdvance(label->text());
        if (label->contentsRect().width() < needed || label->contentsRect().height() < metrics.height())
            return QStringLiteral("%1 × %2 for %3 × %4")
                .arg(label->contentsRect().width())
                .arg(label->contentsRect().height())
                .arg(needed)
                .arg(metrics.height());
        return {};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        // Buttons are measured on their whole size. They need 6 px beyond the text's advance, and
        // 2 px beyond the font's line height.
        const int needed = metrics.horizontalAdvance(button->text()) + 6;
        if (button->width() < needed || button->height() < metrics.height() + 2)
            return QStringLiteral("%1 × %2 for %3").arg(button->width()).arg(button->height()).arg(needed);
        return {};
    }
    // Check boxes and radio buttons must be as wide as their size hint, which includes the
    // indicator. Their height is held only to the font's line height.
    if (qobject_cast<const QCheckBox*>(&widget) || qobject_cast<const QRadioButton*>(&widget)) {
        const QSize needed = widget.sizeHint();
        if (widget.width() < needed.width() || widget.height() < metrics.height())
            return QStringLiteral("%1 × %2 for %3 × %4")
                .arg(widget.width())
                .arg(widget.height())
                .arg(needed.width())
                .arg(metrics.height());
    }
    // Any other kind of widget is never reported as clipped.
    return {};
}

// Every check on one shown window; failures name the control.
QStringList problemsOf(QWidget& window, const QRect& available, const QString& shotName)
{
    QStringList problems;
    // An invalid area skips this check; the splash test passes {} for that reason.
    if (available.isValid() && !available.contains(window.geometry()))
        problems << QStringLiteral("window %1 outside the usable area %2")
                        .arg(QDebug::toString(window.geometry()), QDebug::toString(available));
    // The window is grabbed once; the same image serves every contrast check and the optional PNG.
    const QImage shot = window.grab().toImage();
    if (const QByteArray dir = qgetenv("JCXH_SHOTS"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        shot.save(QString::fromLocal8Bit(dir) + '/' + shotName + QStringLiteral(".png"));
    }
    const QList<QWidget*> children = window.findChildren<QWidget*>();
    for (QWidget* widget : children) {
        // Only visible, named controls are checked, so each failure can name its control. Names
        // starting with qt_ are skipped, so the inner widgets Qt adds are left out.
        if (!widget->isVisibleTo(&window) || widget->objectName().isEmpty() ||
            widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString name = widget->objectName();
        const QRect inWindow(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (!window.rect().contains(inWindow))
            problems << QStringLiteral("%1 %2 outside the window").arg(name, QDebug::toString(inWindow));
        if (const QString why = clipped(*widget); !why.isEmpty())
            problems << QStringLiteral("%1 clipped: %2").arg(name, why);
        // Contrast is measured only on labels, check boxes and radio buttons. Push buttons are
        // checked for clipping and placement only.
        const bool caption = qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget) ||
                             qobject_cast<QRadioButton*>(widget);
        // A widget without a text property yields an empty string here, so it is not measured.
        const bool hasText = !widget->property("text").toString().isEmpty();
        // A caption that something else covers (the picture's title under the pages) is not read.
        const bool uncovered = widget->visibleRegion() == QRegion(widget->rect());
        if (caption && hasText && uncovered) {
            // The threshold is chosen per caption from its own font, so a large caption is held to
            // the lower large-text ratio.
            const double needed =
                isLargeText(widget->font()) ? legibility::kLargeTextContrast : legibility::kTextContrast;
            const double contrast = drawnContrast(shot, window, *widget);
            if (contrast < needed)
                problems << QStringLiteral("%1 contrast %2 below %3")
                                .arg(name)
                                .arg(contrast, 0, 'f', 2)
                                .arg(needed);
        }
    }
    return problems;
}

} // namespace

class TstLegibility final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FontSetup::install(); }

    // The contrastRatio() test checks the ends of the scale (21 and 1). It also checks that
    // nearestReadable() lifts the dark palette's disabled grey to at least 4.5:1 on that palette's
    // window colour.
    void contrastRatio()
    {
        QCOMPARE(legibility::contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(legibility::contrastRatio(Qt::white, Qt::white), 1.0);
        // The case: white text on the old light background.
        QVERIFY(legibility::contrastRatio(Qt::white, QColor(0xdf, 0xe6, 0xee)) < 1.3);
        const QColor grey = legibility::nearestReadable(QColor(0x6e, 0x6e, 0x6e), QColor(0xee, 0xee, 0xee),
                                                        QColor(0x2b, 0x2b, 0x2b), 4.5);
        QVERIFY(legibility::contrastRatio(grey, QColor(0x2b, 0x2b, 0x2b)) >= 4.5);
        QVERIFY(grey.lightness() < 0xee); // still greyer than the normal text
    }

    // Three rows. The two 12 pt rows differ only in the palette, so a failure can be put down to
    // the dark colours or to the size.
    void windowsReadAndFit_data()
    {
        QTest::addColumn<Scheme>("scheme");
        QTest::newRow("default font, 1280x800") << Scheme{};
        QTest::newRow("12 pt, dark, 1366x768 with a panel")
            << Scheme{12, true, QSize(1366, 768), QRect(0, 0, 1366, 728)};
        QTest::newRow("12 pt, light, 1366x768 with a panel")
            << Scheme{12, false, QSize(1366, 768), QRect(0, 0, 1366, 728)};
    }
    void windowsReadAndFit()
    {
        QFETCH(Scheme, scheme);
        const SchemeScope applied(scheme);
        // The row's tag, with every run of characters outside a-z and 0-9 turned into one '-'. For
        // example, "default font, 1280x800" becomes "default-font-1280x800", which prefixes each
        // shot's name.
        const QString tag =
            QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z0-9]+"), "-");
        TempLibrary lib;
        QVERIFY(lib.isValid());
        // Three cards in the same category, year and place, so the quick search below has results
        // to show.
        for (const char* title : {"北京奥运会开幕", "神舟七号发射成功", "全球金融危机"})
            QVERIFY(fileCard(lib.folder(), gb::u8("政治.z"), gb::u8(title), gb::u8("2008"), gb::u8("北京"),
                             gb::u8(title) + gb::u8("。\r\n北京新闻：这是一张信息卡片的内容。"))
                        .ok());
        TestApp app(lib.folder());
        // The fake screen reports the row's size and area to the windows that place themselves.
        app.screen.screenSize = scheme.screen;
        app.screen.availableArea = scheme.available;
        const QRect usable =
            scheme.available.isValid() ? scheme.available : QRect(QPoint(0, 0), scheme.screen);

        // Problems from every window are gathered and verified once at the end, so one run reports
        // all of them rather than stopping at the first.
        QStringList problems;
        {
            MainWindow window(app.context);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The main window is checked twice: here while idle, and again after a search fills
            // its result page.
            problems << problemsOf(window, usable, tag + QStringLiteral("-main-idle"));
            window.action(MenuMap::QuickSearchStart)->trigger();
            MainControls& controls = window.controls();
            clickRow(controls.categoryList(), 0);
            controls.keyword1Edit()->setText(QStringLiteral("北京"));
            controls.yearEdit()->setText(QStringLiteral("2008"));
            controls.searchButton()->click();
            // Waits until the results are on the page, so the second check sees them.
            QTRY_VERIFY(controls.resultPage(1)->toPlainText().contains(QStringLiteral("神舟七号")));
            problems << problemsOf(window, usable, tag + QStringLiteral("-main"));
        }
        {
            // The entry window is given a parent that is never shown.
            QWidget hiddenMain;
            EntryWindow window(app.context, &hiddenMain);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The size is reported on its own, because after the move below, containment alone
            // would not say that the window is too large.
            if (window.width() > usable.width() || window.height() > usable.height())
                problems << QStringLiteral("entry window %1 larger than the usable area")
                                .arg(QDebug::toString(window.size()));
            // Moved to the usable corner so that the containment check tests only the window's
            // size.
            window.move(usable.topLeft());
            problems << problemsOf(window, usable, tag + QStringLiteral("-entry"));
        }
        {
            BrowserWindow window(app.context, BrowserRequest{gb::u8("政治"), false});
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.move(usable.topLeft());
            // The year is set after showing, so the check sees the window with a value in place.
            child<QLineEdit>(window, "yearEdit")->setText(QStringLiteral("2008"));
            problems << problemsOf(window, usable, tag + QStringLiteral("-browser"));
        }
        // The smaller windows: those the program places itself must lie in the usable area as they open;
        // those the window manager places are put at its corner, which they must fit.
        const auto check = [&](QWidget& window, const char* name, bool placedByWindowManager) {
            window.show();
            // A window that never appears is recorded as a problem, and the remaining windows are
            // still checked.
            if (!QTest::qWaitForWindowExposed(&window)) {
                problems << QStringLiteral("%1 not shown").arg(QLatin1String(name));
                return;
            }
            // Windows the window manager places have no position of their own to test, so they are
            // put at the usable corner.
            if (placedByWindowManager)
                window.move(usable.topLeft());
            problems << problemsOf(window, usable, tag + '-' + QLatin1String(name));
        };
        {
            // The widest values the boxes allow, so a clipped label shows.
            const PendingCard card{gb::encode(QStringLiteral("内容")), QByteArrayLiteral("2024"),
                                   gb::encode(QString(28, QChar(0x9898))),
                                   gb::encode(QStringLiteral("五个字地区")),
                                   gb::encode(QStringLiteral("自然科学"))};
            // The confirmation window is given the usable area directly rather than through the
            // app's fake screen.
            ConfirmationWindow window(card, usable);
            check(window, "confirmation", true);
        }
        {
            TidyWindow window(app.context);
            check(window, "tidy", true);
        }
        {
            ExternalNumbersWindow window(app.context);
            check(window, "external", false);
        }
        {
            TextFileWindow window(TextFileWindow::Kind::Help, lib.folder(), usable);
            check(window, "help", false);
        }
        {
            CaptureBoardWindow window(app.context);
            check(window, "capture", false);
        }
        // The windows the window manager places, each sized to its layout within the usable area.
        const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> placedByManager{
            {"index-search", [&] { return std::make_unique<IndexSearchWindow>(app.context); }},
            {"custom-manager", [&] { return std::make_unique<CustomManagerWindow>(app.context); }},
            {"custom-chooser", [&] { return std::make_unique<CustomChooserWindow>(app.context); }},
            {"title-list",
             [&] {
                 return std::make_unique<TitleListWindow>(app.context,
                                                          TitleListRequest{gb::u8("政治"), false});
             }},
            {"backup",
             [&] { return std::make_unique<BackupWindow>(app.context, BackupRequest{BackupMode::Backup}); }},
            {"restore",
             [&] { return std::make_unique<BackupWindow>(app.context, BackupRequest{BackupMode::Restore}); }},
            {"relocation", [&] { return std::make_unique<RelocationWindow>(app.context); }},
            {"copy-manager", [&] { return std::make_unique<CopyManagerWindow>(app.context); }},
            {"copy-import", [&] { return std::make_unique<CopyImportWindow>(app.context); }},
            {"copy-export", [&] { return std::make_unique<CopyExportWindow>(app.context); }},
        };
        // Each window is built, checked and destroyed within one pass, before the next one is
        // made.
        for (const auto& [name, make] : placedByManager) {
            const std::unique_ptr<QWidget> window = make();
            check(*window, name, true);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // The splash keeps its own colours in every scheme; its captions fit and read on its picture.
    void splashReadsAndFits_data() { windowsReadAndFit_data(); }
    // The splash window is checked against no usable area, so only fit and contrast count. The
    // row's scheme is still applied, so the splash must read in the dark palette too.
    void splashReadsAndFits()
    {
        QFETCH(Scheme, scheme);
        const SchemeScope applied(scheme);
        SplashWindow splash(60000);
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        const QString tag =
            QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z0-9]+"), "-");
        const QStringList problems = problemsOf(splash, {}, tag + QStringLiteral("-splash"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QTEST_MAIN(TstLegibility)
#include "tst_legibility.moc"
