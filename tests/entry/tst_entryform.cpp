/*
 * Covers the entry form's own controls apart from saving: the byte limits on the one-line boxes,
 * the year step buttons, the list-width toggle, the cancel button, the copy choice shared through
 * app.state, and how the window leaves. Each test builds a fresh EntryFixture and opens an
 * EntryWindow or QuickRecordWindow over its main window. It drives widgets by object name and
 * reads the results from widget text, the fake prompt and modal records, and app.state. The
 * expected rows count each hanzi as two bytes.
 */
#include "EntryFixture.h"
#include "app/QuickRecordCapture.h"
#include "entry/EntryWindow.h"
#include "entry/QuickRecordWindow.h"
#include "library/GbText.h"
#include "library/RecordStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QRadioButton>

namespace {

// Types each character as a key press carrying its text, as a keyboard layout would.
void typeText(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate starts a pair, such as an emoji, so both code units go out as one
        // event's text; sent apart they would split the character.
        const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        // Skips the low half of a pair that has just been sent.
        i += length - 1;
    }
}

} // namespace

// The form's controls: limits, year buttons, list width, "取消", the remembered copy choice, leaving.
class TestEntryForm final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The list holds the catalogue entries followed by the custom entry appended below, 76 rows in
    // all, with the custom one last.
    void startsEmptyWithCatalogueAndCustomEntries()
    {
        EntryFixture fixture;
        {
            // The scope ends the RecordFile's lifetime before the window opens and reads the
            // custom table.
            RecordFile custom;
            QVERIFY(custom.open(fixture.lib.library().customTablePath()));
            QVERIFY(custom.append({gb::u8("宠物.vvv01"), gb::u8("vv01")}) != 0);
        }
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        // Showing an entry window hides the main window.
        QVERIFY(fixture.mainWindow.isHidden());
        QCOMPARE(window.windowTitle(), QStringLiteral("信息录入"));
        QCOMPARE(window.size(), QSize(860, 552));
        auto* list = child<QListWidget>(window, "categoryList");
        QCOMPARE(list->count(), 76);
        QCOMPARE(list->item(0)->text(), QStringLiteral("政治.z"));
        QCOMPARE(list->item(75)->text(), QStringLiteral("宠物.v"));
        QCOMPARE(list->item(75)->checkState(), Qt::Unchecked);
        QVERIFY(!window.findChild<QLineEdit*>("hintEdit"));
        // The toggle sits 120 pixels above the bottom of the 552-pixel window.
        QCOMPARE(child<QCheckBox>(window, "listWidthToggle")->y(), 552 - 120);

        // A custom entry files under its code; its check mark is cleared on the click.
        list->item(75)->setCheckState(Qt::Checked);
        clickEntry(window, "宠物.v");
        QCOMPARE(list->item(75)->checkState(), Qt::Unchecked);
        // Nothing is filed yet for this category, so numbering starts at 00000001.
        QCOMPARE(textOf(window, "numberLabel"), QStringLiteral("00000001"));
        QCOMPARE(textOf(window, "categoryNameEdit"), QStringLiteral("宠物"));
    }

    void byteLimits_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        // 29 copies of one hanzi come to 58 bytes; the expected 28 (56 bytes) shows the title's
        // cap.
        const QString title29 = QString(29, QChar(0x4E2D));
        // clang-format off
        QTest::newRow("title typed, 29 hanzi")                 << "titleEdit" << "type" << title29 << QString(28, QChar(0x4E2D));
        // 1 + 27×2 = 55 bytes fits; one more hanzi would make 57, so the last byte stays unused.
        QTest::newRow("title mixed, odd byte left")            << "titleEdit" << "type" << "a" + title29 << "a" + QString(27, QChar(0x4E2D));
        QTest::newRow("title pasted")                          << "titleEdit" << "paste" << title29 << QString(28, QChar(0x4E2D));
        // The region holds 10 bytes: five hanzi, or 2 + 4×2 in the mixed row.
        QTest::newRow("region typed")                          << "regionEdit" << "type" << "北京市海淀区" << "北京市海淀";
        QTest::newRow("region mixed")                          << "regionEdit" << "type" << "ab北京市海淀" << "ab北京市海";
        // 5 digits + 2 hanzi = 9 bytes; a third hanzi would make 11.
        QTest::newRow("region pasted")                         << "regionEdit" << "paste" << "12345北京市" << "12345北京";
        // Sent as preedit and then committed, as an input method delivers text; the committed text
        // is cut like typed text.
        QTest::newRow("region input method")                   << "regionEdit" << "ime" << "中华人民共和国" << "中华人民共";
        // The expected text implies the emoji takes four bytes: 4 + 4 + 2 = 10.
        QTest::newRow("region rare character")                 << "regionEdit" << "paste" << "北京😀上海" << "北京😀上";
        QTest::newRow("year hanzi")                            << "yearEdit" << "type" << "近代史" << "近代";
        // The year holds 4 bytes, so the fifth digit goes; in the next row 3 + 2 = 5 bytes, so the
        // hanzi goes.
        QTest::newRow("year digits")                           << "yearEdit" << "type" << "20089" << "2008";
        QTest::newRow("year odd byte")                         << "yearEdit" << "paste" << "200近" << "200";
        // A one-line box never holds a control character: a pasted tab or line break is a space.
        QTest::newRow("title pasted with tab and line breaks") << "titleEdit" << "paste" << "北京\t新闻\r\n发布会" << "北京 新闻  发布会";
        QTest::newRow("region pasted with a line break")       << "regionEdit" << "paste" << "北京\n上海" << "北京 上海";
        QTest::newRow("year pasted with a tab")                << "yearEdit" << "paste" << "19\t9" << "19 9";
        // clang-format on
    }

    void byteLimits()
    {
        QFETCH(QString, box);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, expected);

        EntryFixture fixture;
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        auto* edit = child<QLineEdit>(window, qPrintable(box));
        // Cleared and focused so that key and input-method events reach an empty box.
        edit->clear();
        edit->setFocus();
        if (how == "type") {
            typeText(edit, input);
        } else if (how == "paste") {
            // Uses the system clipboard, not the fake app.clipboard, so the line edit's own paste
            // path runs.
            QGuiApplication::clipboard()->setText(input);
            edit->paste();
        } else {
            // Preedit with no attributes first, then a commit carrying the same text; only the
            // committed string is compared.
            QInputMethodEvent preedit(input, {});
            QApplication::sendEvent(edit, &preedit);
            QInputMethodEvent commit;
            commit.setCommitString(input);
            QApplication::sendEvent(edit, &commit);
        }
        QCOMPARE(edit->text(), expected);
    }

    void pasteIntoTheMiddleKeepsTheTail()
    {
        EntryFixture fixture;
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        auto* region = child<QLineEdit>(window, "regionEdit");
        region->setText("ab");
        // With the cursor between a and b, the 2 kept bytes leave 8 for the paste, so four of the
        // six hanzi go in and b stays at the end.
        region->setCursorPosition(1);
        QGuiApplication::clipboard()->setText("中文中文中文");
        region->paste();
        QCOMPARE(region->text(), QStringLiteral("a中文中文b"));
    }

    void yearButtons_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("2008 up")    << "2008" << "yearUpButton" << "2009";
        QTest::newRow("2008 down")  << "2008" << "yearDownButton" << "2007";
        // Empty steps down to -1 and 近代 steps up to 1, both as if they read as 0.
        QTest::newRow("empty down") << "" << "yearDownButton" << "-1";
        QTest::newRow("-1 down")    << "-1" << "yearDownButton" << "-2";
        QTest::newRow("近代 up")    << "近代" << "yearUpButton" << "1";
        // The box holds 4 bytes: a step past them is refused, never shown cut to another year.
        QTest::newRow("9999 up")    << "9999" << "yearUpButton" << "9999";
        QTest::newRow("-999 down")  << "-999" << "yearDownButton" << "-999";
        // clang-format on
    }

    void yearButtons()
    {
        QFETCH(QString, year);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        EntryFixture fixture;
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        child<QLineEdit>(window, "yearEdit")->setText(year);
        clickButton(window, qPrintable(button));
        QCOMPARE(textOf(window, "yearEdit"), expected);
        // A refused step leaves the text as it was and shows exactly one prompt; every other row
        // shows none.
        QCOMPARE(fixture.app.prompt.texts(),
                 expected == year ? QStringList{QStringLiteral("年限或年份必须为4个字符或2个中文字。")}
                                  : QStringList());
    }

    void listWidthToggle()
    {
        EntryFixture fixture;
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        auto* toggle = child<QCheckBox>(window, "listWidthToggle");
        auto* list = child<QListWidget>(window, "categoryList");
        // Controls that must be disabled while the list is widened.
        const QList<QWidget*> locked = {
            child<QWidget>(window, "yearBrowseRadio"), child<QWidget>(window, "regionBrowseRadio"),
            child<QWidget>(window, "saveButton"), child<QWidget>(window, "cancelButton"),
            child<QWidget>(window, "exitButton")};
        // 184 pixels narrow, 658 widened.
        QCOMPARE(list->width(), 184);
        toggle->click();
        QCOMPARE(toggle->text(), QStringLiteral("←"));
        QCOMPARE(list->width(), 658);
        for (QWidget* control : locked)
            QVERIFY(!control->isEnabled());
        // Widened, every entry shows at once, in several columns.
        QTRY_VERIFY(list->visualItemRect(list->item(list->count() - 1)).left() >
                    list->viewport()->width() / 2);
        // Each item's rectangle must sit wholly inside the viewport; a failure names the item.
        for (int row = 0; row < list->count(); ++row)
            QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(row))),
                     qPrintable(list->item(row)->text()));
        // A category click restores the narrow list.
        clickEntry(window, "经济.j");
        QVERIFY(!toggle->isChecked());
        QCOMPARE(toggle->text(), QStringLiteral("→"));
        QCOMPARE(list->width(), 184);
        for (QWidget* control : locked)
            QVERIFY(control->isEnabled());
    }

    void cancelClearsTheCardButNotTheChoices()
    {
        EntryFixture fixture;
        EntryWindow window(fixture.app.context, &fixture.mainWindow);
        window.show();
        clickEntry(window, "政治.z");
        // Unchecked before the cancel so the test can show that cancel keeps the choice.
        child<QCheckBox>(window, "copyCheck")->setChecked(false);
        fill(window, "题目", "1999", "北京", "内容");
        clickButton(window, "cancelButton");
        // Cancel empties the card fields and the number and count labels, but keeps the year, the
        // selected category and the copy choice.
        for (const char* name : {"titleEdit", "regionEdit", "contentEdit", "numberLabel", "recordCountLabel"})
            QCOMPARE(textOf(window, name), QString());
        QCOMPARE(textOf(window, "yearEdit"), QStringLiteral("2008"));
        QCOMPARE(child<QListWidget>(window, "categoryList")->selectedItems().size(), 1);
        QVERIFY(!child<QCheckBox>(window, "copyCheck")->isChecked());

        // The quick-record window's cancel also empties its hint line.
        QuickRecordWindow quick(fixture.app.context, QuickRecordRequest{}, &fixture.mainWindow);
        child<QLineEdit>(quick, "hintEdit")->setText("  提示：旧的");
        clickButton(quick, "cancelButton");
        QCOMPARE(textOf(quick, "hintEdit"), QString());
    }

    void copyChoiceIsSharedByBothWindows()
    {
        EntryFixture fixture;
        {
            EntryWindow window(fixture.app.context, &fixture.mainWindow);
            // With nothing remembered (Unset), the copy box starts checked.
            QVERIFY(child<QCheckBox>(window, "copyCheck")->isChecked());
            QCOMPARE(fixture.app.state.rememberedCopyChoice, CopyChoice::Unset);
            child<QCheckBox>(window, "copyCheck")->setChecked(false);
        }
        // By the end of the scope the unchecked box is remembered in app.state.
        QCOMPARE(fixture.app.state.rememberedCopyChoice, CopyChoice::DontSave);
        {
            QuickRecordWindow quick(fixture.app.context, QuickRecordRequest{}, &fixture.mainWindow);
            // The quick window opens with the choice the entry window left, and its own change is
            // remembered in the same place.
            QVERIFY(!child<QCheckBox>(quick, "copyCheck")->isChecked());
            child<QCheckBox>(quick, "copyCheck")->setChecked(true);
        }
        QCOMPARE(fixture.app.state.rememberedCopyChoice, CopyChoice::Save);
        EntryWindow again(fixture.app.context, &fixture.mainWindow);
        QVERIFY(child<QCheckBox>(again, "copyCheck")->isChecked());
    }

    void leavingShowsTheMainWindow()
    {
        EntryFixture fixture;
        {
            // Each block leaves in a different way: the exit button, the close box, destruction,
            // and the quick window's exit.
            EntryWindow window(fixture.app.context, &fixture.mainWindow);
            window.show();
            QVERIFY(fixture.mainWindow.isHidden());
            // Seeded so the test can show that leaving empties the fake clipboard.
            fixture.app.clipboard.content = "copied";
            clickButton(window, "exitButton");
            QVERIFY(!window.isVisible());
            QVERIFY(fixture.mainWindow.isVisible());
            // The entry window's exit brings the main window back unminimized, unlike the quick
            // window's exit below.
            QVERIFY(!fixture.mainWindow.isMinimized());
            QVERIFY(fixture.app.clipboard.content.isEmpty());
        }
        {
            EntryWindow window(fixture.app.context, &fixture.mainWindow);
            window.show();
            fixture.app.clipboard.content = "copied";
            window.close(); // the title bar's close box
            QVERIFY(fixture.mainWindow.isVisible());
            QVERIFY(fixture.app.clipboard.content.isEmpty());
        }
        {
            // A window that ends without a close (a runner that stops on minimize) still gives it back.
            auto window = std::make_unique<EntryWindow>(fixture.app.context, &fixture.mainWindow);
            window->show();
            QVERIFY(fixture.mainWindow.isHidden());
            // Destroying the window without closing it still shows the main window again.
            window.reset();
            QVERIFY(fixture.mainWindow.isVisible());
        }
        {
            // The captured text arrives with \r\n and armed set; the window shows it with \n.
            QuickRecordCapture capture{true, gb::u8("抓到的\r\n文字")};
            QuickRecordWindow quick(fixture.app.context, QuickRecordRequest{{}, false, &capture},
                                    &fixture.mainWindow);
            QCOMPARE(textOf(quick, "contentEdit"), QStringLiteral("抓到的\n文字"));
            // Taking the captured text disarms the capture while the window is open.
            QVERIFY(!capture.armed);
            quick.show();
            clickButton(quick, "exitButton");
            // The quick window's exit minimizes the main window, empties the captured text and
            // arms the capture again.
            QVERIFY(fixture.mainWindow.isMinimized());
            QVERIFY(capture.text.isEmpty());
            QVERIFY(capture.armed);
        }
    }

    void openedThroughTheNavigator()
    {
        EntryFixture fixture;
        bool mainHidden = false;
        // The fake modal runner calls this handler while the window is open, so it sees the main
        // window's state during the modal run.
        fixture.app.modal.handlers.enqueue([&](QWidget& window) {
            mainHidden = fixture.mainWindow.isHidden();
            QCOMPARE(window.windowTitle(), QStringLiteral("信息录入"));
        });
        fixture.app.navigator.open(WindowId::Entry, fixture.app.context, &fixture.mainWindow);
        // The navigator opened the entry window modally, by its object name.
        QCOMPARE(fixture.app.modal.opened, QStringList{"entryWindow"});
        QVERIFY(mainHidden);
        // By the time open returns, the main window is visible again.
        QVERIFY(fixture.mainWindow.isVisible());
    }
};

QTEST_MAIN(TestEntryForm)
#include "tst_entryform.moc"
