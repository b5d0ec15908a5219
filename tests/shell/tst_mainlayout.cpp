#include "shell/MainLayout.h"

#include <QtTest>

class TstMainLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // 1280 x 800 and 1920 x 1080 screens.
        QTest::newRow("1278x770") << 1278 << 770;
        QTest::newRow("1918x1050") << 1918 << 1050;
    }
    void figures()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        const MainLayout layout = MainLayout::compute(width, height);
        QCOMPARE(layout.window, QSize(width, height));
        QCOMPARE(layout.picture, QRect(40, 50, width - 80, height - 140));
        QCOMPARE(layout.background.size(), QSize(width + 30, height + 30));
        QCOMPARE(layout.categoryList.top(), 30);
        QVERIFY(layout.categoryList.bottom() < layout.multiModeCheck.top());
        QCOMPARE(layout.resultTabs.size(), QSize(width - 217, height - 126));
        QCOMPARE(layout.widePage, QSize(width - 218, height - 146));
        QCOMPARE(layout.narrowPage, QSize(width - 229, height - 146));
        for (const QRect& label : {layout.yearLabel, layout.regionLabel, layout.yearsLabel})
            QCOMPARE(label.top(), height - 69);
        for (const QRect& box : {layout.yearEdit, layout.regionEdit, layout.yearBrowseRadio,
                                 layout.regionBrowseRadio, layout.yearsCombo, layout.quickSearchButton})
            QCOMPARE(box.top(), height - 71);
        QCOMPARE(layout.searchButton.topLeft(), QPoint(width - 167, height - 71));
        QCOMPARE(layout.clearButton.topLeft(), QPoint(width - 100, height - 71));
        QCOMPARE(layout.closeButton.topLeft(), QPoint(width - 61, height - 71));
        QCOMPARE(layout.keyword2Edit.left(), width - 146);
        QCOMPARE(layout.keyword2Label.left(), width - 176);
        QCOMPARE(layout.keyword1Edit.left(), width - 310);
        QCOMPARE(layout.keyword1Label.left(), width - 410);
        QCOMPARE(layout.progressBar.topLeft(), QPoint(13, height - 81));
        QCOMPARE(layout.progressBar.width(), layout.categoryList.width() + layout.resultTabs.width() + 1);
        QCOMPARE(layout.widenCheck.top(), height - 140);
        QCOMPARE(layout.closeCross.topLeft(), QPoint(width - 24, 30));
        // The panel's pieces sit side by side without covering one another.
        QVERIFY(!layout.categoryList.intersects(layout.resultTabs));
        QVERIFY(!layout.categoryList.intersects(layout.multiModeCheck) &&
                !layout.categoryList.intersects(layout.widenCheck));
        QVERIFY(!layout.keyword1Edit.intersects(layout.keyword2Label));
        QVERIFY(!layout.searchButton.intersects(layout.clearButton));
        QVERIFY(!layout.clearButton.intersects(layout.closeButton));
        QVERIFY(layout.resultTabs.bottom() < layout.progressBar.top());
    }
};

QTEST_MAIN(TstMainLayout)
#include "tst_mainlayout.moc"
