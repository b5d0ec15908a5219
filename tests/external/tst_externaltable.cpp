/*
 * Opens the external numbers table through its model three times on one temporary library,
 * checking what each opening sees: a new table shows 50 rows of two columns, appended rows and
 * edited cells are still there at the next opening, and a file cut below 50 records is padded back
 * to 50 blank rows when opened again.
 */
#include "external/ExternalTableModel.h"
#include "library/GbText.h"
#include "support/TempLibrary.h"

#include <QTest>

// The external numbers table: padded to 50 on opening, rows added and removed, edits written back.
class TestExternalTable final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void padsTo50AndKeepsLongerTables()
    {
        TempLibrary lib;
        const QString path = lib.library().externalTablePath();
        {
            ExternalTableModel model;
            QVERIFY(model.open(path));
            QCOMPARE(model.rowCount(), 50);
            QCOMPARE(model.columnCount(), 2);
            QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("库号"));
            QVERIFY(model.setData(model.index(49, 1), QStringLiteral("老王的机器")));
            for (int i = 0; i < 10; ++i)
                QVERIFY(model.appendBlank());
            QCOMPARE(model.rowCount(), 60);
        }
        {
            ExternalTableModel model;
            QVERIFY(model.open(path));
            QCOMPARE(model.rowCount(), 60);
            QCOMPARE(model.data(model.index(49, 1)).toString(), QStringLiteral("老王的机器"));
            QVERIFY(model.setData(model.index(59, 0), QStringLiteral("12345")));
            QVERIFY(model.removeLast()); // whatever the last row holds
            QCOMPARE(model.rowCount(), 59);
            // Twelve removals after the first take the table from 59 to 47 rows, below the size
            // that opening pads to.
            for (int i = 0; i < 12; ++i)
                QVERIFY(model.removeLast());
            QCOMPARE(model.rowCount(), 47);
        }
        // The raw record file is read here rather than the model, so the count of 47 shows that
        // the padding is not written to disk.
        RecordFile table;
        QVERIFY(table.open(path));
        QCOMPARE(table.count(), 47);
        table.close();
        ExternalTableModel model;
        QVERIFY(model.open(path));
        // Reopening pads the 47 stored rows to 50, so the cell at row 49 that once held text is
        // blank now.
        QCOMPARE(model.rowCount(), 50);
        QCOMPARE(model.data(model.index(49, 1)).toString(), QString());
        QCOMPARE(model.data(model.index(46, 1)).toString(), QString());
    }
};

QTEST_GUILESS_MAIN(TestExternalTable)
#include "tst_externaltable.moc"
