#include "categories/CustomCategoryTable.h"
#include "copies/CopyExporter.h"
#include "entry/EntryLogic.h"
#include "external/ExternalTableModel.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/LibraryLock.h"
#include "library/RecordStore.h"
#include "support/LibraryProbe.h"
#include "support/TempLibrary.h"

#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The library's smaller writers (history tidying, custom categories, the external numbers table, copy
// file deletion) take the writer lock as saves and imports do: while another writer holds it, each
// refuses with the busy message and changes nothing.
class TestWriterLock final : public QObject
{
    Q_OBJECT

private:
    // Another writer: the lock held through a descriptor of its own, answered at once.
    struct OtherWriter
    {
        explicit OtherWriter(const TempLibrary& lib)
            : fd(::open(QFile::encodeName(lib.library().lockPath()).constData(), O_RDWR | O_CREAT, 0644))
        {
            held = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
            qputenv("JCXH_LOCK_WAIT_MS", "50");
        }
        ~OtherWriter()
        {
            qunsetenv("JCXH_LOCK_WAIT_MS");
            if (fd >= 0)
                ::close(fd);
        }
        int fd;
        bool held = false;
    };

private Q_SLOTS:
    void historyTidying()
    {
        TempLibrary lib;
        HistoryLists history(lib.library().historyPath());
        QVERIFY(history.remember("1999", gb::u8("北京")));
        {
            OtherWriter other(lib);
            QVERIFY(other.held);
            const entry::HistoryRemoval removal =
                entry::removeHistoryValue(lib.folder(), HistoryLists::Kind::Year, "1999");
            QCOMPARE(removal.message, LibraryLock::busyMessage());
            QVERIFY(!removal.removed);
            QVERIFY(history.stored(HistoryLists::Kind::Year).contains("1999"));
        }
        QVERIFY(entry::removeHistoryValue(lib.folder(), HistoryLists::Kind::Year, "1999").removed);
        QVERIFY(!history.stored(HistoryLists::Kind::Year).contains("1999"));
    }

    void customCategories()
    {
        TempLibrary lib;
        CustomCategoryTable table(lib.library());
        const CustomCategoryTable::Outcome added = table.add(gb::u8("宠物"));
        QVERIFY(added.ok);
        {
            OtherWriter other(lib);
            QVERIFY(other.held);
            for (const CustomCategoryTable::Outcome& outcome :
                 {table.add(gb::u8("花卉")), table.rename(added.entry, gb::u8("动物")),
                  table.remove(added.entry)}) {
                QVERIFY(!outcome.ok);
                QCOMPARE(outcome.messages, QList<QByteArray>{LibraryLock::busyMessage()});
            }
            QByteArray problem;
            QVERIFY(table.assignCodes(&problem).isEmpty());
            QCOMPARE(problem, LibraryLock::busyMessage());
            QCOMPARE(table.storedNames(), QList<QByteArray>{added.entry});
        }
        QCOMPARE(table.assignCodes(), QList<QByteArray>{"vv01"});
    }

    void externalNumbersTable()
    {
        TempLibrary lib;
        ExternalTableModel model;
        QVERIFY(model.open(lib.library().externalTablePath()));
        const int rows = model.rowCount();
        {
            OtherWriter other(lib);
            QVERIFY(other.held);
            QVERIFY(!model.appendBlank());
            QVERIFY(!model.removeLast());
            QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("12345")));
            QCOMPARE(model.lastError(), gb::decode(LibraryLock::busyMessage()));
        }
        RecordFile table;
        QVERIFY(table.open(lib.library().externalTablePath()));
        QCOMPARE(table.count(), rows);
        QVERIFY(table.rows().first().value(0).isEmpty());
        QVERIFY(model.setData(model.index(0, 0), QStringLiteral("12345")));
    }

    void copyFileDeletion()
    {
        TempLibrary lib;
        const QString name = QStringLiteral("n081212345001.txt");
        QVERIFY(TempLibrary::writeFile(lib.library().copyFolder() + '/' + name,
                                       gb::u8("题¨北京¨政治¨2006¨1¨内容◆")));
        {
            OtherWriter other(lib);
            QVERIFY(other.held);
            const QStringList failed = CopyExporter::deleteFiles(lib.library().copyFolder(), {name});
            QCOMPARE(failed,
                     QStringList{name + QStringLiteral("：") + gb::decode(LibraryLock::busyMessage())});
            QVERIFY(QFile::exists(lib.library().copyFolder() + '/' + name));
        }
        QVERIFY(CopyExporter::deleteFiles(lib.library().copyFolder(), {name}).isEmpty());
        QVERIFY(!QFile::exists(lib.library().copyFolder() + '/' + name));
    }
};

QTEST_GUILESS_MAIN(TestWriterLock)
#include "tst_writerlock.moc"
