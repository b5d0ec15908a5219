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
        const InfoLibrary library = lib.library();
        const QString path = library.indexDatabasePath(g(year), g("政治"));
        if (!QDir().mkpath(library.indexFolder(g(year))) || !QFile::copy(library.indexTemplatePath(), path))
            return {};
        RecordFile file;
        if (!file.open(path))
            return {};
        int n = 0;
        for (const QByteArray& p : paths)
            file.append({IndexEntry::build(g("标题"), g("北京"), g("政治"), gb::zeroPadded(++n, 8), p)});
        return path;
    }
    static QList<QByteArray> storedPaths(const QString& database)
    {
        RecordFile file;
        QList<QByteArray> out;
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
        const QByteArray right = here + g("/信息库/政治/2006/n北京0000003.txt");
        const QString index = makeIndex(lib, "2006",
                                        {g("/home/old/集萃星舟/信息库/政治/2006/n北京0000001.txt"),
                                         g("D:\\集萃星舟\\信息库\\政治\\2006\\n北京0000002.txt"), right});
        const QByteArray outside = g("/home/old/集萃星舟/信息库/政治/1999/n北京0000001.txt");
        const QString unvisited = makeIndex(lib, "1999", {outside});
        QVERIFY(!index.isEmpty() && !unvisited.isEmpty());

        const auto result = StartupPathFixup::runOnce(lib.folder());
        QVERIFY(result.has_value());
        QVERIFY(result->complete);
        QCOMPARE(result->recordsRewritten, 2);
        QCOMPARE(storedPaths(index),
                 (QList<QByteArray>{here + g("/信息库/政治/2006/n北京0000001.txt"),
                                    here + g("/信息库/政治/2006/n北京0000002.txt"), right}));
        // A year folder outside the usual eight is not visited.
        QCOMPARE(storedPaths(unvisited), QList<QByteArray>{outside});
        QVERIFY(LibrarySetup::pathFixupDone(lib.folder()));
    }

    void theSecondStartLeavesTheIndexAlone()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        QVERIFY(StartupPathFixup::runOnce(lib.folder()).has_value());
        const QByteArray old = g("/home/old/集萃星舟/信息库/政治/近代/n北京0000001.txt");
        const QString index = makeIndex(lib, "近代", {old});
        QVERIFY(!StartupPathFixup::runOnce(lib.folder()).has_value());
        QCOMPARE(storedPaths(index), QList<QByteArray>{old});
    }
};

QTEST_MAIN(TstStartupPathFixup)
#include "tst_startuppathfixup.moc"
