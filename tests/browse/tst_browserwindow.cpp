#include "CardFixture.h"
#include "browse/BrowseRegistration.h"
#include "browse/BrowserWindow.h"
#include "browse/CardFileEditor.h"
#include "library/GbText.h"
#include "library/RecordStore.h"
#include "support/Fakes.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <csignal>
#include <sys/resource.h>

namespace {

QStringList titlesOf(const QTreeWidget& tree)
{
    QStringList titles;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        titles.append(tree.topLevelItem(i)->text(0));
    return titles;
}

} // namespace

class BrowserWindowTest final : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        TempLibrary lib;
        TestApp app{lib.folder()};
        QString file;
    };

    static void fill(Fixture& f, const char* entry = "政治.z")
    {
        for (const char* title : {"甲条", "乙条", "丙条"})
            f.file = fileCard(f.lib.folder(), g(entry), g(title), g("2008"), g("北京"),
                              g(title) + g("内容\r\n次行"))
                         .cardFile;
        fileCard(f.lib.folder(), g(entry), g("旧条"), g("2007"), g("上海"), g("旧的"));
        f.app.state.currentCategoryKey = gb::leftBytes(g(entry), 4);
    }

    static void pick(BrowserWindow& window, int row)
    {
        auto* tree = window.findChild<QTreeWidget*>("titleTree");
        tree->setCurrentItem(tree->topLevelItem(row));
    }

    static QTextEdit* content(BrowserWindow& window) { return window.findChild<QTextEdit*>("contentEdit"); }
    static void click(BrowserWindow& window, const char* name)
    {
        QTest::mouseClick(window.findChild<QAbstractButton*>(name), Qt::LeftButton);
    }

