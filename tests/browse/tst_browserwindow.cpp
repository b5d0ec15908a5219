/*
 * Exercises BrowserWindow end to end on a temporary library filled through fileCard. It covers
 * year stepping, picking cards, modify and undo, refused and failed writes, deletion with
 * confirmation, the year overlay, running a document from the content box, the edit menu and
 * handing over to the copy manager. Each test builds a Fixture, usually fills it, opens the window
 * on fixture.key and drives it through named child widgets. Outcomes are read from the card file,
 * the index files and the TestApp fakes. Confirm answers and modal actions are queued on the fakes
 * before the click that needs them.
 */
#include "browse/BrowseRegistration.h"
#include "browse/BrowserWindow.h"
#include "browse/CardFileEditor.h"
#include "library/GbText.h"
#include "library/RecordStore.h"
#include "support/CardFixture.h"
#include "support/Fakes.h"
#include "support/WidgetProbe.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <csignal>
#include <sys/resource.h>

class BrowserWindowTest final : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        TempLibrary lib;
        // Declared after lib, so lib already exists when its folder is passed here; members
        // initialise in declaration order.
        TestApp app{lib.folder()};
        QString file;
        QByteArray key; // the category the browser is opened with
    };

    // Files three 2008 cards into one card file and one 2007 card. The key is the first four bytes
    // of entry: in GB18030 each of 政 and 治 takes two bytes, so 政治.z gives 政治.
    static void fill(Fixture& fixture, const char* entry = "政治.z")
    {
        for (const char* title : {"甲条", "乙条", "丙条"})
            fixture.file = fileCard(fixture.lib.folder(), gb::u8(entry), gb::u8(title), gb::u8("2008"),
                                    gb::u8("北京"), gb::u8(title) + gb::u8("内容\r\n次行"))
                               .cardFile;
        // The 2007 card gives the previous-year step something to list.
        fileCard(fixture.lib.folder(), gb::u8(entry), gb::u8("旧条"), gb::u8("2007"), gb::u8("上海"),
                 gb::u8("旧的"));
        fixture.key = gb::leftBytes(gb::u8(entry), 4);
    }

    static void pick(BrowserWindow& window, int row) { pickRow(child<QTableView>(window, "titleTree"), row); }

    static QTextEdit* content(BrowserWindow& window) { return child<QTextEdit>(window, "contentEdit"); }

