/*
 * Each test holds the library's writer lock from a separate descriptor through OtherWriter, then
 * calls one of the smaller writers. While the lock is held, the test checks the busy refusal and
 * that stored data is unchanged. Once the OtherWriter scope closes and the lock is released, a
 * call of the same kind is made again and must succeed. The short lock wait set in the environment
 * lasts only as long as an OtherWriter.
 */
#include "categories/CustomCategoryTable.h"
#include "copies/CopyExporter.h"
#include "copies/CopyFileEditor.h"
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
        // Opens the lock file through a descriptor of its own; flock locks belong to the open file
        // description, so this lock conflicts with the one the code under test takes in the same
        // process.
        explicit OtherWriter(const TempLibrary& lib)
            : fd(::open(QFile::encodeName(lib.library().lockPath()).constData(), O_RDWR | O_CREAT, 0644))
        {
            // held stays false if either the open or the flock fails; each test checks it before
            // relying on the lock.
            held = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
            // A 50 ms wait, so refusals come quickly.
            qputenv("JCXH_LOCK_WAIT_MS", "50");
        }
        // Unsetting the variable and closing the descriptor releases the lock and restores the
        // normal wait for the rest of the test.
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
            QCOMPARE(removal.status, Outcome::Status::Failed);
            QCOMPARE(removal.message, gb::decode(LibraryLock::busyMessage()));
            // The busy refusal left the stored year in place.
            QVERIFY(history.stored(HistoryLists::Kind::Year).contains("1999"));
        }
        QVERIFY(entry::removeHistoryValue(lib.folder(), HistoryLists::Kind::Year, "1999").ok());
        QVERIFY(!history.stored(HistoryLists::Kind::Year).contains("1999"));
        // Not found is nothing to say; a history that will not open is an error, not "not found".
        QCOMPARE(entry::removeHistoryValue(lib.folder(), HistoryLists::Kind::Year, "1999").status,
                 Outcome::Status::Refused);
        // 4096 bytes of 'x' leave a history file that cannot be read as history.
        QVERIFY(TempLibrary::writeFile(lib.library().historyPath(), QByteArray(4096, 'x')));
        const Outcome broken = entry::removeHistoryValue(lib.folder(), HistoryLists::Kind::Year, "1999");
        QCOMPARE(broken.status, Outcome::Status::Failed);
        QVERIFY2(broken.message.startsWith(QStringLiteral("历史记录未能删除：")), qPrintable(broken.message));
    }

    void customCategories()
    {
        TempLibrary lib;
        CustomCategoryTable table(lib.library());
        const CustomCategoryTable::Change added = table.add(gb::u8("宠物"));
        QVERIFY(added.outcome.ok());
        {
            OtherWriter other(lib);
            QVERIFY(other.held);
            // All three changes are made inside the braces while the lock is held, and each must
            // be refused alike.
            for (const CustomCategoryTable::Change& change :
                 {table.add(gb::u8("花卉")), table.rename(added.entry, gb::u8("动物")),
                  table.remove(added.entry)}) {
                QCOMPARE(change.outcome.status, Outcome::Status::Refused);
                QCOMPARE(change.messages(), QStringList{gb::decode(LibraryLock::busyMessage())});
            }
            // With the lock held, no codes are handed out and the busy message is returned.
            const CustomCategoryTable::Codes codes = table.assignCodes();
            QVERIFY(codes.given.isEmpty());
            QCOMPARE(codes.outcome.message, gb::decode(LibraryLock::busyMessage()));
            // Only the first category, added before the lock was taken, is stored.
            QCOMPARE(table.storedNames(), QList<QByteArray>{added.entry});
        }
        // After release, one code is given for the one stored name.
        QCOMPARE(table.assignCodes().given, QList<QByteArray>{"vv01"});
    }

    void externalNumbersTable()
    {
        TempLibrary lib;
        ExternalTableModel model;
        QVERIFY(model.open(lib.library().externalTablePath()));
        // Row count before the refused edits, compared with the file afterwards.
        const int rows = model.rowCount();
        {
            OtherWriter other(lib);
            QVERIFY(other.held);
            QVERIFY(!model.appendBlank());
            QVERIFY(!model.removeLast());
            QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("12345")));
            QCOMPARE(model.lastError(), gb::decode(LibraryLock::busyMessage()));
        }
        // Reopened through RecordFile to read what is on disk, not the model's view: same row
        // count, first cell still empty.
        RecordFile table;
        QVERIFY(table.open(lib.library().externalTablePath()));
        QCOMPARE(table.count(), rows);
        QVERIFY(table.rows().first().value(0).isEmpty());
        // After release, the edit the lock refused goes through.
        QVERIFY(model.setData(model.index(0, 0), QStringLiteral("12345")));
    }

    void copyFileDeletionAndEdit()
    {
        TempLibrary lib;
        const QString name = QStringLiteral("n081212345001.txt");
        QVERIFY(TempLibrary::writeFile(lib.library().copyFolder() + '/' + name,
                                       gb::u8("题¨北京¨政治¨2006¨1¨内容◆")));
        {
            OtherWriter other(lib);
            QVERIFY(other.held);
            const CopyExporter::Report deleted =
                CopyExporter::deleteFiles(lib.library().copyFolder(), {name});
            QCOMPARE(deleted.outcome.status, Outcome::Status::Failed);
            // The message is a header line, then the file name, a full-width colon and the busy
            // message.
            QCOMPARE(deleted.outcome.message, QStringLiteral("以下副本备存文件未能删除：\n") + name +
                                                  QStringLiteral("：") +
                                                  gb::decode(LibraryLock::busyMessage()));

            const CopyFileEditor::Edit edit = CopyFileEditor::remove(lib.library().copyFolder() + '/' + name,
                                                                     gb::u8("题¨北京¨政治¨2006¨1"));
            QCOMPARE(edit.outcome.status, Outcome::Status::Failed);
            QCOMPARE(edit.outcome.message,
                     QStringLiteral("副本文件未能改写：") + gb::decode(LibraryLock::busyMessage()));
            // Neither the delete nor the edit touched the file's bytes.
            QCOMPARE(TempLibrary::readFile(lib.library().copyFolder() + '/' + name),
                     gb::u8("题¨北京¨政治¨2006¨1¨内容◆"));
        }
        QVERIFY(CopyExporter::deleteFiles(lib.library().copyFolder(), {name}).outcome.ok());
        QVERIFY(!QFile::exists(lib.library().copyFolder() + '/' + name));
    }
};

QTEST_GUILESS_MAIN(TestWriterLock)
#include "tst_writerlock.moc"
