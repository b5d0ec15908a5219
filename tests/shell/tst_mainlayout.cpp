/*
 * Two pure geometry functions are checked here: MainLayout::windowGeometry sizes and places the
 * main window for a screen and its usable area, and windowfit::within keeps another window inside
 * the usable area. A live main window is then shown, and its controls' positions are compared with
 * fixed coordinates within a 4-pixel tolerance. The live check is skipped when the platform font
 * is scaled above the default.
 */
#include "app/FontScale.h"
#include "app/WindowFit.h"
#include "search/CategoryBox.h"
#include "shell/MainControls.h"
#include "shell/MainLayout.h"
#include "shell/MainWindow.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

class TstMainLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // W x H at the top left of the usable area, never over a panel.
    void windowGeometry_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        // With no usable area known, the window is the screen size less 2 pixels in width and 30
        // in height.
        QTest::newRow("1280x800, no panel") << QSize(1280, 800) << QRect() << QRect(0, 0, 1278, 770);
        // With a panel, the same 2 and 30 pixels are taken from the usable area instead: 1366x728
        // gives 1364x698.
        QTest::newRow("1366x768, 40 px panel below")
            << QSize(1366, 768) << QRect(0, 0, 1366, 728) << QRect(0, 0, 1364, 698);
        // With the panel above, the window starts at the top of the usable area, y 32.
        QTest::newRow("1920x1080, panel above")
            << QSize(1920, 1080) << QRect(0, 32, 1920, 1048) << QRect(0, 32, 1918, 1018);
    }
    void windowGeometry()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QCOMPARE(MainLayout::windowGeometry(screen, available), placed);
    }

    // The other windows keep their drawn place where it fits, move in from an edge or panel, and shrink
    // only when larger than the usable area.
    void windowWithinUsableArea_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("fits") << QRect(50, 50, 860, 552) << QRect(0, 0, 1366, 728) << QRect(50, 50, 860, 552);
        // The window's bottom at 750 passes the area's 728, so it moves up by 22 to y 28 and keeps
        // its size.
        QTest::newRow("over the panel below")
            << QRect(50, 50, 1000, 700) << QRect(0, 0, 1366, 728) << QRect(50, 28, 1000, 700);
        // The window's top at 10 lies under the panel, so it moves down to 32.
        QTest::newRow("under the panel above")
            << QRect(50, 10, 860, 552) << QRect(0, 32, 1920, 1048) << QRect(50, 32, 860, 552);
        // A window larger than the area in both directions is shrunk to the whole area.
        QTest::newRow("larger than the area")
            << QRect(50, 50, 1400, 800) << QRect(0, 0, 1366, 728) << QRect(0, 0, 1366, 728);
        // An empty usable area leaves the wanted rectangle unchanged.
        QTest::newRow("area unknown") << QRect(50, 50, 860, 552) << QRect() << QRect(50, 50, 860, 552);
    }
    void windowWithinUsableArea()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QCOMPARE(windowfit::within(wanted, available), placed);
    }

    // At the default font on 1280 x 800 the layouts put the controls where they have always been.
    void defaultFontKeepsTheDrawing()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        TestApp app(lib.folder());
        MainWindow window(app.context);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainControls& c = window.controls();
        // The coordinates below hold only for the default font, so a scaled font skips the check.
        if (fontscale::factor(c.categoryList()) > 1.0)
            QSKIP("the default font here is larger than 9 pt");
        const int w = 1278;
        const int bottom = window.centralWidget()->height();
        // Each position may differ by up to 4 pixels from the expected value.
        const auto near = [](int actual, int expected) { return qAbs(actual - expected) <= 4; };
        const auto at = [&](QWidget* widget, int x, int y, const char* what) {
            QVERIFY2(near(widget->x(), x) && near(widget->y(), y),
                     qPrintable(QStringLiteral("%1 at %2,%3, drawn at %4,%5")
                                    .arg(QLatin1String(what))
                                    .arg(widget->x())
                                    .arg(widget->y())
                                    .arg(x)
                                    .arg(y)));
        };
        QCOMPARE(window.size(), QSize(1278, 770));
        at(c.categoryList(), 13, 30, "category list");
        QCOMPARE(c.categoryList()->width(), CategoryBox::kListWidth);
        at(c.resultTabs(), 198, 30, "result pages");
        // The result tabs fill the width less 217 pixels, which leaves the 198-pixel left column
        // and the right margin.
        QVERIFY(near(c.resultTabs()->width(), w - 217));
        at(c.selectedCategoryEdit(), 128, 6, "category box");
        at(c.keyword1Edit(), w - 313, 6, "first keyword");
        at(c.keyword2Edit(), w - 149, 6, "second keyword");
        // The close button sits 23 pixels in from both the right edge and the bottom edge.
        QVERIFY(near(c.closeButton()->geometry().right() + 1, w - 23));
        QVERIFY(near(c.closeButton()->geometry().bottom() + 1, bottom - 23));
        QVERIFY(near(c.searchButton()->x(), w - 167));
        QVERIFY(near(c.yearEdit()->x(), 83));
        QVERIFY(near(c.regionEdit()->x(), 320));
        // Vertical order: the category list sits above the multi-mode check, and the result tabs
        // sit above the progress bar, which sits above the year box.
        QVERIFY(c.categoryList()->geometry().bottom() < c.multiModeCheck()->y());
        QVERIFY(c.resultTabs()->geometry().bottom() < c.progressBar()->y());
        QVERIFY(c.progressBar()->geometry().bottom() < c.yearEdit()->y());
    }
};

QTEST_MAIN(TstMainLayout)
#include "tst_mainlayout.moc"
