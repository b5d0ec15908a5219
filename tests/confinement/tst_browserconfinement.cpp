/*
 * Files two cards for 2008 under 政治. It then moves either the year's index folder or its database
 * outside the library and leaves a symbolic link in its place. Next it opens the browser on 政治,
 * picks the first title if one is listed, confirms a delete, and checks that nothing changed. The
 * moved database must be byte-for-byte the same and still hold both entries, and the card file
 * must still hold two ◇ marks.
 */
#include "browse/BrowserWindow.h"
#include "library/GbText.h"
#include "support/CardFixture.h"
#include "support/Fakes.h"
#include "support/LibraryProbe.h"
#include "support/WidgetProbe.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

// The browser meets an index folder or database that is a link to elsewhere: it lists nothing from it
// and deletes nothing in it.
class BrowserConfinementTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deleteNeverReachesALinkedIndex_data()
    {
        QTest::addColumn<QString>("linked"); // relative to 索引数据
        QTest::newRow("year folder") << QStringLiteral("2008");
        QTest::newRow("index database") << QStringLiteral("2008/kp2008政治.edb");
    }
    void deleteNeverReachesALinkedIndex()
    {
        QFETCH(QString, linked);
        TempLibrary lib;
        // Both cards share year 2008 and region 北京, so the final check expects both in one card
        // file.
        for (const char* title : {"甲条", "乙条"})
            QVERIFY(fileCard(lib.folder(), gb::u8("政治.z"), gb::u8(title), gb::u8("2008"), gb::u8("北京"),
                             gb::u8("内容"))
                        .ok());
        // The index moved outside the library, a link left in its place.
        QTemporaryDir outside;
        const QString inside = lib.path(QStringLiteral("索引数据/") + linked);
        const QString moved = outside.path() + QStringLiteral("/moved");
        QVERIFY(QFile::rename(inside, moved));
        // ::symlink is POSIX, so this test builds only on Unix-like systems.
        QVERIFY(::symlink(QFile::encodeName(moved).constData(), QFile::encodeName(inside).constData()) == 0);
        // When the year folder is the linked item, the database is found inside the folder that
        // was moved.
        const QString database =
            linked.endsWith(QLatin1String(".edb")) ? moved : moved + QStringLiteral("/kp2008政治.edb");
        const QByteArray before = TempLibrary::readFile(database);

        TestApp app(lib.folder());
        BrowserWindow window(app.context, BrowserRequest{gb::u8("政治"), false});
        window.show();
        auto* titles = child<QAbstractItemView>(window, "titleTree");
        // The list may come up empty when the index sits behind a link. The delete button is
        // clicked either way.
        if (titles->model()->rowCount() > 0)
            pickRow(titles, 0);
        // Queues a "yes" for the delete confirmation, so the click goes all the way to the
        // deletion attempt.
        app.prompt.confirmAnswers.enqueue(true);
        clickButton(window, "deleteButton");
        QCOMPARE(TempLibrary::readFile(database), before);
        QCOMPARE(indexEntries(database).size(), 2);
        QCOMPARE(TempLibrary::readFile(lib.path("信息库/政治/2008/n北京0000001.txt")).count(gb::u8("◇")), 2);
    }
};

// The browser is a widget window, so this test needs a full GUI application.
QTEST_MAIN(BrowserConfinementTest)
#include "tst_browserconfinement.moc"
