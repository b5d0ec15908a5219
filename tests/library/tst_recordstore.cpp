#include "library/GbText.h"
#include "library/RecordStore.h"
#include "support/FileSizeLimit.h"
#include "support/TempLibrary.h"

#include <QFile>
#include <QTest>

// The record databases: the template's tables, the number cache and transactions.
class TestRecordStore final : public QObject
{
    Q_OBJECT

private:
    // A fresh index database made from the template in lib, opened in index; its path, or none.
    static QString openFreshIndex(const TempLibrary& lib, RecordFile& index)
    {
        const QString path = lib.path("索引数据/kpTEST.edb");
        return QFile::copy(lib.library().indexTemplatePath(), path) && index.open(path) ? path : QString();
    }

private Q_SLOTS:
    void templateDatabasesHaveTheirFields_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("index") << "kp0001.edb" << QStringList{"索引"};
        QTest::newRow("history") << "kp0002.edb" << QStringList{"年份", "地区"};
        QTest::newRow("custom") << "kp0003.edb" << QStringList{"已加", "代码"};
        QTest::newRow("external") << "kp0004.edb" << QStringList{"库号", "记事"};
        QTest::newRow("copy stem") << "kp0005.edb" << QStringList{"副本"};
    }
    void templateDatabasesHaveTheirFields()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, fields);
        TempLibrary lib;
        RecordFile database;
        QVERIFY(database.open(lib.path(file)));
        QCOMPARE(database.fieldNames(), fields);
        QCOMPARE(database.count(), 0);
    }

    void numberCacheFollowsTheIndexField()
    {
        TempLibrary lib;
        RecordFile index;
        const QString path = openFreshIndex(lib, index);
        QVERIFY(!path.isEmpty());
        QVERIFY(index.hasNumberCache());
        QCOMPARE(index.maxCardNumber(), std::nullopt);
        const qint64 first = index.append({gb::u8("甲&北京&政治&00000007&/p/n北京0000001.txt")});
        index.append({gb::u8("乙&北京&政治&00000003&/p/n北京0000001.txt")});
        QCOMPARE(index.maxCardNumber(), 7);
        QVERIFY(index.update(first, 0, QByteArray()));
        QCOMPARE(index.maxCardNumber(), 3);
        QCOMPARE(index.firstFreeId(), first);
        QVERIFY(index.markDeleted(index.lastId().value()));
        QCOMPARE(index.maxCardNumber(), std::nullopt);
    }

    // The number cache takes an entry's fourth part, whatever the path after it holds; a blank entry has
    // no number.
    void numberCacheReadsTheFourthPart_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<qint64>("number"); // -1: none
        // clang-format off
        QTest::newRow("entry")         << gb::u8("甲&北京&政治&00000007&/p/n北京0000001.txt") << qint64(7);
        QTest::newRow("& in the path") << gb::u8("甲&北京&政治&00000012&/p&q/n北京0000001.txt") << qint64(12);
        QTest::newRow("spaced number") << gb::u8("甲&北京&政治& 42&/p") << qint64(42);
        QTest::newRow("three parts")   << gb::u8("甲&北京&政治") << qint64(0);
        QTest::newRow("title only")    << gb::u8("甲") << qint64(0);
        QTest::newRow("spaces only")   << gb::u8(" 　 ") << qint64(-1);
        QTest::newRow("empty")         << QByteArray() << qint64(-1);
        // clang-format on
    }
    void numberCacheReadsTheFourthPart()
    {
        QFETCH(QByteArray, entry);
        QFETCH(qint64, number);
        TempLibrary lib;
        RecordFile index;
        const QString path = openFreshIndex(lib, index);
        QVERIFY(!path.isEmpty());
        QVERIFY(index.append({entry}) != 0);
        QCOMPARE(index.maxCardNumber(), number < 0 ? std::nullopt : std::optional<qint64>(number));
    }

    // A transaction that keeps the count itself ends with the count the triggers would have kept, and
    // leaves them on for the next writer.
    void countOnceEndsWithTheTriggersCount()
    {
        TempLibrary lib;
        RecordFile index;
        const QString path = openFreshIndex(lib, index);
        QVERIFY(!path.isEmpty());
        const QByteArray entry = gb::u8("甲&北京&政治&00000001&/p/n北京0000001.txt");
        QVERIFY(index.append({entry}) != 0);
        {
            RecordTransaction transaction(index, true);
            for (int i = 0; i < 3; ++i)
                QVERIFY(index.append({entry}) != 0);
            const qint64 last = index.lastId().value();
            QVERIFY(index.markDeleted(last));
            QVERIFY(index.markDeleted(last)); // already deleted: counted once
            QVERIFY(transaction.commit());
        }
        QCOMPARE(index.count(), 3);
        {
            RecordTransaction transaction(index, true);
            index.append({entry});
        }
        QCOMPARE(index.count(), 3);
        QVERIFY(index.append({entry}) != 0);
        QCOMPARE(index.count(), 4);
        QCOMPARE(index.rows().size(), 4);
    }

    // A write that fails for want of room makes SQLite take back the whole count-once transaction: no later
    // write of it may be committed on its own, the commit fails and nothing of the batch stays.
    void noWriteAfterTheTransactionWasTakenBack()
    {
        TempLibrary lib;
        RecordFile index;
        const QString path = openFreshIndex(lib, index);
        QVERIFY(!path.isEmpty());
        const QByteArray entry = gb::u8("甲&北京&政治&00000001&/p/n北京0000001.txt") + QByteArray(200, 'x');
        QVERIFY(index.append({entry}) != 0);
        bool failed = false;
        qint64 afterFailure = -1;
        {
            // The file (and its journal) cannot grow past 64 KB: once the transaction's pages spill, a write
            // fails.
            const FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.isSet());
            RecordTransaction transaction(index, true);
            for (int i = 0; i < 100000 && !failed; ++i)
                failed = index.append({entry}) == 0;
            afterFailure = index.append({entry});
            QVERIFY(!transaction.commit());
        }
        QVERIFY(failed);
        QCOMPARE(afterFailure, 0);
        QVERIFY2(!index.lastError().isEmpty(), "the refusal names its reason");
        RecordFile reopened;
        QVERIFY(reopened.open(path));
        QCOMPARE(reopened.count(), 1);
        QCOMPARE(reopened.rows().size(), 1);
    }

    void transactionRollsBackUnlessCommitted()
    {
        TempLibrary lib;
        RecordFile stems;
        QVERIFY(stems.open(lib.library().copyStemPath()));
        {
            RecordTransaction transaction(stems);
            stems.append({"x"});
        }
        QCOMPARE(stems.count(), 0);
        {
            RecordTransaction transaction(stems);
            stems.append({"y"});
            QVERIFY(transaction.commit());
        }
        QCOMPARE(stems.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestRecordStore)
#include "tst_recordstore.moc"
