/*
 * Covers the save button of both entry windows. Tests fill the form and click a category, then
 * save; the checks run in a fixed order, and each failure leaves the form and disk untouched. A
 * passing save opens a confirmation window through the fake modal runner, whose queued handler
 * confirms, goes back, or only looks. A confirmed save writes the card file, an index line, a copy
 * when chosen, and the year and region history. The tests read the library through LibraryProbe
 * helpers and check what the form shows afterwards. CardSaver is also called directly to put cards
 * on disk before a window opens.
 */
#include "EntryFixture.h"
#include "app/QuickRecordCapture.h"
#include "entry/CardSaver.h"
#include "entry/EntryWindow.h"
#include "entry/QuickRecordWindow.h"
#include "library/CardFormat.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/RecordStore.h"
#include "support/LibraryProbe.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <memory>

namespace {

QString message(SaveOutcome::Check check)
{
    // Decodes the saver's encoded message for a failed check, so the rows compare with the
    // prompt's QString text.
    return gb::decode(CardSaver::checkMessage(check));
}

} // namespace

// "存档" of both entry windows: the checks, the confirmation, what is written and what the form shows.
class TestEntrySave final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row passes every earlier check and fails one, so the single prompt names the first
    // check that fails: category, title, year, year length, region, content, then the two marks.
    void checksRunInOrder_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");

        // clang-format off
        QTest::newRow("no category, all empty") << "" << "" << "" << "" << "" << message(SaveOutcome::Check::CategoryNotChosen);
        // Half-width and full-width spaces alike count as empty.
        QTest::newRow("title of spaces")        << "政治.z" << " 　 " << "" << "" << "" << message(SaveOutcome::Check::TitleMissing);
        QTest::newRow("no year")                << "政治.z" << "题" << " " << "" << "" << message(SaveOutcome::Check::YearMissing);
        // Four characters, but with a space inside it counts as too short.
        QTest::newRow("year 19 9")              << "政治.z" << "题" << "19 9" << "" << "" << message(SaveOutcome::Check::YearTooShort);
        // 近代 passes as a year: two hanzi make four bytes.
        QTest::newRow("region of spaces")       << "政治.z" << "题" << "近代" << "　" << "" << message(SaveOutcome::Check::RegionMissing);
        QTest::newRow("content of spaces")      << "政治.z" << "题" << "2008" << "北京" << "  　 " << message(SaveOutcome::Check::ContentMissing);
        QTest::newRow("field mark in title")    << "政治.z" << "甲〃乙" << "2008" << "北京" << "内容" << "题目中不可含有“〃”字符，请删去后再试。";
        QTest::newRow("card end in content")    << "政治.z" << "题" << "2008" << "北京" << "内容◇" << "信息内容中不可含有“◇”字符，请删去后再试。";
        // clang-format on
    }

    void checksRunInOrder()
    {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(QString, region);
        QFETCH(QString, content);
        QFETCH(QString, expected);

        EntryFixture fixture;
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        if (!entry.isEmpty())
            clickEntry(window, entry);
        fixture.app.prompt.shown.clear(); // the category click may ask about the year
        fill(window, title, year, region, content);
        clickButton(window, "saveButton");

        // Exactly one prompt, titled 提示 with the information icon; no confirmation opens, nothing
        // reaches 信息库, and the fields keep what was typed.
        QCOMPARE(fixture.app.prompt.texts(), QStringList{expected});
        QCOMPARE(fixture.app.prompt.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(fixture.app.prompt.shown.first().icon, Prompt::Icon::Information);
        QVERIFY(fixture.app.modal.opened.isEmpty());
        QCOMPARE(filesUnder(fixture.lib.path("信息库")), QStringList());
        QCOMPARE(textOf(window, "contentEdit"), content);
        QCOMPARE(textOf(window, "titleEdit"), title);
    }

    void categoryClickShowsNextNumber()
    {
        EntryFixture fixture;
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        // The form opens with the year 2008.
        QCOMPARE(textOf(window, "yearEdit"), QStringLiteral("2008"));

        clickEntry(window, "政治.z");
        QCOMPARE(textOf(window, "numberLabel"), QStringLiteral("00000001"));
        QCOMPARE(textOf(window, "categoryNameEdit"), QStringLiteral("政治"));
        // 2008 is four bytes, so the click shows no prompt.
        QVERIFY(fixture.app.prompt.shown.isEmpty());
        // The index folder does not exist yet, so nothing is left behind.
        QVERIFY(!QFileInfo::exists(fixture.lib.library().indexDatabasePath(gb::u8("2008"), gb::u8("政治"))));

        // Three cards saved straight through CardSaver with the stock catalogue, so the next click
        // has to read the number from disk.
        const CardSaver saver(fixture.lib.folder(), fixture.lib.installationNumber(), CategoryCatalog());
        for (int i = 0; i < 3; ++i)
            QVERIFY(saver
                        .save({gb::u8("政治.z"), gb::u8("题"), gb::u8("2008"), gb::u8("北京"), gb::u8("内容"),
                               false},
                              QDate(2008, 1, 1), {})
                        .ok());
        // A second click reads again: three cards so far give 00000004.
        clickEntry(window, "政治.z");
        QCOMPARE(textOf(window, "numberLabel"), QStringLiteral("00000004"));

        // A used year folder gets an empty index database for a category that has none.
        clickEntry(window, "经济.j");
        // 经济 has no cards, so it starts at 00000001 although the year folder now exists.
        QCOMPARE(textOf(window, "numberLabel"), QStringLiteral("00000001"));
        QVERIFY(QFileInfo::exists(fixture.lib.library().indexDatabasePath(gb::u8("2008"), gb::u8("经济"))));
    }

    void categoryClickNeedsFourByteYear()
    {
        EntryFixture fixture;
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        // 20 is two bytes, short of four, so the click is refused: numberLabel stays all zeros and
        // no category is named.
        child<QLineEdit>(window, "yearEdit")->setText("20");
        clickEntry(window, "政治.z");
        QCOMPARE(fixture.app.prompt.texts(), QStringList{"年限或年份必须为4个字符或2个中文字。"});
        QCOMPARE(fixture.app.prompt.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(textOf(window, "numberLabel"), QStringLiteral("00000000"));
        QCOMPARE(textOf(window, "categoryNameEdit"), QString());

        // A year that would leave the library is refused before any folder is made.
        fixture.app.prompt.shown.clear();
        // Four bytes long, so the length check passes; one prompt shows and the 索引数据 folder stays
        // empty.
        child<QLineEdit>(window, "yearEdit")->setText("./..");
        clickEntry(window, "政治.z");
        QCOMPARE(fixture.app.prompt.shown.size(), 1);
        QCOMPARE(textOf(window, "numberLabel"), QStringLiteral("00000000"));
        QCOMPARE(filesUnder(fixture.lib.path("索引数据")), QStringList());
    }

    // A refused pick shows its message once: the focus coming back to the list when the message box
    // closes (or arriving by Tab) chooses nothing, in both windows, fresh or after a save.
    void takingTheFocusPicksNothing_data()
    {
        QTest::addColumn<bool>("quickRecord");
        QTest::newRow("信息录入") << false;
        QTest::newRow("信息快录") << true;
    }
    void takingTheFocusPicksNothing()
    {
        QFETCH(bool, quickRecord);
        EntryFixture fixture;
        // QuickRecordWindow derives from EntryWindow, so one pointer type holds either window and
        // one body drives both.
        std::unique_ptr<EntryWindow> window;
        if (quickRecord)
            window = std::make_unique<QuickRecordWindow>(fixture.app.context, QuickRecordRequest{},
                                                         &fixture.mainWindow);
        else
            window = std::make_unique<EntryWindow>(fixture.app.context, &fixture.mainWindow);
        window->show();
        auto* list = child<QListWidget>(*window, "categoryList");
        // Sent straight to the list: focus lost to another window, then regained by Tab, as after
        // a message box or a Tab key.
        const auto focusArrives = [list] {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(list, &out);
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(list, &in);
        };
        // Each year is refused on a click: two bytes, empty, two bytes, two bytes.
        for (const QString& year :
             {QStringLiteral("12"), QString(), QStringLiteral("-1"), QStringLiteral("近")}) {
            fixture.app.prompt.shown.clear();
            child<QLineEdit>(*window, "yearEdit")->setText(year);
            clickEntry(*window, "新闻.x");
            // The count after the click, whatever it shows; the focus returns below must add
            // nothing to it.
            const int afterClick = int(fixture.app.prompt.shown.size());
            focusArrives();
            focusArrives();
            // Runs any posted events, so a delayed pick would show up before the check.
            QCoreApplication::processEvents();
            QCOMPARE(int(fixture.app.prompt.shown.size()), afterClick);
            QCOMPARE(textOf(*window, "categoryNameEdit"), QString());
        }
        // With a good year, the focus arriving still names no category: 政治.z is only where the
        // keys start.
        child<QLineEdit>(*window, "yearEdit")->setText("2008");
        focusArrives();
        QCOMPARE(textOf(*window, "categoryNameEdit"), QString());
        QVERIFY(list->selectedItems().isEmpty());
        // Space picks the current item, and the name shown is its text before the dot.
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(textOf(*window, "categoryNameEdit"), list->currentItem()->text().section('.', 0, 0));
    }

    void theCategoryShownIsTheCategoryFiled()
    {
        EntryFixture fixture;
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        auto* list = child<QListWidget>(window, "categoryList");
        // Text of the single selected item, or empty when none or several are selected.
        const auto highlighted = [list] {
            const QList<QListWidgetItem*> selected = list->selectedItems();
            return selected.size() == 1 ? selected.first()->text() : QString();
        };

        // The text of one entry, then the check-box square of another.
        clickEntry(window, "新闻.x");
        // A click on the check square still makes 法律.f the category and leaves its box unchecked.
        clickEntrySquare(window, "法律.f");
        // Retried, because the selection can settle after the click events.
        QTRY_COMPARE(highlighted(), QStringLiteral("法律.f"));
        QCOMPARE(textOf(window, "categoryNameEdit"), QStringLiteral("法律"));
        QCOMPARE(list->findItems("法律.f", Qt::MatchExactly).first()->checkState(), Qt::Unchecked);
        fill(window, "方框", "2008", "北京", "内容");
        clickButton(window, "saveButton");
        // The card files under the highlighted category, not under the one clicked first.
        QCOMPARE(indexEntries(fixture.lib, "2008", "法律").size(), 1);
        QVERIFY(indexEntries(fixture.lib, "2008", "新闻").isEmpty());

        // The keyboard alone: arrows and End move the current category.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        // Down lands on the first entry, 政治, rather than moving on from 法律.f.
        QCOMPARE(textOf(window, "categoryNameEdit"), QStringLiteral("政治"));
        // End then Up reaches the second-to-last entry, whatever the catalogue holds, so the test
        // reads the name back instead of naming it.
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Up);
        const QString chosen = textOf(window, "categoryNameEdit");
        // The highlighted entry's text starts with the named category, so what is shown is what is
        // filed.
        QVERIFY2(highlighted().startsWith(chosen), qPrintable(highlighted() + " / " + chosen));
        QVERIFY(chosen != QStringLiteral("政治"));
        fill(window, "键盘", "2008", "上海", "内容");
        clickButton(window, "saveButton");
        QCOMPARE(indexEntries(fixture.lib, "2008", qPrintable(chosen)).size(), 1);

        // A pick the year refuses leaves the earlier category current, highlighted and named.
        clickEntry(window, "政治.z");
        // The year is made two bytes after the click, so the next pick by key is refused.
        child<QLineEdit>(window, "yearEdit")->setText("20");
        fixture.app.prompt.shown.clear();
        list->setFocus();
        // Down would move off 政治.z; refused, it shows one prompt and 政治.z stays current,
        // highlighted and named.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(fixture.app.prompt.texts(), QStringList{"年限或年份必须为4个字符或2个中文字。"});
        QTRY_COMPARE(highlighted(), QStringLiteral("政治.z"));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("政治.z"));
        QCOMPARE(textOf(window, "categoryNameEdit"), QStringLiteral("政治"));
        fixture.app.modal.handlers.enqueue(
            [](QWidget& confirmation) { clickButton(confirmation, "confirmButton"); });
        // The year is set back to four bytes, so the save passes and files under 政治.
        fill(window, "四位年份", "2008", "北京", "内容");
        clickButton(window, "saveButton");
        QCOMPARE(indexEntries(fixture.lib, "2008", "政治").size(), 1);
    }

    void pastedTitleWithControlCharactersFilesAsOneLine()
    {
        EntryFixture fixture;
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        clickEntry(window, "政治.z");
        // The title is left empty and filled by the paste below, so the control characters go
        // through the paste path.
        fill(window, {}, "2008", "北京", "内容");
        QGuiApplication::clipboard()->setText(QStringLiteral("北京\t新闻\r\n发布会"));
        child<QLineEdit>(window, "titleEdit")->paste();
        clickButton(window, "saveButton");
        const QList<QByteArray> index = indexEntries(fixture.lib, "2008", "政治");
        QCOMPARE(index.size(), 1);
        // The tab and line break become spaces on paste, and the index line carries the title with
        // its spaces dropped, then region and category, joined by &.
        QVERIFY2(index.first().startsWith(gb::u8("北京新闻发布会&北京&政治&")), index.first().constData());
    }

    void confirmedSaveFilesTheCard()
    {
        EntryFixture fixture;
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        // The fields are filled before the category click, which leaves them alone.
        fill(window, "中国 加入 世贸", "2008", " 北京", "第一行\n第二行");
        clickEntry(window, "政治.z");
        QStringList shownInConfirmation;
        // Records what the confirmation shows, then confirms.
        fixture.app.modal.handlers.enqueue([&](QWidget& confirmation) {
            for (const char* name :
                 {"categoryLabel", "yearLabel", "regionLabel", "titleLabel", "contentEdit"})
                shownInConfirmation.append(textOf(confirmation, name));
            clickButton(confirmation, "confirmButton");
        });
        clickButton(window, "saveButton");

        QCOMPARE(fixture.app.modal.opened, QStringList{"confirmationWindow"});
        QCOMPARE(shownInConfirmation,
                 (QStringList{"政治", "2008", "北京", " 题：中国 加入 世贸", "第一行\n第二行"}));
        QVERIFY(fixture.app.prompt.shown.isEmpty());

        const QStringList cards = filesUnder(fixture.lib.path("信息库/政治/2008"));
        QCOMPARE(cards.size(), 1);
        const QByteArray cardFile =
            TempLibrary::readFile(fixture.lib.path("信息库/政治/2008/") + cards.first());
        // Line breaks are stored as \r\n in the card file, and the title is stored without its
        // spaces.
        QVERIFY2(cardFile.contains(gb::u8("第一行\r\n第二行")), cardFile.constData());
        QVERIFY(cardFile.contains(gb::u8("中国加入世贸")));
        const QList<QByteArray> index = indexEntries(fixture.lib, "2008", "政治");
        QCOMPARE(index.size(), 1);
        // Index line: spaceless title, the region as typed with its leading space, the category,
        // then the eight-digit number.
        QVERIFY(index.first().startsWith(gb::u8("中国加入世贸& 北京&政治&00000001&")));
        // The copy box is checked by default, so one copy lands in 副本备存.
        QCOMPARE(filesUnder(fixture.lib.path("副本备存")).size(), 1);
        const HistoryLists history(fixture.lib.library().historyPath());
        // The year and region history each hold one entry, the region without its leading space.
        QCOMPARE(history.stored(HistoryLists::Kind::Year), QList<QByteArray>{gb::u8("2008")});
        QCOMPARE(history.stored(HistoryLists::Kind::Region), QList<QByteArray>{gb::u8("北京")});

        // The content box now carries the outcome message, whose ending depends on whether a copy
        // was kept; compare the second save below.
        QCOMPARE(textOf(window, "contentEdit"),
                 QStringLiteral("  提示：标题为：中国加入世贸……的信息已录入到信息库中，并已留存副本。"));
        // numberLabel keeps the number just used, and recordCountLabel shows one card.
        QCOMPARE(textOf(window, "numberLabel"), QStringLiteral("00000001"));
        QCOMPARE(textOf(window, "recordCountLabel"), QStringLiteral("00000001"));
        QCOMPARE(textOf(window, "titleEdit"), QString());
        QCOMPARE(textOf(window, "regionEdit"), QString());
        // The category is cleared and nothing stays selected, so the next save needs a new click;
        // the year and the copy choice stay.
        QCOMPARE(textOf(window, "categoryNameEdit"), QString());
        QCOMPARE(textOf(window, "yearEdit"), QStringLiteral("2008"));
        QVERIFY(child<QListWidget>(window, "categoryList")->selectedItems().isEmpty());
        QVERIFY(child<QCheckBox>(window, "copyCheck")->isChecked());

        // The next card needs a category click; the year changed since shows the number really used.
        fill(window, "二", "2009", "上海", "内容");
        clickButton(window, "saveButton");
        QCOMPARE(fixture.app.prompt.texts(), QStringList{message(SaveOutcome::Check::CategoryNotChosen)});
        clickEntry(window, "政治.z");
        // 2009 has no cards yet, so numbering starts again at 00000001.
        QCOMPARE(textOf(window, "numberLabel"), QStringLiteral("00000001"));
        child<QCheckBox>(window, "copyCheck")->setChecked(false);
        // With the copy box off, no second copy is made and the message says so.
        clickButton(window, "saveButton");
        QCOMPARE(textOf(window, "contentEdit"),
                 QStringLiteral("  提示：标题为：二……的信息已录入到信息库中，没有留存副本。"));
        QCOMPARE(filesUnder(fixture.lib.path("副本备存")).size(), 1);
    }

    void changedYearGetsItsOwnNumber()
    {
        EntryFixture fixture;
        // One 政治 card already filed for 2009, straight through CardSaver.
        const CardSaver saver(fixture.lib.folder(), fixture.lib.installationNumber(), CategoryCatalog());
        QVERIFY(
            saver
                .save({gb::u8("政治.z"), gb::u8("旧"), gb::u8("2009"), gb::u8("北京"), gb::u8("内容"), false},
                      QDate(2008, 1, 1), {})
                .ok());
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        clickEntry(window, "政治.z");
        // The click reads the number for the default year 2008; the year changes to 2009 only
        // afterwards, so the save numbers by 2009 and shows 00000002.
        QCOMPARE(textOf(window, "numberLabel"), QStringLiteral("00000001"));
        fill(window, "新", "2009", "北京", "内容");
        clickButton(window, "saveButton");
        QCOMPARE(textOf(window, "numberLabel"), QStringLiteral("00000002"));
        QCOMPARE(indexEntries(fixture.lib, "2009", "政治").size(), 2);
    }

    void backInConfirmationWritesNothing()
    {
        EntryFixture fixture;
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        clickEntry(window, "政治.z");
        fill(window, "题目", "2008", "北京", "内容");
        fixture.app.modal.handlers.enqueue(
            [](QWidget& confirmation) { clickButton(confirmation, "backButton"); });
        clickButton(window, "saveButton");

        // Going back leaves no prompt and writes nothing: no card, index line, copy or history,
        // and the fields and the selection are kept.
        QCOMPARE(fixture.app.modal.opened, QStringList{"confirmationWindow"});
        QVERIFY(fixture.app.prompt.shown.isEmpty());
        QCOMPARE(filesUnder(fixture.lib.path("信息库")), QStringList());
        QCOMPARE(indexEntries(fixture.lib, "2008", "政治"), QList<QByteArray>());
        QCOMPARE(filesUnder(fixture.lib.path("副本备存")), QStringList());
        QCOMPARE(HistoryLists(fixture.lib.library().historyPath()).stored(HistoryLists::Kind::Year),
                 QList<QByteArray>());
        QCOMPARE(textOf(window, "titleEdit"), QStringLiteral("题目"));
        QCOMPARE(textOf(window, "contentEdit"), QStringLiteral("内容"));
        QCOMPARE(child<QListWidget>(window, "categoryList")->selectedItems().size(), 1);

        // The next "存档" starts afresh: closing the confirmation window counts as going ahead.
        clickButton(window, "saveButton");
        // One index line shows that this second save went through.
        QCOMPARE(indexEntries(fixture.lib, "2008", "政治").size(), 1);
    }

    void unwritableCardFolderIsAnError()
    {
        EntryFixture fixture;
        QVERIFY(QDir().mkpath(fixture.lib.path("信息库/政治")));
        // A plain file where the 2008 year folder belongs, so the card folder cannot be made.
        QVERIFY(TempLibrary::writeFile(fixture.lib.path("信息库/政治/2008"), "not a folder"));
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        clickEntry(window, "政治.z");
        fill(window, "题目", "2008", "北京", "内容");
        clickButton(window, "saveButton");
        // An error prompt naming the path, titled 错误; no history, no copy, and the content is
        // kept.
        QCOMPARE(fixture.app.prompt.texts(),
                 QStringList{QStringLiteral("无法建立文件夹：“%1”是文件，不是文件夹。信息未能存入。")
                                 .arg(fixture.lib.path("信息库/政治/2008"))});
        QCOMPARE(fixture.app.prompt.shown.first().title, QStringLiteral("错误"));
        QCOMPARE(fixture.app.prompt.shown.first().icon, Prompt::Icon::Error);
        QCOMPARE(HistoryLists(fixture.lib.library().historyPath()).stored(HistoryLists::Kind::Year),
                 QList<QByteArray>());
        QCOMPARE(filesUnder(fixture.lib.path("副本备存")), QStringList());
        QCOMPARE(textOf(window, "contentEdit"), QStringLiteral("内容"));
    }

    void quickRecordUsesItsHintLine()
    {
        EntryFixture fixture;
        // Passed so the save can hand the content back in capture.text.
        QuickRecordCapture capture;
        QuickRecordWindow window(fixture.app.context, QuickRecordRequest{{}, false, &capture},
                                 &fixture.mainWindow);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("信息快录"));
        QCOMPARE(textOf(window, "hintEdit"), QStringLiteral("  提示："));

        clickEntry(window, "政治.z");
        fill(window, "", "2008", "北京", "剪贴的内容");
        clickButton(window, "saveButton");
        // In the quick window a failed check goes to the hint line, not a message box, and opens
        // no confirmation.
        QCOMPARE(textOf(window, "hintEdit"), "  提示：" + message(SaveOutcome::Check::TitleMissing));
        QVERIFY(fixture.app.prompt.shown.isEmpty());
        QVERIFY(fixture.app.modal.opened.isEmpty());

        QString hintDuringConfirmation;
        // This handler only reads the hint while the confirmation is up, and the hint is empty
        // then.
        fixture.app.modal.handlers.enqueue(
            [&](QWidget&) { hintDuringConfirmation = textOf(window, "hintEdit"); });
        // 21 hanzi; the hint afterwards keeps 15 of them before "……".
        child<QLineEdit>(window, "titleEdit")->setText("一个很长的题目一个很长的题目一个很长的题目");
        clickButton(window, "saveButton");
        QCOMPARE(hintDuringConfirmation, QString());
        // The saved content comes back in capture.text.
        QCOMPARE(capture.text, gb::u8("剪贴的内容"));
        QVERIFY(fixture.app.prompt.shown.isEmpty());
        QCOMPARE(textOf(window, "hintEdit"),
                 QStringLiteral("  提示：标题为：一个很长的题目一个很长的题目一……的信息已录入。"));
        // The card fields are emptied and the outcome goes to the hint line, with no mention of a
        // copy.
        QCOMPARE(textOf(window, "contentEdit"), QString());
        QCOMPARE(textOf(window, "titleEdit"), QString());
        QCOMPARE(textOf(window, "regionEdit"), QString());
        QCOMPARE(indexEntries(fixture.lib, "2008", "政治").size(), 1);

        // A category click with a short year is still a message box.
        child<QLineEdit>(window, "yearEdit")->setText("08");
        clickEntry(window, "政治.z");
        QCOMPARE(fixture.app.prompt.texts(), QStringList{"年限或年份必须为4个字符或2个中文字。"});
    }
};

QTEST_MAIN(TestEntrySave)
#include "tst_entrysave.moc"
