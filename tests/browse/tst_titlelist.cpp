#include "CardFixture.h"
#include "browse/BrowseRegistration.h"
#include "search/SearchRegistration.h"
#include "browse/TitleListWindow.h"
#include "categories/CategoryRegistration.h"
#include "library/GbText.h"
#include "library/RecordStore.h"
#include "library/SharedState.h"
#include "support/Fakes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class TitleListTest final : public QObject
{
    Q_OBJECT

private:
    static QStringList rowsOf(TitleListWindow& window)
    {
        auto* tree = window.findChild<QTreeWidget*>("titleTree");
        QStringList rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows.append(tree->topLevelItem(i)->text(0));
        return rows;
    }

private Q_SLOTS:
    void listsOneYearOrEveryRememberedYear()
    {
        TempLibrary lib;
        TestApp app(lib.folder());
        fileCard(lib.folder(), g("体育.t"), g("足球"), g("2005"), g("北京"), g("甲"));
        fileCard(lib.folder(), g("体育.t"), g("古代蹴鞠"), g("近代"), g("临淄"), g("乙"));
        fileCard(lib.folder(), g("体育.t"), g("篮球"), g("2005"), g("上海"), g("丙"));
        fileCard(lib.folder(), g("政治.z"), g("别类"), g("2006"), g("北京"), g("丁"));
        {
            // 2005 remembered twice lists its titles twice; 2006 has no 体育 database.
            RecordFile history;
            QVERIFY(history.open(lib.library().historyPath()));
            history.append({"2005"});
        }
        app.state.currentCategoryKey = g("体育");
        TitleListWindow window(app.context, {});
        window.show();
        QVERIFY(window.findChild<QLineEdit*>("yearEdit")->text().isEmpty());
        const QStringList year2005 = {"  体育    足球", "  体育    篮球"};
        QCOMPARE(rowsOf(window), year2005 + QStringList({"  体育    古代蹴鞠"}) + year2005);

        window.findChild<QLineEdit*>("yearEdit")->setText(QStringLiteral("2005"));
        QCOMPARE(rowsOf(window), year2005);
        QTest::mouseClick(window.findChild<QPushButton*>("previousYearButton"), Qt::LeftButton);
        QVERIFY(rowsOf(window).isEmpty());
    }

    void exportsTheListAsLines_data()
    {
        QTest::addColumn<bool>("withCards");
        QTest::newRow("empty list") << false;
        QTest::newRow("full list") << true;
    }
    void exportsTheListAsLines()
    {
        QFETCH(bool, withCards);
        TempLibrary lib;
        TestApp app(lib.folder());
        if (withCards) {
            fileCard(lib.folder(), g("体育.t"), g("足球"), g("2008"), g("北京"), g("甲"));
            fileCard(lib.folder(), g("体育.t"), g("篮 球"), g("2008"), g("北京"), g("乙"));
        }
        app.state.currentCategoryKey = g("体育");
        TitleListWindow window(app.context, {});
        window.show();
        window.findChild<QLineEdit*>("yearEdit")->setText(QStringLiteral("2008"));
        const QString target = lib.path(QStringLiteral("导出/体育类标题00001"));
        QVERIFY(QDir().mkpath(lib.path(QStringLiteral("导出"))));
        app.prompt.fileAnswers.enqueue(target);
        QTest::mouseClick(window.findChild<QPushButton*>("saveButton"), Qt::LeftButton);

        QCOMPARE(app.prompt.lastText(), QStringLiteral("标题已保存到指定文件中。"));
        const QByteArray expected = withCards ? g("  体育    足球\r\n  体育    篮球\r\n") : QByteArray();
        QCOMPARE(TempLibrary::readFile(target + QStringLiteral(".txt")), expected);
    }

    void indexSearchOpensTheWindowOfTheRow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("titlesOnly");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("key");
        QTest::newRow("browser") << QStringLiteral("IT业.a") << false << QStringLiteral("browserWindow")
                                 << QStringLiteral("IT业");
        QTest::newRow("title list") << QStringLiteral("备01.b") << true << QStringLiteral("titleListWindow")
                                    << QStringLiteral("备01");
        QTest::newRow("custom, titles only")
            << QStringLiteral("自定.z") << true << QStringLiteral("customChooserWindow")
            << QStringLiteral("自定");
    }
    void indexSearchOpensTheWindowOfTheRow()
    {
        QFETCH(QString, row);
        QFETCH(bool, titlesOnly);
        QFETCH(QString, opened);
        QFETCH(QString, key);
        TempLibrary lib;
        TestApp app(lib.folder());
        registerBrowseWindows(app.navigator);
        registerSearchWindows(app.navigator);
        registerCategoryWindows(app.navigator);
        app.modal.handlers.enqueue([&](QWidget& window) {
            auto* list = window.findChild<QListWidget*>("categoryList");
            auto* check = window.findChild<QCheckBox*>("titlesOnlyCheck");
            QCOMPARE(list->count(), 76);
            // Nothing selected: "进入" does nothing.
            QTest::mouseClick(window.findChild<QPushButton*>("enterButton"), Qt::LeftButton);
            QCOMPARE(app.modal.opened.size(), 1);

            check->setChecked(true);
            QListWidgetItem* item = list->findItems(row, Qt::MatchExactly).value(0);
            QVERIFY(item);
            list->setCurrentItem(item);
            if (row.startsWith(QStringLiteral("自定")))
                QVERIFY(!check->isChecked());
            check->setChecked(titlesOnly);
            // An item view takes a double click only after the press that starts it.
            const QPoint centre = list->visualItemRect(item).center();
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
            QVERIFY(window.isVisible());
        });
        app.navigator.open(WindowId::IndexSearch, app.context);
        QCOMPARE(app.modal.opened, QStringList({"indexSearchWindow", opened}));
        QCOMPARE(app.state.currentCategoryKey, gb::encode(key));
    }
};

QTEST_MAIN(TitleListTest)
#include "tst_titlelist.moc"