private Q_SLOTS:
    void listsTheYearAndStepsThroughYears()
    {
        Fixture f;
        fill(f);
        BrowserWindow window(f.app.context);
        window.show();
        auto* tree = window.findChild<QTreeWidget*>("titleTree");
        auto* year = window.findChild<QLineEdit*>("yearEdit");
        QCOMPARE(year->text(), QStringLiteral("2008"));
        QCOMPARE(titlesOf(*tree), QStringList({"甲条", "乙条", "丙条"}));
        QVERIFY(tree->topLevelItem(0)->text(1).startsWith(QStringLiteral("北京〃政治〃00000001〃")));

        click(window, "previousYearButton");
        QCOMPARE(year->text(), QStringLiteral("2007"));
        QCOMPARE(titlesOf(*tree), QStringList({"旧条"}));

        year->setText(QStringLiteral("近代"));
        click(window, "nextYearButton");
        QCOMPARE(year->text(), QStringLiteral("1"));
        QCOMPARE(tree->topLevelItemCount(), 0);
    }

    void modifyThenUndoThroughTheWindow()
    {
        Fixture f;
        fill(f);
        const QByteArray before = TempLibrary::readFile(f.file);
        BrowserWindow window(f.app.context);
        window.show();
        pick(window, 1);
        QCOMPARE(content(window)->toPlainText(), QStringLiteral("乙条内容\n次行"));
        auto* undo = window.findChild<QPushButton*>("undoButton");
        QVERIFY(!undo->isEnabled());

        content(window)->setPlainText(QStringLiteral("乙条新内容\n第二行"));
        click(window, "confirmButton");
        QCOMPARE(f.app.prompt.shown.size(), 1);
        QCOMPARE(f.app.prompt.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(f.app.prompt.shown[0].text, QStringLiteral("已修改。"));
        const QList<QByteArray> cards = CardFileEditor::splitCards(TempLibrary::readFile(f.file));
        const QList<QByteArray> old = CardFileEditor::splitCards(before);
        QCOMPARE(cards[0], old[0]);
        QCOMPARE(cards[2], old[2]);
        QCOMPARE(cards[1], g("乙条〃北京〃政治〃2008〃00000002〃乙条新内容\r\n第二行"));
        // Back from the message the list is reloaded; undo stays available.
        QVERIFY(content(window)->toPlainText().isEmpty());
        QVERIFY(undo->isEnabled());

        click(window, "undoButton");
        QCOMPARE(content(window)->toPlainText(),
                 QStringLiteral("如没有改变过标题选择，已把最近一次修改撤消。"));
        QVERIFY(!undo->isEnabled());
        QCOMPARE(TempLibrary::readFile(f.file), before);
    }

    void aFailedWriteSaysSoAndKeepsTheFile()
    {
        Fixture f;
        fill(f);
        const QByteArray before = TempLibrary::readFile(f.file);
        BrowserWindow window(f.app.context);
        window.show();
        pick(window, 0);
        content(window)->setPlainText(QString(3000, QLatin1Char('x')));

        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        rlimit small = saved;
        small.rlim_cur = rlim_t(before.size());
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        click(window, "confirmButton");
        setrlimit(RLIMIT_FSIZE, &saved);

        QCOMPARE(f.app.prompt.shown.size(), 1);
        QCOMPARE(f.app.prompt.shown[0].title, QStringLiteral("错误"));
        QVERIFY(!f.app.prompt.texts().contains(QStringLiteral("已修改。")));
        QCOMPARE(TempLibrary::readFile(f.file), before);
        QCOMPARE(content(window)->toPlainText(), QString(3000, QLatin1Char('x')));
    }

    void refusedContentStaysInTheBoxAndAFailedWriteToo()
    {
        Fixture f;
        fill(f);
        const QByteArray before = TempLibrary::readFile(f.file);
        BrowserWindow window(f.app.context);
        window.show();
        pick(window, 1);
        const QString edited = QStringLiteral("乙条改了◇一半");
        content(window)->setPlainText(edited);
        click(window, "confirmButton");
        QCOMPARE(f.app.prompt.shown.size(), 1);
        QVERIFY(f.app.prompt.lastText().contains(QStringLiteral("◇")));
        QCOMPARE(content(window)->toPlainText(), edited);
        QCOMPARE(TempLibrary::readFile(f.file), before);

        // Corrected in the box and confirmed again, the same card takes it.
        content(window)->setPlainText(QStringLiteral("乙条改好了"));
        click(window, "confirmButton");
        QCOMPARE(f.app.prompt.lastText(), QStringLiteral("已修改。"));
        QCOMPARE(CardFileEditor::splitCards(TempLibrary::readFile(f.file))[1],
                 g("乙条〃北京〃政治〃2008〃00000002〃乙条改好了"));
    }

    void deleteAsksFirstAndRemovesTheFileWithItsLastCard()
    {
        Fixture f;
        const QString file =
            fileCard(f.lib.folder(), g("体育.t"), g("独条"), g("2008"), g("广州"), g("只有一条")).cardFile;
        f.app.state.currentCategoryKey = g("体育");
        BrowserWindow window(f.app.context);
        window.show();
        auto* tree = window.findChild<QTreeWidget*>("titleTree");

        pick(window, 0);
        f.app.prompt.confirmAnswers.enqueue(false);
        click(window, "deleteButton");
        QCOMPARE(f.app.prompt.lastText(), QStringLiteral("请确认删除？"));
        QVERIFY(QFile::exists(file));
        QCOMPARE(tree->topLevelItemCount(), 1);

        pick(window, 0);
        click(window, "deleteButton");
        QVERIFY(!QFile::exists(file));
        QCOMPARE(tree->topLevelItemCount(), 0);
        RecordFile index;
        QVERIFY(index.open(f.lib.library().indexDatabasePath("2008", g("体育"))));
        QCOMPARE(index.count(), 0);
    }

    void aCrossTitleIsNeitherShownNorDeleted()
    {
        Fixture f;
        const QString file =
            fileCard(f.lib.folder(), g("政治.z"), g("×"), g("2008"), g("北京"), g("内容")).cardFile;
        f.app.state.currentCategoryKey = g("政治");
        BrowserWindow window(f.app.context);
        window.show();
        pick(window, 0);
        QVERIFY(content(window)->toPlainText().isEmpty());
        click(window, "deleteButton");
        click(window, "confirmButton");
        QVERIFY(f.app.prompt.shown.isEmpty());
        QVERIFY(QFile::exists(file));
    }

    void theYearOverlayListsEachYearOnce()
    {
        Fixture f;
        fill(f);
        {
            RecordFile history;
            QVERIFY(history.open(f.lib.library().historyPath()));
            history.append({"2007"});
            history.append({g("近代")});
            history.append({"20 07"});
        }
        BrowserWindow window(f.app.context);
        window.show();
        click(window, "browseRadio");
        auto* years = window.findChild<QListWidget*>("yearList");
        QVERIFY(years->isVisible());
        QVERIFY(!window.findChild<QTreeWidget*>("titleTree")->isVisible());
        QVERIFY(!window.findChild<QPushButton*>("exitButton")->isEnabled());
        QVERIFY(!window.findChild<QLineEdit*>("yearEdit")->isEnabled());
        QStringList listed;
        for (int i = 0; i < years->count(); ++i)
            listed.append(years->item(i)->text());
        QCOMPARE(listed, QStringList({"2008", "2007", "近代"}));

        QTest::mouseClick(years->viewport(), Qt::LeftButton, {},
                          years->visualItemRect(years->item(1)).center());
        QCOMPARE(window.findChild<QLineEdit*>("yearEdit")->text(), QStringLiteral("2007"));
        QVERIFY(!years->isVisible());
        QVERIFY(window.findChild<QPushButton*>("exitButton")->isEnabled());
        QCOMPARE(titlesOf(*window.findChild<QTreeWidget*>("titleTree")), QStringList({"旧条"}));
    }

    void runDocument_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("opens");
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
        Fixture f;
        fill(f);
        BrowserWindow window(f.app.context);
        window.show();
        pick(window, 0);
        QTextEdit* box = content(window);
        box->setPlainText(QStringLiteral("  ") + selection + QStringLiteral("  \n其他"));
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(selection.size() + 4, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        window.runDocument();
        QCOMPARE(f.app.shell.openedDocuments.size(), opens ? 1 : 0);
        QCOMPARE(f.app.prompt.shown.size(), opens ? 0 : 1);
        if (opens)
            QVERIFY(f.app.shell.openedDocuments[0].endsWith(selection));
        // The document is forgotten once run.
        window.runDocument();
        QCOMPARE(f.app.shell.openedDocuments.size(), opens ? 1 : 0);
    }

    void theEditMenuGoesThroughTheClipboardSeam()
    {
        Fixture f;
        fill(f);
        BrowserWindow window(f.app.context);
        window.show();
        pick(window, 0);
        QTextEdit* box = content(window);
        box->setPlainText(QStringLiteral("甲乙丙丁"));
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        Q_EMIT box->customContextMenuRequested(QPoint(5, 5));
        auto* menu = window.findChild<QMenu*>("editMenu");
        QVERIFY(menu);
        QStringList captions;
        for (QAction* action : menu->actions())
            captions.append(action->text());
        QCOMPARE(captions, QStringList({"剪切", "删除", "复制", "粘贴", "运行文档"}));
        menu->actions()[0]->trigger();
        QCOMPARE(f.app.clipboard.content, QStringLiteral("乙丙"));
        QCOMPARE(box->toPlainText(), QStringLiteral("甲丁"));
        f.app.clipboard.setText(QStringLiteral("戊"));
        menu->actions()[3]->trigger();
        QCOMPARE(box->toPlainText(), QStringLiteral("甲戊丁"));
    }

    void copyManagementOpensAfterTheBrowserClosed()
    {
        Fixture f;
        fill(f);
        registerBrowseWindows(f.app.navigator);
        bool browserOpenWhenAsked = true;
        f.app.navigator.registerWindow(WindowId::CopyManager, [&](AppContext&, QWidget*) {
            browserOpenWhenAsked =
                !f.app.modal.opened.isEmpty() && QApplication::topLevelWidgets().size() > 0 &&
                std::any_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                            [](QWidget* w) { return w->objectName() == QLatin1String("browserWindow"); });
        });
        f.app.modal.handlers.enqueue([](QWidget& window) {
            QTest::mouseClick(window.findChild<QPushButton*>("copyManagerButton"), Qt::LeftButton);
        });
        f.app.navigator.open(WindowId::Browser, f.app.context);
        QCOMPARE(f.app.modal.opened, QStringList({"browserWindow"}));
        QVERIFY(!browserOpenWhenAsked);
    }
};

QTEST_MAIN(BrowserWindowTest)
#include "tst_browserwindow.moc"
