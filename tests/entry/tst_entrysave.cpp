#include "EntryFixture.h"
#include "entry/CardSaver.h"
#include "entry/EntryWindow.h"
#include "entry/QuickRecordWindow.h"
#include "library/CardFormat.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/RecordStore.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>

namespace {

QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QList<QByteArray> indexEntries(const TempLibrary& lib, const char* year, const char* key)
{
    QList<QByteArray> out;
    RecordFile file;
    if (file.open(lib.library().indexDatabasePath(g(year), g(key)))) {
        for (const auto& row : file.rows())
            out.append(row.value(0));
    }
    return out;
}

QString message(SaveOutcome::Check check)
{
    return gb::decode(CardSaver::checkMessage(check));
}

} // namespace

// "存档" of both entry windows: the checks, the confirmation, what is written and what the form shows.
class TestEntrySave final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checksRunInOrder_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no category, all empty") << ""
                                                << ""
                                                << ""
                                                << ""
                                                << "" << message(SaveOutcome::Check::CategoryNotChosen);
        QTest::newRow("title of spaces") << "政治.z"
                                         << " 　 "
                                         << ""
                                         << ""
                                         << "" << message(SaveOutcome::Check::TitleMissing);
        QTest::newRow("no year") << "政治.z"
                                 << "题"
                                 << " "
                                 << ""
                                 << "" << message(SaveOutcome::Check::YearMissing);
        QTest::newRow("year 19 9") << "政治.z"
                                   << "题"
                                   << "19 9"
                                   << ""
                                   << "" << message(SaveOutcome::Check::YearTooShort);
        QTest::newRow("region of spaces") << "政治.z"
                                          << "题"
                                          << "近代"
                                          << "　"
                                          << "" << message(SaveOutcome::Check::RegionMissing);
        QTest::newRow("content of spaces") << "政治.z"
                                           << "题"
                                           << "2008"
                                           << "北京"
                                           << "  　 " << message(SaveOutcome::Check::ContentMissing);
        QTest::newRow("field mark in title") << "政治.z"
                                             << "甲〃乙"
                                             << "2008"
                                             << "北京"
                                             << "内容"
                                             << "题目中不可含有“〃”字符，请删去后再存档。";
        QTest::newRow("card end in content") << "政治.z"
                                             << "题"
                                             << "2008"
                                             << "北京"
                                             << "内容◇"
                                             << "信息内容中不可含有“◇”字符，请删去后再存档。";
    }

    void checksRunInOrder()
    {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(QString, region);
        QFETCH(QString, content);
        QFETCH(QString, expected);

        EntryFixture f;
        EntryWindow window(f.app.context, &f.mainWindow);
        window.show();
        if (!entry.isEmpty())
            clickEntry(window, entry);
        f.app.prompt.shown.clear(); // the category click may ask about the year
        fill(window, title, year, region, content);
        clickButton(window, "saveButton");

        QCOMPARE(f.app.prompt.texts(), QStringList{expected});
        QCOMPARE(f.app.prompt.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(f.app.prompt.shown.first().icon, Prompt::Icon::Information);
        QVERIFY(f.app.modal.opened.isEmpty());
        QCOMPARE(filesUnder(f.lib.path("信息库")), QStringList());
        QCOMPARE(text(window, "contentEdit"), content);
        QCOMPARE(text(window, "titleEdit"), title);
    }

    void categoryClickShowsNextNumber()
    {
        EntryFixture f;
        EntryWindow window(f.app.context, &f.mainWindow);
        window.show();
        QCOMPARE(text(window, "yearEdit"), QStringLiteral("2008"));

        clickEntry(window, "政治.z");
        QCOMPARE(text(window, "numberLabel"), QStringLiteral("00000001"));
        QCOMPARE(text(window, "categoryNameEdit"), QStringLiteral("政治"));
        QVERIFY(f.app.prompt.shown.isEmpty());
        // The index folder does not exist yet, so nothing is left behind.
        QVERIFY(!QFileInfo::exists(f.lib.library().indexDatabasePath(g("2008"), g("政治"))));

        const CardSaver saver(f.lib.folder(), f.lib.installationNumber(), CategoryCatalog());
        for (int i = 0; i < 3; ++i)
            QVERIFY(saver
                        .save({g("政治.z"), g("题"), g("2008"), g("北京"), g("内容"), false},
                              QDate(2008, 1, 1), {})
                        .ok());
        clickEntry(window, "政治.z");
        QCOMPARE(text(window, "numberLabel"), QStringLiteral("00000004"));

        // A used year folder gets an empty index database for a category that has none.
        clickEntry(window, "经济.j");
        QCOMPARE(text(window, "numberLabel"), QStringLiteral("00000001"));
        QVERIFY(QFileInfo::exists(f.lib.library().indexDatabasePath(g("2008"), g("经济"))));
    }

    void categoryClickNeedsFourByteYear()
    {
        EntryFixture f;
        EntryWindow window(f.app.context, &f.mainWindow);
        window.show();
        child<QLineEdit>(window, "yearEdit")->setText("20");
        clickEntry(window, "政治.z");
        QCOMPARE(f.app.prompt.texts(), QStringList{"年限或年份必须为4个字符或2个中文字。"});
        QCOMPARE(f.app.prompt.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(text(window, "numberLabel"), QStringLiteral("00000000"));
        QCOMPARE(text(window, "categoryNameEdit"), QString());

        // A year that would leave the library is refused before any folder is made.
        f.app.prompt.shown.clear();
        child<QLineEdit>(window, "yearEdit")->setText("./..");
        clickEntry(window, "政治.z");
        QCOMPARE(f.app.prompt.shown.size(), 1);
        QCOMPARE(text(window, "numberLabel"), QStringLiteral("00000000"));
        QCOMPARE(filesUnder(f.lib.path("索引数据")), QStringList());
    }

    void theCategoryShownIsTheCategoryFiled()
    {
        EntryFixture f;
        EntryWindow window(f.app.context, &f.mainWindow);
        window.show();
        auto* list = child<QListWidget>(window, "categoryList");
        const auto highlighted = [list] {
            const QList<QListWidgetItem*> selected = list->selectedItems();
            return selected.size() == 1 ? selected.first()->text() : QString();
        };

        // The text of one entry, then the check-box square of another.
        clickEntry(window, "新闻.x");
        clickEntrySquare(window, "法律.f");
        QTRY_COMPARE(highlighted(), QStringLiteral("法律.f"));
        QCOMPARE(text(window, "categoryNameEdit"), QStringLiteral("法律"));
        QCOMPARE(list->findItems("法律.f", Qt::MatchExactly).first()->checkState(), Qt::Unchecked);
        fill(window, "方框", "2008", "北京", "内容");
        clickButton(window, "saveButton");
        QCOMPARE(indexEntries(f.lib, "2008", "法律").size(), 1);
        QVERIFY(indexEntries(f.lib, "2008", "新闻").isEmpty());

        // The keyboard alone: arrows and End move the current category.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(text(window, "categoryNameEdit"), QStringLiteral("政治"));
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Up);
        const QString chosen = text(window, "categoryNameEdit");
        QVERIFY2(highlighted().startsWith(chosen), qPrintable(highlighted() + " / " + chosen));
        QVERIFY(chosen != QStringLiteral("政治"));
        fill(window, "键盘", "2008", "上海", "内容");
        clickButton(window, "saveButton");
        QCOMPARE(indexEntries(f.lib, "2008", qPrintable(chosen)).size(), 1);

        // A pick the year refuses leaves the earlier category current, highlighted and named.
        clickEntry(window, "政治.z");
        child<QLineEdit>(window, "yearEdit")->setText("20");
        f.app.prompt.shown.clear();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(f.app.prompt.texts(), QStringList{"年限或年份必须为4个字符或2个中文字。"});
        QTRY_COMPARE(highlighted(), QStringLiteral("政治.z"));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("政治.z"));
        QCOMPARE(text(window, "categoryNameEdit"), QStringLiteral("政治"));
        f.app.modal.handlers.enqueue(
            [](QWidget& confirmation) { clickButton(confirmation, "confirmButton"); });
        fill(window, "四位年份", "2008", "北京", "内容");
        clickButton(window, "saveButton");
        QCOMPARE(indexEntries(f.lib, "2008", "政治").size(), 1);
    }

    void pastedTitleWithControlCharactersFilesAsOneLine()
    {
        EntryFixture f;
        EntryWindow window(f.app.context, &f.mainWindow);
        window.show();
        clickEntry(window, "政治.z");
        fill(window, {}, "2008", "北京", "内容");
        QGuiApplication::clipboard()->setText(QStringLiteral("北京\t新闻\r\n发布会"));
        child<QLineEdit>(window, "titleEdit")->paste();
        clickButton(window, "saveButton");
        const QList<QByteArray> index = indexEntries(f.lib, "2008", "政治");
        QCOMPARE(index.size(), 1);
        QVERIFY2(index.first().startsWith(g("北京新闻发布会&北京&政治&")), index.first().constData());
    }

    void confirmedSaveFilesTheCard()
    {
        EntryFixture f;
        EntryWindow window(f.app.context, &f.mainWindow);
        window.show();
        fill(window, "中国 加入 世贸", "2008", " 北京", "第一行\n第二行");
        clickEntry(window, "政治.z");
        QStringList shownInConfirmation;
        f.app.modal.handlers.enqueue([&](QWidget& confirmation) {
            for (const char* name :
                 {"categoryLabel", "yearLabel", "regionLabel", "titleLabel", "contentEdit"})
                shownInConfirmation.append(text(confirmation, name));
            clickButton(confirmation, "confirmButton");
        });
        clickButton(window, "saveButton");

        QCOMPARE(f.app.modal.opened, QStringList{"confirmationWindow"});
        QCOMPARE(shownInConfirmation,
                 (QStringList{"政治", "2008", "北京", " 题：中国 加入 世贸", "第一行\n第二行"}));
        QVERIFY(f.app.prompt.shown.isEmpty());

        const QStringList cards = filesUnder(f.lib.path("信息库/政治/2008"));
        QCOMPARE(cards.size(), 1);
        const QByteArray cardFile = TempLibrary::readFile(f.lib.path("信息库/政治/2008/") + cards.first());
        QVERIFY2(cardFile.contains(g("第一行\r\n第二行")), cardFile.constData());
        QVERIFY(cardFile.contains(g("中国加入世贸")));
        const QList<QByteArray> index = indexEntries(f.lib, "2008", "政治");
        QCOMPARE(index.size(), 1);
        QVERIFY(index.first().startsWith(g("中国加入世贸& 北京&政治&00000001&")));
        QCOMPARE(filesUnder(f.lib.path("副本备存")).size(), 1);
        const HistoryLists history(f.lib.library().historyPath());
        QCOMPARE(history.stored(HistoryLists::Kind::Year), QList<QByteArray>{g("2008")});
        QCOMPARE(history.stored(HistoryLists::Kind::Region), QList<QByteArray>{g("北京")});

        QCOMPARE(text(window, "contentEdit"),
                 QStringLiteral("  提示：标题为：中国加入世贸……的信息已录入到信息库中，并已留存副本。"));
        QCOMPARE(text(window, "numberLabel"), QStringLiteral("00000001"));
        QCOMPARE(text(window, "recordCountLabel"), QStringLiteral("00000001"));
        QCOMPARE(text(window, "titleEdit"), QString());
        QCOMPARE(text(window, "regionEdit"), QString());
        QCOMPARE(text(window, "categoryNameEdit"), QString());
        QCOMPARE(text(window, "yearEdit"), QStringLiteral("2008"));
        QVERIFY(child<QListWidget>(window, "categoryList")->selectedItems().isEmpty());
        QVERIFY(child<QCheckBox>(window, "copyCheck")->isChecked());
        QVERIFY(!f.app.state.confirmationDeclined);

        // The next card needs a category click; the year changed since shows the number really used.
        fill(window, "二", "2009", "上海", "内容");
        clickButton(window, "saveButton");
        QCOMPARE(f.app.prompt.texts(), QStringList{message(SaveOutcome::Check::CategoryNotChosen)});
        clickEntry(window, "政治.z");
        QCOMPARE(text(window, "numberLabel"), QStringLiteral("00000001"));
        child<QCheckBox>(window, "copyCheck")->setChecked(false);
        clickButton(window, "saveButton");
        QCOMPARE(text(window, "contentEdit"),
                 QStringLiteral("  提示：标题为：二……的信息已录入到信息库中，没有留存副本。"));
        QCOMPARE(filesUnder(f.lib.path("副本备存")).size(), 1);
    }

    void changedYearGetsItsOwnNumber()
    {
        EntryFixture f;
        const CardSaver saver(f.lib.folder(), f.lib.installationNumber(), CategoryCatalog());
        QVERIFY(
            saver.save({g("政治.z"), g("旧"), g("2009"), g("北京"), g("内容"), false}, QDate(2008, 1, 1), {})
                .ok());
        EntryWindow window(f.app.context, &f.mainWindow);
        window.show();
        clickEntry(window, "政治.z");
        QCOMPARE(text(window, "numberLabel"), QStringLiteral("00000001"));
        fill(window, "新", "2009", "北京", "内容");
        clickButton(window, "saveButton");
        QCOMPARE(text(window, "numberLabel"), QStringLiteral("00000002"));
        QCOMPARE(indexEntries(f.lib, "2009", "政治").size(), 2);
    }

    void backInConfirmationWritesNothing()
    {
        EntryFixture f;
        EntryWindow window(f.app.context, &f.mainWindow);
        window.show();
        clickEntry(window, "政治.z");
        fill(window, "题目", "2008", "北京", "内容");
        f.app.modal.handlers.enqueue([](QWidget& confirmation) { clickButton(confirmation, "backButton"); });
        clickButton(window, "saveButton");

        QCOMPARE(f.app.modal.opened, QStringList{"confirmationWindow"});
        QVERIFY(f.app.prompt.shown.isEmpty());
        QCOMPARE(filesUnder(f.lib.path("信息库")), QStringList());
        QCOMPARE(indexEntries(f.lib, "2008", "政治"), QList<QByteArray>());
        QCOMPARE(filesUnder(f.lib.path("副本备存")), QStringList());
        QCOMPARE(HistoryLists(f.lib.library().historyPath()).stored(HistoryLists::Kind::Year),
                 QList<QByteArray>());
        QCOMPARE(text(window, "titleEdit"), QStringLiteral("题目"));
        QCOMPARE(text(window, "contentEdit"), QStringLiteral("内容"));
        QCOMPARE(child<QListWidget>(window, "categoryList")->selectedItems().size(), 1);
        QVERIFY(!f.app.state.confirmationDeclined);

        // The next "存档" starts afresh: closing the confirmation window counts as going ahead.
        clickButton(window, "saveButton");
        QCOMPARE(indexEntries(f.lib, "2008", "政治").size(), 1);
    }

    void unwritableCardFolderIsAnError()
    {
        EntryFixture f;
        QVERIFY(QDir().mkpath(f.lib.path("信息库/政治")));
        QVERIFY(TempLibrary::writeFile(f.lib.path("信息库/政治/2008"), "not a folder"));
        EntryWindow window(f.app.context, &f.mainWindow);
        window.show();
        clickEntry(window, "政治.z");
        fill(window, "题目", "2008", "北京", "内容");
        clickButton(window, "saveButton");
        QCOMPARE(f.app.prompt.texts(),
                 QStringList{QStringLiteral("无法建立文件夹“%1”，信息未能存入。").arg(f.lib.path("信息库/政治/2008"))});
        QCOMPARE(f.app.prompt.shown.first().title, QStringLiteral("错误"));
        QCOMPARE(f.app.prompt.shown.first().icon, Prompt::Icon::Error);
        QCOMPARE(HistoryLists(f.lib.library().historyPath()).stored(HistoryLists::Kind::Year),
                 QList<QByteArray>());
        QCOMPARE(filesUnder(f.lib.path("副本备存")), QStringList());
        QCOMPARE(text(window, "contentEdit"), QStringLiteral("内容"));
    }

    void quickRecordUsesItsHintLine()
    {
        EntryFixture f;
        QuickRecordWindow window(f.app.context, &f.mainWindow);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("信息快录"));
        QCOMPARE(text(window, "hintEdit"), QStringLiteral("  提示："));

        clickEntry(window, "政治.z");
        fill(window, "", "2008", "北京", "剪贴的内容");
        clickButton(window, "saveButton");
        QCOMPARE(text(window, "hintEdit"), "  提示：" + message(SaveOutcome::Check::TitleMissing));
        QVERIFY(f.app.prompt.shown.isEmpty());
        QVERIFY(f.app.modal.opened.isEmpty());

        QString hintDuringConfirmation;
        f.app.modal.handlers.enqueue([&](QWidget&) { hintDuringConfirmation = text(window, "hintEdit"); });
        child<QLineEdit>(window, "titleEdit")->setText("一个很长的题目一个很长的题目一个很长的题目");
        clickButton(window, "saveButton");
        QCOMPARE(hintDuringConfirmation, QString());
        QCOMPARE(f.app.state.capturedClipboardText, g("剪贴的内容"));
        QVERIFY(f.app.prompt.shown.isEmpty());
        QCOMPARE(text(window, "hintEdit"),
                 QStringLiteral("  提示：标题为：一个很长的题目一个很长的题目一……的信息已录入。"));
        QCOMPARE(text(window, "contentEdit"), QString());
        QCOMPARE(text(window, "titleEdit"), QString());
        QCOMPARE(text(window, "regionEdit"), QString());
        QCOMPARE(indexEntries(f.lib, "2008", "政治").size(), 1);

        // A category click with a short year is still a message box.
        child<QLineEdit>(window, "yearEdit")->setText("08");
        clickEntry(window, "政治.z");
        QCOMPARE(f.app.prompt.texts(), QStringList{"年限或年份必须为4个字符或2个中文字。"});
    }
};

QTEST_MAIN(TestEntrySave)
#include "tst_entrysave.moc"
