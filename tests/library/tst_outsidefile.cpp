/*
 * Checks that outsidefile::read reads only regular files within a byte limit. It uses a temporary
 * folder with a FIFO, links to a FIFO, to /dev/zero and to nothing, a folder with a .txt name, and
 * an 11-byte file. It then checks that CopyEntries::read, boardfile::read and copyFileAtomically
 * accept and refuse exactly the same files. initTestCase builds the folder once for all rows.
 */
#include "capture/BoardFile.h"
#include "copies/CopyEntries.h"
#include "library/FileCopy.h"
#include "library/GbText.h"
#include "library/OutsideFile.h"
#include "support/TempLibrary.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using Status = outsidefile::Read::Status;
// Registers Status so that it can be used as a QTest data column.
Q_DECLARE_METATYPE(Status)

// Files from elsewhere: only regular files are read, within a limit, and nothing waits on a FIFO or
// reads a device without end. Every reader of such files goes through the same rule.
class TestOutsideFile final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TempLibrary::writeFile(path("n081212345001.txt"), gb::u8("题¨北京¨政治¨2006¨1¨内容◆")));
        QVERIFY(TempLibrary::writeFile(path("big.txt"), QByteArray(11, 'x')));
        // The FIFO is made with POSIX mkfifo, so these rows need a POSIX system.
        QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
        QVERIFY(QFile::link(path("fifo"), path("n-fifo.txt")));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path("n-zero.txt")));
        QVERIFY(QFile::link(path("nowhere"), path("n-dangling.txt")));
        QVERIFY(QDir().mkpath(path("n-folder.txt")));
    }

    void readsOnlyRegularFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Status>("status");
        QTest::newRow("regular") << "n081212345001.txt" << Status::Read;
        QTest::newRow("fifo") << "fifo" << Status::NotRegular;
        QTest::newRow("link to a fifo") << "n-fifo.txt" << Status::NotRegular;
        QTest::newRow("link to /dev/zero") << "n-zero.txt" << Status::NotRegular;
        QTest::newRow("folder") << "n-folder.txt" << Status::NotRegular;
        QTest::newRow("over the limit") << "big.txt" << Status::TooLarge;
        QTest::newRow("missing") << "none.txt" << Status::Missing;
        QTest::newRow("dangling link") << "n-dangling.txt" << Status::Missing;
    }

    void readsOnlyRegularFiles()
    {
        QFETCH(QString, name);
        QFETCH(Status, status);
        const QString file = m_dir.filePath(name);
        // Each file is read twice, under a 10 MB limit and under a 10-byte limit, so the 11-byte
        // file is TooLarge only under the second.
        const outsidefile::Read read = outsidefile::read(file, 10 * 1024 * 1024);
        const outsidefile::Read limited = outsidefile::read(file, 10);
        // The TooLarge row is checked against the small limit, and every other row against the
        // large one.
        QCOMPARE(int(status == Status::TooLarge ? limited.status : read.status), int(status));
        QCOMPARE(read.problem.isEmpty(), read.ok());
        if (status == Status::TooLarge)
            QCOMPARE(read.bytes, QByteArray(11, 'x')); // within the larger limit it is read whole

        // The readers of copy files, of the capture board and of backups follow the same rule.
        const bool regular = status == Status::Read || status == Status::TooLarge;
        QString problem;
        QCOMPARE(CopyEntries::read(file, &problem).count(), regular ? 1 : 0);
        // A missing file leaves the copy reader's problem empty, while a file that exists but is
        // not regular sets one.
        QCOMPARE(problem.isEmpty(), regular || status == Status::Missing);
        QCOMPARE(boardfile::read(file).outcome.ok(), regular);
        QString error;
        QCOMPARE(copyFileAtomically(file, path("copied.txt"), &error), regular);
        QCOMPARE(error.isEmpty(), regular);
    }
};

QTEST_GUILESS_MAIN(TestOutsideFile)
#include "tst_outsidefile.moc"
