#include "shell/MainLayout.h"

#include <QtTest>

class TstMainLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        // 1280 x 800 and 1920 x 1080 screens.
        QTest::newRow("1278x770") << 1278 << 770;
        QTest::newRow("1918x1050") << 1918 << 1050;
    }
    void figures()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        const MainLayout l = MainLayout::compute(w, h);
        QCOMPARE(l.window, QSize(w, h));
        QCOMPARE(l.picture, QRect(40, 50, w - 80, h - 140));
        QCOMPARE(l.background.size(), QSize(w + 30, h + 30));
        QCOMPARE(l.categoryList.top(), 30);
        QVERIFY(l.categoryList.bottom() < l.multiModeCheck.top());
        QCOMPARE(l.resultTabs.size(), QSize(w - 217, h - 126));
        QCOMPARE(l.widePage, QSize(w - 218, h - 146));
        QCOMPARE(l.narrowPage, QSize(w - 229, h - 146));
        for (const QRect& label : {l.yearLabel, l.regionLabel, l.yearsLabel})
            QCOMPARE(label.top(), h - 69);
        for (const QRect& box : {l.yearEdit, l.regionEdit, l.yearBrowseRadio, l.regionBrowseRadio,
                                 l.yearsCombo, l.quickSearchButton})
            QCOMPARE(box.top(), h - 71);
        QCOMPARE(l.searchButton.topLeft(), QPoint(w - 167, h - 71));
        QCOMPARE(l.clearButton.topLeft(), QPoint(w - 100, h - 71));
        QCOMPARE(l.closeButton.topLeft(), QPoint(w - 61, h - 71));
        QCOMPARE(l.keyword2Edit.left(), w - 146);
        QCOMPARE(l.keyword2Label.left(), w - 176);
        QCOMPARE(l.keyword1Edit.left(), w - 310);
        QCOMPARE(l.keyword1Label.left(), w - 410);
        QCOMPARE(l.progressBar.topLeft(), QPoint(13, h - 81));
        QCOMPARE(l.progressBar.width(), l.categoryList.width() + l.resultTabs.width() + 1);
        QCOMPARE(l.widenCheck.top(), h - 140);
        QCOMPARE(l.closeCross.topLeft(), QPoint(w - 24, 30));
        // The panel's pieces sit side by side without covering one another.
        QVERIFY(!l.categoryList.intersects(l.resultTabs));
        QVERIFY(!l.categoryList.intersects(l.multiModeCheck) && !l.categoryList.intersects(l.widenCheck));
        QVERIFY(!l.keyword1Edit.intersects(l.keyword2Label));
        QVERIFY(!l.searchButton.intersects(l.clearButton));
        QVERIFY(!l.clearButton.intersects(l.closeButton));
        QVERIFY(l.resultTabs.bottom() < l.progressBar.top());
    }
};

QTEST_MAIN(TstMainLayout)
#include "tst_mainlayout.moc"
