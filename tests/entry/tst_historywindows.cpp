/*
 * Drives the entry window's overlay of remembered years and regions, and the tidy window, over a
 * history file written beforehand through seedHistory. Each test checks what the list shows, which
 * controls the overlay hides or disables, and what the store keeps after deletions. The overlay is
 * expected to show each value once, while the tidy window is expected to show the records as
 * stored. Deletions are checked in the window and again by reading the file through HistoryLists.
 */
#include "EntryFixture.h"
#include "entry/EntryWindow.h"
#include "entry/TidyWindow.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/RecordStore.h"

#include <QApplication>
#include <QRadioButton>

namespace {

// kp0002 records as given: {year, region}.
void seedHistory(const TempLibrary& lib, const QList<QPair<const char*, const char*>>& records)
{
    RecordFile file;
    // QVERIFY in this helper returns only from the helper when it fails, though the failure still
    // counts for the calling test. Each append must return nonzero, and each record carries a year
    // or a region with the other left empty.
    QVERIFY(file.open(lib.library().historyPath()));
    for (const auto& [year, region] : records)
        QVERIFY(file.append({gb::u8(year), gb::u8(region)}) != 0);
}

} // namespace

// The remembered years and regions: the entry windows' overlay and "年份地区整理".
class TestHistoryWindows final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The seeds hold a repeated "2008", an all-empty record and " 北 京" with spaces. The expected
    // lists show each value once, with no empty entry and no separate line for the spaced form, so
    // that form counts as the same region as 北京.
    void overlayListsEachValueOnce()
    {
        EntryFixture fixture;
        seedHistory(
            fixture.lib,
            {{"2008", ""}, {"", "北京"}, {"2008", ""}, {"", " 北 京"}, {"近代", ""}, {"", ""}, {"", "上海"}});
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        auto* yearRadio = child<QRadioButton>(window, "yearBrowseRadio");
        auto* regionRadio = child<QRadioButton>(window, "regionBrowseRadio");

        // While the year list is open, the category list and content box are hidden and save and
        // exit are disabled.
        yearRadio->click();
        QCOMPARE(itemTexts(child<QListWidget>(window, "historyList")), (QStringList{"2008", "近代"}));
        QCOMPARE(textOf(window, "historyHeaderLabel"),
                 QStringLiteral("     年限和年份列表（点击选中可自动输入）："));
        QVERIFY(child<QWidget>(window, "categoryList")->isHidden());
        QVERIFY(child<QWidget>(window, "contentEdit")->isHidden());
        QVERIFY(!child<QWidget>(window, "saveButton")->isEnabled());
        QVERIFY(!child<QWidget>(window, "exitButton")->isEnabled());

        // The two browse radios exclude each other: checking regions clears years.
        regionRadio->click();
        QVERIFY(!yearRadio->isChecked());
        QCOMPARE(itemTexts(child<QListWidget>(window, "historyList")), (QStringList{"北京", "上海"}));
        QCOMPARE(textOf(window, "historyHeaderLabel"),
                 QStringLiteral("     地区和范围列表（点击选中可自动输入）："));
        // Picking a value fills the region box and closes the list, bringing back the category
        // list and save, while the region radio stays checked.
        clickEntry(window, "上海", "historyList");
        QCOMPARE(textOf(window, "regionEdit"), QStringLiteral("上海"));
        QVERIFY(child<QWidget>(window, "historyList")->isHidden());
        QVERIFY(!child<QWidget>(window, "categoryList")->isHidden());
        QVERIFY(child<QWidget>(window, "saveButton")->isEnabled());
        QVERIFY(regionRadio->isChecked());

        // "返回" changes neither box; the checked radio opens the list again.
        yearRadio->click();
        clickEntry(window, "近代", "historyList");
        QCOMPARE(textOf(window, "yearEdit"), QStringLiteral("近代"));
        // A click on the radio that is already checked reopens its list.
        yearRadio->click();
        QVERIFY(!child<QWidget>(window, "historyList")->isHidden());
        clickButton(window, "historyBackButton");
        QCOMPARE(textOf(window, "yearEdit"), QStringLiteral("近代"));
        QVERIFY(child<QWidget>(window, "historyList")->isHidden());
        QVERIFY(child<QWidget>(window, "cancelButton")->isEnabled());
    }

    // Unlike the overlay, the tidy window lists every stored record of the chosen kind: both
    // "2008" records appear, records with an empty year do not, and " 北京" keeps its leading space.
    void tidyListsAsStoredAndDeletesOnce()
    {
        EntryFixture fixture;
        seedHistory(fixture.lib, {{"2008", ""}, {"", "北京"}, {"2008", ""}, {"2009", ""}, {"", " 北京"}});
        HistoryLists history(fixture.lib.library().historyPath());

        // The handler is queued before the navigator opens the tidy window, and the fixture's
        // modal runner calls it with that window. The final comparison checks that exactly one
        // modal, named tidyWindow, was opened.
        fixture.app.modal.handlers.enqueue([&](QWidget& tidy) {
            QCOMPARE(itemTexts(child<QListWidget>(tidy, "historyList")),
                     (QStringList{"2008", "2008", "2009"}));
            auto* list = child<QListWidget>(tidy, "historyList");

            clickButton(tidy, "deleteButton"); // nothing selected
            QCOMPARE(history.stored(HistoryLists::Kind::Year).size(), 3);

            clickEntry(tidy, "2009", "historyList");
            // A deleted row stays in the list marked "×", and a second delete on it removes
            // nothing more: the store still holds both "2008" records.
            clickButton(tidy, "deleteButton");
            clickButton(tidy, "deleteButton");
            QCOMPARE(itemTexts(child<QListWidget>(tidy, "historyList")), (QStringList{"2008", "2008", "×"}));
            QCOMPARE(history.stored(HistoryLists::Kind::Year),
                     (QList<QByteArray>{gb::u8("2008"), gb::u8("2008")}));

            child<QRadioButton>(tidy, "regionRadio")->click();
            QCOMPARE(itemTexts(child<QListWidget>(tidy, "historyList")), (QStringList{"北京", " 北京"}));
            // Deleting the second region row marks that row and leaves one stored region record, "
            // 北京".
            list->setCurrentRow(1);
            clickButton(tidy, "deleteButton");
            QCOMPARE(itemTexts(child<QListWidget>(tidy, "historyList")), (QStringList{"北京", "×"}));
            QCOMPARE(history.stored(HistoryLists::Kind::Region), QList<QByteArray>{gb::u8(" 北京")});

            // A value deleted by other means is not found, so nothing else goes.
            QVERIFY(history.removeFirst(HistoryLists::Kind::Region, gb::u8("北京")).ok());
            list->setCurrentRow(0);
            clickButton(tidy, "deleteButton");
            // The year records and the list both stay as they were: a value not found in the store
            // leaves its row unmarked.
            QCOMPARE(history.stored(HistoryLists::Kind::Year).size(), 2);
            QCOMPARE(itemTexts(child<QListWidget>(tidy, "historyList")), (QStringList{"北京", "×"}));
            clickButton(tidy, "backButton");
        });
        fixture.app.navigator.open(WindowId::Tidy, fixture.app.context, &fixture.mainWindow);
        QCOMPARE(fixture.app.modal.opened, QStringList{"tidyWindow"});
    }

    // From the keyboard, with the focus in the list: Return deletes the chosen value, Esc goes back.
    void tidyAnswersReturnAndEsc()
    {
        EntryFixture fixture;
        seedHistory(fixture.lib, {{"2008", ""}, {"2009", ""}});
        TidyWindow tidy(fixture.app.context);
        tidy.show();
        // Key clicks reach the list only once the window is active, and qWaitForWindowActive fails
        // the test if it never becomes so.
        QApplication::setActiveWindow(&tidy);
        QVERIFY(QTest::qWaitForWindowActive(&tidy));
        auto* list = child<QListWidget>(tidy, "historyList");
        list->setFocus();
        // Row 1 is "2009", the second seeded year.
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(itemTexts(list), (QStringList{"2008", "×"}));
        // A fresh HistoryLists reads the file again, so this shows the deletion reached the disk
        // and not only the window's list.
        QCOMPARE(HistoryLists(fixture.lib.library().historyPath()).stored(HistoryLists::Kind::Year),
                 QList<QByteArray>{gb::u8("2008")});
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(tidy.isHidden());
    }
};

// QTEST_MAIN supplies main, which creates the application object the widgets need and then runs
// each private slot in turn.
QTEST_MAIN(TestHistoryWindows)
#include "tst_historywindows.moc"