private Q_SLOTS:
    void listsTheYearAndStepsThroughYears()
    {
        Fixture fixture;
        fill(fixture);
        BrowserWindow window(fixture.app.context, BrowserRequest{fixture.key, false});
        window.show();
        auto* tree = child<QTableView>(window, "titleTree");
        auto* year = child<QLineEdit>(window, "yearEdit");
        QCOMPARE(year->text(), QStringLiteral("2008"));
        QCOMPARE(itemTexts(tree), QStringList({"甲条", "乙条", "丙条"}));
        // The second column starts with place, category and the eight-digit serial, joined by 〃.
        QVERIFY(itemTexts(tree, 1).value(0).startsWith(QStringLiteral("北京〃政治〃00000001〃")));

        clickButton(window, "previousYearButton");
        QCOMPARE(year->text(), QStringLiteral("2007"));
        QCOMPARE(itemTexts(tree), QStringList({"旧条"}));

        // A year that isn't a number steps to 1, where no cards are filed, so the list empties.
        year->setText(QStringLiteral("近代"));
        clickButton(window, "nextYearButton");
        QCOMPARE(year->text(), QStringLiteral("1"));
        QCOMPARE(tree->model()->rowCount(), 0);
    }

    // Focus arriving at the list must not select a row. Without a selection, confirm and delete do
    // nothing: no prompt, and the file stays byte for byte the same.
    void opensWithNoCardPickedEvenWhenTheListTakesTheFocus()
    {
        Fixture fixture;
        fill(fixture);
        const QByteArray before = TempLibrary::readFile(fixture.file);
        BrowserWindow window(fixture.app.context, BrowserRequest{fixture.key, false});
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* tree = child<QTableView>(window, "titleTree");
        tree->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tree->hasFocus());
        QVERIFY(tree->selectionModel()->selectedRows().isEmpty());
        QVERIFY(content(window)->toPlainText().isEmpty());
        // Neither command acts on a card nobody chose.
        content(window)->setPlainText(QStringLiteral("新内容"));
        clickButton(window, "confirmButton");
        clickButton(window, "deleteButton");
        QVERIFY(fixture.app.prompt.shown.isEmpty());
        QCOMPARE(TempLibrary::readFile(fixture.file), before);
        // An arrow key is a choice: the card shows.
        QTest::keyClick(tree, Qt::Key_Down);
        QVERIFY(!tree->selectionModel()->selectedRows().isEmpty());
        QVERIFY(!content(window)->toPlainText().isEmpty());
    }

    // Only the edited card changes on disk. After the confirmation message the box is empty, and
    // one undo restores the file exactly, then disables itself.
    void modifyThenUndoThroughTheWindow()
    {
        Fixture fixture;
        fill(fixture);
        const QByteArray before = TempLibrary::readFile(fixture.file);
        BrowserWindow window(fixture.app.context, BrowserRequest{fixture.key, false});
        window.show();
        pick(window, 1);
        // The CRLF stored in the file shows as a plain newline in the box.
        QCOMPARE(content(window)->toPlainText(), QStringLiteral("乙条内容\n次行"));
        auto* undo = child<QPushButton>(window, "undoButton");
        QVERIFY(!undo->isEnabled());

        content(window)->setPlainText(QStringLiteral("乙条新内容\n第二行"));
        clickButton(window, "confirmButton");
        QCOMPARE(fixture.app.prompt.shown.size(), 1);
        QCOMPARE(fixture.app.prompt.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(fixture.app.prompt.shown[0].text, QStringLiteral("已修改。"));
        const QList<QByteArray> cards = CardFileEditor::splitCards(TempLibrary::readFile(fixture.file));
        const QList<QByteArray> old = CardFileEditor::splitCards(before);
        QCOMPARE(cards[0], old[0]);
        QCOMPARE(cards[2], old[2]);
        // Stored form: title〃place〃category〃year〃serial〃content, with the newline written back as
        // CRLF.
        QCOMPARE(cards[1], gb::u8("乙条〃北京〃政治〃2008〃00000002〃乙条新内容\r\n第二行"));
        // Back from the message the list is reloaded; undo stays available.
        QVERIFY(content(window)->toPlainText().isEmpty());
        QVERIFY(undo->isEnabled());

        clickButton(window, "undoButton");
        QCOMPARE(content(window)->toPlainText(),
                 QStringLiteral("如没有改变过标题选择，已把最近一次修改撤消。"));
        QVERIFY(!undo->isEnabled());
        QCOMPARE(TempLibrary::readFile(fixture.file), before);
    }

    void aFailedWriteSaysSoAndKeepsTheFile()
    {
        Fixture fixture;
        fill(fixture);
        const QByteArray before = TempLibrary::readFile(fixture.file);
        BrowserWindow window(fixture.app.context, BrowserRequest{fixture.key, false});
        window.show();
        pick(window, 0);
        content(window)->setPlainText(QString(3000, QLatin1Char('x')));

        // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending
        // the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        rlimit small = saved;
        // The limit is the file's current size, so 3000 added characters cannot fit and the
        // rewrite must fail.
        small.rlim_cur = rlim_t(before.size());
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        clickButton(window, "confirmButton");
        // Restored right after the click, before the test reads anything back.
        setrlimit(RLIMIT_FSIZE, &saved);

        QCOMPARE(fixture.app.prompt.shown.size(), 1);
        QCOMPARE(fixture.app.prompt.shown[0].title, QStringLiteral("错误"));
        QVERIFY(!fixture.app.prompt.texts().contains(QStringLiteral("已修改。")));
        // The file is byte-identical and the edit is still in the box, so nothing is lost on a
        // failed write.
        QCOMPARE(TempLibrary::readFile(fixture.file), before);
        QCOMPARE(content(window)->toPlainText(), QString(3000, QLatin1Char('x')));
    }

    // Content containing ◇ is refused with a prompt that names it. The box and file stay as they
    // were, and the selection survives, so a corrected edit lands on the same card.
    void refusedContentStaysInTheBoxAndAFailedWriteToo()
    {
        Fixture fixture;
        fill(fixture);
        const QByteArray before = TempLibrary::readFile(fixture.file);
        BrowserWindow window(fixture.app.context, BrowserRequest{fixture.key, false});
        window.show();
        pick(window, 1);
        const QString edited = QStringLiteral("乙条改了◇一半");
        content(window)->setPlainText(edited);
        clickButton(window, "confirmButton");
        QCOMPARE(fixture.app.prompt.shown.size(), 1);
        QVERIFY(fixture.app.prompt.lastText().contains(QStringLiteral("◇")));
        QCOMPARE(content(window)->toPlainText(), edited);
        QCOMPARE(TempLibrary::readFile(fixture.file), before);

        // Corrected in the box and confirmed again, the same card takes it.
        content(window)->setPlainText(QStringLiteral("乙条改好了"));
        clickButton(window, "confirmButton");
        QCOMPARE(fixture.app.prompt.lastText(), QStringLiteral("已修改。"));
        QCOMPARE(CardFileEditor::splitCards(TempLibrary::readFile(fixture.file))[1],
                 gb::u8("乙条〃北京〃政治〃2008〃00000002〃乙条改好了"));
    }

    void deleteAsksFirstAndRemovesTheFileWithItsLastCard()
    {
        Fixture fixture;
        const QString file = fileCard(fixture.lib.folder(), gb::u8("体育.t"), gb::u8("独条"), gb::u8("2008"),
                                      gb::u8("广州"), gb::u8("只有一条"))
                                 .cardFile;
        fixture.key = gb::u8("体育");
        BrowserWindow window(fixture.app.context, BrowserRequest{fixture.key, false});
        window.show();
        auto* tree = child<QTableView>(window, "titleTree");

        pick(window, 0);
        // The queued false answers the confirmation, so the file and the row remain.
        fixture.app.prompt.confirmAnswers.enqueue(false);
        clickButton(window, "deleteButton");
        QCOMPARE(fixture.app.prompt.lastText(), QStringLiteral("请确认删除？"));
        QVERIFY(QFile::exists(file));
        QCOMPARE(tree->model()->rowCount(), 1);

        // No answer is queued this time, and the deletion goes through.
        pick(window, 0);
        clickButton(window, "deleteButton");
        QVERIFY(!QFile::exists(file));
        QCOMPARE(tree->model()->rowCount(), 0);
        // Removing the last card also leaves the 2008 体育 index with no records.
        RecordFile index;
        QVERIFY(index.open(fixture.lib.library().indexDatabasePath("2008", gb::u8("体育"))));
        QCOMPARE(index.count(), 0);
    }

    // A card titled × shows no content, and neither delete nor confirm acts on it or prompts.
    void aCrossTitleIsNeitherShownNorDeleted()
    {
        Fixture fixture;
        const QString file = fileCard(fixture.lib.folder(), gb::u8("政治.z"), gb::u8("×"), gb::u8("2008"),
                                      gb::u8("北京"), gb::u8("内容"))
                                 .cardFile;
        fixture.key = gb::u8("政治");
        BrowserWindow window(fixture.app.context, BrowserRequest{fixture.key, false});
        window.show();
        pick(window, 0);
        QVERIFY(content(window)->toPlainText().isEmpty());
        clickButton(window, "deleteButton");
        clickButton(window, "confirmButton");
        QVERIFY(fixture.app.prompt.shown.isEmpty());
        QVERIFY(QFile::exists(file));
    }

    void theYearOverlayListsEachYearOnce()
    {
        Fixture fixture;
        fill(fixture);
        {
            // Scoped so the history file is closed before the window reads it.
            RecordFile history;
            QVERIFY(history.open(fixture.lib.library().historyPath()));
            history.append({"2007"});
            history.append({gb::u8("近代")});
            // With this entry, a duplicate 2007 and 近代 in the history, the expected list still has
            // each year once, and 20 07 gets no row of its own.
            history.append({"20 07"});
        }
        BrowserWindow window(fixture.app.context, BrowserRequest{fixture.key, false});
        window.show();
        clickButton(window, "browseRadio");
        auto* years = child<QListWidget>(window, "yearList");
        // While the overlay is up, the title list is hidden and exit and the year box are
        // disabled.
        QVERIFY(years->isVisible());
        QVERIFY(!child<QTableView>(window, "titleTree")->isVisible());
        QVERIFY(!child<QPushButton>(window, "exitButton")->isEnabled());
        QVERIFY(!child<QLineEdit>(window, "yearEdit")->isEnabled());
        QCOMPARE(itemTexts(years), QStringList({"2008", "2007", "近代"}));

        // Picking a year fills the year box, closes the overlay, re-enables exit and reloads the
        // titles.
        clickRow(years, 1);
        QCOMPARE(child<QLineEdit>(window, "yearEdit")->text(), QStringLiteral("2007"));
        QVERIFY(!years->isVisible());
        QVERIFY(child<QPushButton>(window, "exitButton")->isEnabled());
        QCOMPARE(itemTexts(child<QTableView>(window, "titleTree")), QStringList({"旧条"}));
    }

    void runDocument_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("opens");
        // A machine reference, a missing file and command-like text are refused with a prompt; an
        // existing file and a web address are opened through the shell fake.
        QTest::newRow("machine reference") << QStringLiteral("机库号12345文档甲乙丙丁") << false;
        QTest::newRow("existing file") << QStringLiteral("操作说明.txt") << true;
        QTest::newRow("web address") << QStringLiteral("https://example.org/a") << true;
        QTest::newRow("missing file") << QStringLiteral("没有这个文件.txt") << false;
        QTest::newRow("command-like text") << QStringLiteral("rm -rf ~") << false;
    }
    void runDocument()
    {
        QFETCH(QString, selection);
        QFETCH(bool, opens);
        Fixture fixture;
        fill(fixture);
        BrowserWindow window(fixture.app.context, BrowserRequest{fixture.key, false});
        window.show();
        pick(window, 0);
        QTextEdit* box = content(window);
        // The selection is padded by two spaces on each side and followed by another line. The
        // cursor covers the padding but not the newline, for example 0 to 12 for the
        // eight-character rm -rf ~.
        box->setPlainText(QStringLiteral("  ") + selection + QStringLiteral("  \n其他"));
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(selection.size() + 4, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        // The release is where the window takes up the selected text; runDocument then acts on it.
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        window.runDocument();
        QCOMPARE(fixture.app.shell.openedDocuments.size(), opens ? 1 : 0);
        // Exactly one of the two happens: the document opens or a prompt explains why not.
        QCOMPARE(fixture.app.prompt.shown.size(), opens ? 0 : 1);
        // The opened path ends with the unpadded selection, so the surrounding spaces are trimmed.
        if (opens)
            QVERIFY(fixture.app.shell.openedDocuments[0].endsWith(selection));
        // The document is forgotten once run.
        window.runDocument();
        QCOMPARE(fixture.app.shell.openedDocuments.size(), opens ? 1 : 0);
    }

    void theEditMenuGoesThroughTheClipboardSeam()
    {
        Fixture fixture;
        fill(fixture);
        BrowserWindow window(fixture.app.context, BrowserRequest{fixture.key, false});
        window.show();
        pick(window, 0);
        QTextEdit* box = content(window);
        box->setPlainText(QStringLiteral("甲乙丙丁"));
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        // Emitting the signal stands in for a right click; the window then builds a child menu
        // named editMenu.
        Q_EMIT box->customContextMenuRequested(QPoint(5, 5));
        auto* menu = child<QMenu>(window, "editMenu");
        QVERIFY(menu);
        QStringList captions;
        for (QAction* action : menu->actions())
            captions.append(action->text());
        // The order matters below: index 0 is cut and index 3 is paste.
        QCOMPARE(captions, QStringList({"剪切", "删除", "复制", "粘贴", "运行文档"}));
        menu->actions()[0]->trigger();
        // Cut goes to the clipboard fake, not the system clipboard.
        QCOMPARE(fixture.app.clipboard.content, QStringLiteral("乙丙"));
        QCOMPARE(box->toPlainText(), QStringLiteral("甲丁"));
        fixture.app.clipboard.setText(QStringLiteral("戊"));
        menu->actions()[3]->trigger();
        QCOMPARE(box->toPlainText(), QStringLiteral("甲戊丁"));
    }

    void copyManagementOpensAfterTheBrowserClosed()
    {
        Fixture fixture;
        fill(fixture);
        registerBrowseWindows(fixture.app.navigator);
        bool browserOpenWhenAsked = true;
        // Registered after the browse windows, this probe records whether a top-level
        // browserWindow still exists when the copy manager is asked for.
        fixture.app.navigator.registerWindow(WindowId::CopyManager, [&](AppContext&, QWidget*) {
            browserOpenWhenAsked =
                !fixture.app.modal.opened.isEmpty() && QApplication::topLevelWidgets().size() > 0 &&
                std::any_of(
                    QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                    [](QWidget* widget) { return widget->objectName() == QLatin1String("browserWindow"); });
        });
        // Runs while the browser is shown modally and asks for the copy manager from inside it.
        fixture.app.modal.handlers.enqueue([](QWidget& window) { clickButton(window, "copyManagerButton"); });
        fixture.app.navigator.open(BrowserRequest{fixture.key, false}, fixture.app.context);
        QCOMPARE(fixture.app.modal.opened, QStringList({"browserWindow"}));
        // The flag starts true, so false means the probe ran and found the browser already gone.
        QVERIFY(!browserOpenWhenAsked);
    }
};

// Needs a QApplication because the tests show widgets.
QTEST_MAIN(BrowserWindowTest)
#include "tst_browserwindow.moc"
