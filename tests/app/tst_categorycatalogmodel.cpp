#include "app/CategoryCatalogModel.h"
#include "categories/CustomCategoryTable.h"
#include "library/GbText.h"
#include "library/RecordStore.h"
#include "support/TempLibrary.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A record written as another process would: straight into the table, telling nobody.
void appendElsewhere(const TempLibrary& lib, const char* nameField, const char* code)
{
    RecordFile table;
    QVERIFY(table.open(lib.library().customTablePath()));
    QVERIFY(table.append({gb::u8(nameField), gb::u8(code)}));
}

} // namespace

// The session's catalogue: read once, told of the manager's changes, and catching those of other
// processes by the table's stamp.
class CategoryCatalogModelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anotherProcessChangeIsNoticedOnce()
    {
        TempLibrary lib;
        CategoryCatalogModel model(lib.folder());
        QSignalSpy changed(&model, &CategoryCatalogModel::changed);
        QVERIFY(model.current().customEntries().isEmpty());

        appendElsewhere(lib, "宠物.vvv01", "vv01");
        const CategoryCatalog::TableStamp written = CategoryCatalog::tableStamp(lib.folder());
        QVERIFY(written.exists && !written.settled); // just written: not to be trusted yet
        QCOMPARE(CategoryCatalog::tableStamp(lib.folder()), written);
        QCOMPARE(model.current().customEntries(), QList<QByteArray>{gb::u8("宠物.v")});
        QCOMPARE(model.current().resolve(gb::u8("宠物.v"))->key, QByteArray("vv01"));
        QCOMPARE(changed.count(), 1);
        model.current();
        QCOMPARE(changed.count(), 1); // read again while unsettled, but the same entries

        appendElsewhere(lib, "摄影.vvv02", "vv02");
        QVERIFY(CategoryCatalog::tableStamp(lib.folder()) != written);
        QCOMPARE(model.current().customEntries().size(), 2);
        QCOMPARE(changed.count(), 2);
    }

    void managerChangesAreToldEntryByEntry()
    {
        TempLibrary lib;
        CategoryCatalogModel model(lib.folder());
        QSignalSpy added(&model, &CategoryCatalogModel::added);
        QSignalSpy renamed(&model, &CategoryCatalogModel::renamed);
        QSignalSpy changed(&model, &CategoryCatalogModel::changed);
        model.current();
        CustomCategoryTable table(lib.library());

        QVERIFY(table.add(gb::u8("宠物")).outcome.ok());
        model.noteAdded(gb::u8("宠物.v"));
        QVERIFY(table.rename(gb::u8("宠物.v"), gb::u8("花鸟")).outcome.ok());
        model.noteRenamed(gb::u8("宠物.v"), gb::u8("花鸟.v"));
        QCOMPARE(added.count(), 1);
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(changed.count(), 0);
        // Codes given change no entry: nothing to list again, and the code resolves at once.
        QCOMPARE(table.assignCodes().given, QList<QByteArray>{"vv01"});
        model.noteRewritten();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.current().resolve(gb::u8("花鸟.v"))->key, QByteArray("vv01"));

        // Another process added one before ours: an entry-by-entry change would leave it out.
        appendElsewhere(lib, "园艺.vvv02", "vv02");
        QVERIFY(table.add(gb::u8("摄影")).outcome.ok());
        model.noteAdded(gb::u8("摄影.v"));
        QCOMPARE(added.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.current().customEntries(),
                 (QList<QByteArray>{gb::u8("花鸟.v"), gb::u8("园艺.v"), gb::u8("摄影.v")}));
    }
};

QTEST_MAIN(CategoryCatalogModelTest)
#include "tst_categorycatalogmodel.moc"
