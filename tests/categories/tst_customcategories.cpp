/*
 * Tests the custom category manager window and the CustomCategoryTable against a temporary
 * library. The Manager fixture owns the library, the app and the window, and it mirrors the main
 * window's list from the catalogue's added, renamed and removed signals. Each accepted name goes
 * into the table at once as its entry, the name plus ".v"; when the window closes, assignCodes
 * appends the next code to the entry and fills the code field. Helpers read the table back as
 * "entry|code" to check this, along with the name rules, the limit of seventy, renaming, deleting,
 * failures to write the table or make a folder, and filing and browsing a card under its code.
 */
#include "app/SharedState.h"
#include "browse/BrowseRegistration.h"
#include "categories/CategoryRegistration.h"
#include "categories/CustomCategoryTable.h"
#include "categories/CustomManagerWindow.h"
#include "library/GbText.h"
#include "library/RecordStore.h"
#include "support/CardFixture.h"
#include "support/Fakes.h"
#include "support/WidgetProbe.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Records of the custom table as "field 1|field 2".
QStringList tableOf(const TempLibrary& lib)
{
    // A table that cannot be opened reads as an empty list.
    QStringList out;
    RecordFile table;
    if (table.open(lib.library().customTablePath())) {
        for (const RecordFile::Row& row : table.rows())
            out.append(gb::decode(row.value(0)) + '|' + gb::decode(row.value(1)));
    }
    return out;
}

// Writes records straight into the table, before any manager is opened.
void addRecords(const TempLibrary& lib, const QList<QPair<QString, QString>>& records)
{
    RecordFile table;
    QVERIFY(table.open(lib.library().customTablePath()));
    for (const auto& [name, code] : records)
        table.append({gb::encode(name), gb::encode(code)});
}

// lib is declared before app because app is built from lib.folder(); window is declared last, so
// it is destroyed before them.
struct Manager
{
    TempLibrary lib;
    TestApp app{lib.folder()};
    QStringList mainList; // the main window's new custom entries, kept through the catalogue's signals
    bool listedAgain = false;
    std::unique_ptr<CustomManagerWindow> window;

    void open()
    {
        app.categories.current(); // as the main window has listed it
        // The connections are made before the window exists, so no change it makes is missed.
        QObject::connect(&app.categories, &CategoryCatalogModel::added,
                         [this](const QByteArray& entry) { mainList.append(gb::decode(entry)); });
        QObject::connect(&app.categories, &CategoryCatalogModel::renamed,
                         [this](const QByteArray& before, const QByteArray& after) {
                             // A rename replaces the entry in place, keeping its position in the
                             // list.
                             mainList.replace(mainList.indexOf(gb::decode(before)), gb::decode(after));
                         });
        QObject::connect(&app.categories, &CategoryCatalogModel::removed,
                         [this](const QByteArray& entry) { mainList.removeAll(gb::decode(entry)); });
        QObject::connect(&app.categories, &CategoryCatalogModel::changed, [this] { listedAgain = true; });
        window = std::make_unique<CustomManagerWindow>(app.context);
        window->show();
    }
    void type(const QString& name) { child<QLineEdit>(*window, "nameEdit")->setText(name); }
    void click(const char* button) { clickButton(*window, button); }
    void select(const QString& entry)
    {
        auto* list = child<QListWidget>(*window, "addedList");
        // An absent entry gives a null item from value(0).
        list->setCurrentItem(list->findItems(entry, Qt::MatchExactly).value(0));
    }
    QStringList added() const { return itemTexts(child<QListWidget>(*window, "addedList")); }
};

} // namespace

class CustomCategoriesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addChecksTheName_data()
    {
        // A name must come to four bytes, four ASCII characters or two hanzi; spaces are not
        // counted.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("messages");
        const QString length = QStringLiteral("名称必须是4个字符或2个中文字。");
        const QString builtIn = QStringLiteral("本目录在系统中已有，请重新命名。");
        const QString before = QStringLiteral("本目录已添加过，请重新命名。");
        // clang-format off
        QTest::newRow("new name")                  << QStringLiteral("宠物") << QStringList();
        QTest::newRow("four ASCII")                << QStringLiteral("Pets") << QStringList();
        QTest::newRow("pseudo key")                << QStringLiteral("自定") << QStringList();
        QTest::newRow("one character")             << QStringLiteral("宠") << QStringList({length});
        // Without its spaces "a b " is two bytes, so it is refused for length.
        QTest::newRow("spaces do not count")       << QStringLiteral("a b ") << QStringList({length});
        QTest::newRow("built-in")                  << QStringLiteral("政治") << QStringList({builtIn});
        // Spare names count as built-in as well.
        QTest::newRow("spare")                     << QStringLiteral("备01") << QStringList({builtIn});
        // 摄影 is already in the table from the records added below.
        QTest::newRow("added before")              << QStringLiteral("摄影") << QStringList({before});
        // A name that fails both checks gets both messages, in this order.
        QTest::newRow("built-in and added before") << QStringLiteral("新闻") << QStringList({builtIn, before});
        QTest::newRow("folder separator")          << QStringLiteral("a/bc") << QStringList({"分类名称中不可含有“/”字符，请删去后再试。"});
        QTest::newRow("index separator")           << QStringLiteral("a&bc") << QStringList({"分类名称中不可含有“&”字符，请删去后再试。"});
        // clang-format on
    }
    void addChecksTheName()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, messages);
        Manager manager;
        addRecords(manager.lib, {{"摄影.vvv01", "vv01"}, {"新闻.vvv02", "vv02"}});
        manager.open();
        manager.type(name);
        manager.click("addButton");
        QCOMPARE(manager.app.prompt.texts(), messages);
        for (const auto& shown : manager.app.prompt.shown)
            QCOMPARE(shown.title, QStringLiteral("提示"));
        // An accepted name is listed as the name plus ".v".
        const QStringList expected = messages.isEmpty() ? QStringList({name + ".v"}) : QStringList();
        QCOMPARE(manager.added(), expected);
        QCOMPARE(manager.mainList, expected);
        // The table grows from two records to three as soon as a name is added, before any code is
        // given.
        QCOMPARE(tableOf(manager.lib).size(), messages.isEmpty() ? 3 : 2);
    }

    void theSeventiethIsAddedAndTheSeventyFirstRefused()
    {
        Manager manager;
        QList<QPair<QString, QString>> records;
        // Builds 69 records, c001.vvv01 to c069.vvv69.
        for (int i = 1; i <= 69; ++i) {
            const QString code = QStringLiteral("vv%1").arg(i, 2, 10, QLatin1Char('0'));
            records.append({QStringLiteral("c%1.v").arg(i, 3, 10, QLatin1Char('0')) + code, code});
        }
        addRecords(manager.lib, records);
        manager.open();
        QCOMPARE(child<QLabel>(*manager.window, "countLabel")->text(), QStringLiteral("69"));
        manager.type(QStringLiteral("宠物"));
        // The seventieth name is accepted without a prompt.
        manager.click("addButton");
        QVERIFY(manager.app.prompt.shown.isEmpty());
        manager.type(QStringLiteral("摄影"));
        // The seventy-first is refused with the limit message.
        manager.click("addButton");
        QCOMPARE(manager.app.prompt.texts(), QStringList({CustomCategoryTable::limitMessage()}));
        QCOMPARE(manager.added(), QStringList({"宠物.v"}));
        manager.window->close();
        // Closing gives the seventieth entry vv70, after the highest code in the table.
        QCOMPARE(tableOf(manager.lib).last(), QStringLiteral("宠物.vvv70|vv70"));
    }

    void renameThenCloseGivesTheNewNameTheNextCode()
    {
        Manager manager;
        manager.open();
        manager.type(QStringLiteral("宠物"));
        manager.click("addButton");
        manager.select(QStringLiteral("宠物.v"));
        manager.type(QStringLiteral("摄影"));
        // The rename comes before closing, so no code has been given yet.
        manager.click("renameButton");
        QVERIFY(manager.app.prompt.shown.isEmpty());
        QCOMPARE(manager.added(), QStringList({"摄影.v"}));
        QCOMPARE(manager.mainList, QStringList({"摄影.v"}));
        QVERIFY(child<QLineEdit>(*manager.window, "nameEdit")->text().isEmpty());
        manager.window->close();
        // The code goes to the new name, and the old name never reaches the table.
        QCOMPARE(tableOf(manager.lib), QStringList({"摄影.vvv01|vv01"}));
        // Giving the code also made the category's folder.
        QVERIFY(QDir(manager.lib.library().categoryFolder("vv01")).exists());
    }

    void renameAndDeleteNeedASelection()
    {
        Manager manager;
        manager.open();
        manager.type(QStringLiteral("宠物"));
        manager.click("addButton");
        manager.type(QStringLiteral("摄影"));
        manager.click("renameButton");
        manager.click("deleteButton");
        manager.select(QStringLiteral("宠物.v"));
        manager.click("renameButton");
        // Rename and delete without a selection are refused, and the name box is emptied; the
        // later rename with a selection then finds the box empty.
        QCOMPARE(manager.app.prompt.texts(), QStringList({"项目还没有选中。", "项目还没有选中。",
                                                          "更名必须在右上方空格内先填妥要更改的名称。"}));
        QCOMPARE(manager.added(), QStringList({"宠物.v"}));
        // The name box is cleared after a refused rename too.
        QVERIFY(child<QLineEdit>(*manager.window, "nameEdit")->text().isEmpty());
    }

    void addDeleteAddGivesConsecutiveCodes()
    {
        Manager manager;
        addRecords(manager.lib, {{"摄影.vvv01", "vv01"}});
        manager.open();
        for (const char* name : {"甲乙", "丙丁"}) {
            manager.type(QString::fromUtf8(name));
            manager.click("addButton");
        }
        manager.select(QStringLiteral("甲乙.v"));
        // Declining the confirmation keeps the entry.
        manager.app.prompt.confirmAnswers.enqueue(false);
        manager.click("deleteButton");
        QCOMPARE(manager.added(), QStringList({"甲乙.v", "丙丁.v"}));
        manager.select(QStringLiteral("甲乙.v"));
        manager.click("deleteButton");
        QCOMPARE(manager.app.prompt.shown.last().text,
                 QStringLiteral("选中的自定义分类目录将删除，请确认是否删除?"));
        QCOMPARE(manager.added(), QStringList({"丙丁.v"}));
        QCOMPARE(manager.mainList, QStringList({"丙丁.v"}));
        manager.type(QStringLiteral("戊己"));
        manager.click("addButton");
        manager.window->close();
        // 摄影 keeps vv01; 甲乙 was deleted before closing and never took a code, so the codes run
        // vv02, vv03 with no gap.
        QCOMPARE(tableOf(manager.lib),
                 QStringList({"摄影.vvv01|vv01", "丙丁.vvv02|vv02", "戊己.vvv03|vv03"}));
    }

    // A table that cannot be written keeps the entry listed, says why, and gives no codes on closing.
    void aTableThatCannotBeWrittenKeepsTheEntry()
    {
        Manager manager;
        manager.open();
        manager.type(QStringLiteral("甲乙"));
        manager.click("addButton");
        manager.select(QStringLiteral("甲乙.v"));
        // Text written over the table leaves it unreadable.
        QVERIFY(TempLibrary::writeFile(manager.lib.library().customTablePath(), "not a table"));
        manager.app.prompt.confirmAnswers.enqueue(true);
        manager.click("deleteButton");
        QVERIFY2(
            manager.app.prompt.lastText().startsWith(QStringLiteral("自定义分类目录表无法打开，未能删除：")),
            qPrintable(manager.app.prompt.lastText()));
        QCOMPARE(manager.app.prompt.shown.last().title, QStringLiteral("错误"));
        QCOMPARE(manager.added(), QStringList({"甲乙.v"}));
        QCOMPARE(manager.mainList, QStringList({"甲乙.v"}));
        // Closing still tries to give codes and fails with a second error.
        manager.window->close();
        QCOMPARE(manager.app.prompt.shown.last().title, QStringLiteral("错误"));
        QVERIFY(manager.app.prompt.lastText().startsWith(QStringLiteral("新的自定义分类目录未能编码：")));
    }

    // Codes stand once committed; a folder that cannot be made is said, not dropped.
    void aCategoryFolderThatCannotBeMadeIsReported()
    {
        TempLibrary lib;
        CustomCategoryTable table(lib.library());
        QVERIFY(table.add(gb::u8("宠物")).outcome.ok());
        // A file now sits where the folder for vv01 would go.
        QVERIFY(TempLibrary::writeFile(lib.library().categoryFolder("vv01"), "a file, not a folder"));
        const CustomCategoryTable::Codes codes = table.assignCodes();
        // The code is still given, and the outcome reports the missing folder.
        QCOMPARE(codes.given, QList<QByteArray>({"vv01"}));
        QCOMPARE(codes.outcome.status, Outcome::Status::Failed);
        QVERIFY2(codes.outcome.message.startsWith(
                     QStringLiteral("新的自定义分类目录已编码，但其文件夹未能建立：")),
                 qPrintable(codes.outcome.message));
    }

    void aCustomCategoryIsFiledAndBrowsedUnderItsCode()
    {
        TempLibrary lib;
        CustomCategoryTable table(lib.library());
        QVERIFY(table.add(gb::u8("宠物")).outcome.ok());
        QVERIFY(table.add(gb::u8("摄影")).outcome.ok());
        QCOMPARE(table.assignCodes().given, QList<QByteArray>({"vv01", "vv02"}));
        const SaveOutcome saved = fileCard(lib.folder(), gb::u8("摄影.v"), gb::u8("镜头"), gb::u8("2008"),
                                           gb::u8("北京"), gb::u8("光圈"));
        QVERIFY(saved.ok());
        // The card is filed under the code's folder, then the year.
        QCOMPARE(QFileInfo(saved.cardFile).dir().path(), lib.library().cardFolder("vv02", "2008"));
        QVERIFY(saved.cardFile.contains(QStringLiteral("/信息库/vv02/2008/")));

        TestApp app(lib.folder());
        bool menuEnabled = false;
        QObject::connect(&app.categories, &CategoryCatalogModel::customMenuReleased,
                         [&] { menuEnabled = true; });
        registerBrowseWindows(app.navigator);
        registerCategoryWindows(app.navigator);
        QStringList listed;
        QString label;
        app.modal.handlers.enqueue([&](QWidget& chooser) {
            auto* list = child<QListWidget>(chooser, "customList");
            QCOMPARE(list->count(), 2);
            clickButton(chooser, "okButton");
            // OK with nothing chosen leaves the chooser open, so only one window has been opened.
            QCOMPARE(app.modal.opened.size(), 1); // nothing chosen: the chooser stays
            // Row 1 is 摄影, the second entry added.
            list->setCurrentRow(1);
            clickButton(chooser, "okButton");
        });
        app.modal.handlers.enqueue([&](QWidget& browser) {
            listed = itemTexts(child<QTableView>(browser, "titleTree"));
            label = child<QLabel>(browser, "categoryLabel")->text();
        });
        app.navigator.open(WindowId::CustomChooser, app.context);
        // The chooser's OK opened the browser for the chosen category.
        QCOMPARE(app.modal.opened, QStringList({"customChooserWindow", "browserWindow"}));
        QCOMPARE(listed, QStringList({"镜头"}));
        // The label shows the name without ".v".
        QCOMPARE(label, QStringLiteral("摄影"));
        QVERIFY(menuEnabled);
    }
};

QTEST_MAIN(CustomCategoriesTest)
#include "tst_customcategories.moc"
