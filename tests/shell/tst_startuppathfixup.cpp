/*
 * Checks StartupPathFixup::runOnce, which rewrites the file paths stored in a library's index
 * databases to point under this program's folder. It then records in the library that the work is
 * done, so later starts skip it. makeIndex builds one year's index database by copying the
 * template and appending one entry per given path. storedPaths reads those paths back for
 * comparison. The tests cover a first run over Unix- and Windows-style paths, a run that meets an
 * unreadable file, and a second start.
 */
#include "library/GbText.h"
#include "library/IndexEntry.h"
#include "library/LibrarySetup.h"
#include "library/RecordStore.h"
#include "shell/StartupPathFixup.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TstStartupPathFixup : public QObject
{
    Q_OBJECT

private:
    // An index database of the library holding one entry per path.
    static QString makeIndex(const TempLibrary& lib, const char* year, const QList<QByteArray>& paths)
    {
        // Returns an empty string on any failure, so each caller checks with isEmpty().
        const InfoLibrary library = lib.library();
        const QString path = library.indexDatabasePath(gb::u8(year), gb::u8("政治"));
        if (!QDir().mkpath(library.indexFolder(gb::u8(year))) ||
            !QFile::copy(library.indexTemplatePath(), path))
            return {};
        RecordFile file;
        if (!file.open(path))
            return {};
        // Entries are numbered from 1 via ++n, padded to 8 digits.
        int n = 0;
        for (const QByteArray& stored : paths)
            file.append({IndexEntry::build(gb::u8("标题"), gb::u8("北京"), gb::u8("政治"),
                                           gb::zeroPadded(++n, 8), stored)});
        return path;
    }
    static QList<QByteArray> storedPaths(const QString& database)
    {
        RecordFile file;
        QList<QByteArray> out;
        // If the database cannot be opened, the returned list is empty.
        if (file.open(database)) {
            for (const RecordFile::Row& row : file.rows())
                out.append(IndexEntry::parse(row.value(0)).path);
        }
        return out;
    }

private Q_SLOTS:
    void pathsFromElsewherePointAtThisFolder()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        const QByteArray here = InfoLibrary::storedPath(lib.library().programFolder());
        // This path already points at this folder, so it is left alone: 2 of the 3 records are
        // rewritten.
        const QByteArray right = here + gb::u8("/信息库/政治/2006/n北京0000003.txt");
        const QString index =
            makeIndex(lib, "2006",
                      {gb::u8("/home/old/集萃星舟/信息库/政治/2006/n北京0000001.txt"),
                       gb::u8("D:\\集萃星舟\\信息库\\政治\\2006\\n北京0000002.txt"), right});
        const QByteArray outside = gb::u8("/home/old/集萃星舟/信息库/政治/1999/n北京0000001.txt");
        const QString unvisited = makeIndex(lib, "1999", {outside});
        QVERIFY(!index.isEmpty() && !unvisited.isEmpty());

        // Both the Unix-style and the backslash paths come out with "/" separators under this
        // program's folder.
        const auto result = StartupPathFixup::runOnce(lib.folder());
        QVERIFY(result.has_value());
        QVERIFY(result->outcome.ok());
        QCOMPARE(result->recordsRewritten, 2);
        QCOMPARE(storedPaths(index),
                 (QList<QByteArray>{here + gb::u8("/信息库/政治/2006/n北京0000001.txt"),
                                    here + gb::u8("/信息库/政治/2006/n北京0000002.txt"), right}));
        // A year folder outside the usual eight is not visited.
        QCOMPARE(storedPaths(unvisited), QList<QByteArray>{outside});
        QVERIFY(LibrarySetup::pathFixupDone(lib.folder()));
    }

    // A database that cannot be rewritten is named, and the fix-up runs again at the next start.
    void anUnreadableDatabaseFailsAndIsTriedAgain()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        const QString index =
            makeIndex(lib, "2006", {gb::u8("/home/old/集萃星舟/信息库/政治/2006/n北京0000001.txt")});
        QVERIFY(!index.isEmpty());
        // A file that is not a database, placed in the 2006 index folder beside a good one.
        QVERIFY(TempLibrary::writeFile(lib.library().indexFolder("2006") + QStringLiteral("/kp2006坏.edb"),
                                       "not a database"));

        const auto result = StartupPathFixup::runOnce(lib.folder());
        QVERIFY(result.has_value());
        QCOMPARE(result->outcome.status, Outcome::Status::Failed);
        QVERIFY2(result->outcome.message.contains(QStringLiteral("2006/kp2006坏.edb")),
                 qPrintable(result->outcome.message));
        // The good database is still rewritten despite the failure, and the failure message names
        // the bad file by year folder and name.
        QCOMPARE(result->recordsRewritten, 1);
        QVERIFY(!LibrarySetup::pathFixupDone(lib.folder()));
        // Because the done flag was not set, the next run returns a result again.
        QVERIFY(StartupPathFixup::runOnce(lib.folder()).has_value());
    }

    void theSecondStartLeavesTheIndexAlone()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        // The first run over a library with no index still sets the done flag.
        QVERIFY(StartupPathFixup::runOnce(lib.folder()).has_value());
        const QByteArray old = gb::u8("/home/old/集萃星舟/信息库/政治/近代/n北京0000001.txt");
        const QString index = makeIndex(lib, "近代", {old});
        // An empty optional means the fix-up did not run, so the old path stays.
        QVERIFY(!StartupPathFixup::runOnce(lib.folder()).has_value());
        QCOMPARE(storedPaths(index), QList<QByteArray>{old});
    }
};

QTEST_MAIN(TstStartupPathFixup)
#include "tst_startuppathfixup.moc"
