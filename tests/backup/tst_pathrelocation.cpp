/*
 * Table-driven tests of PathRelocation's window-free functions. relocatePath takes a stored card
 * path as GB18030 bytes and rebuilds everything before 信息库 from the given program folder, in the
 * separators of the given Style. It returns nothing for paths it won't relocate. relocateEntry
 * does the same to the path field of an &-separated index entry, leaving the leading fields alone,
 * and styleOf tells a path's style from its form.
 */
#include "library/GbText.h"
#include "library/PathRelocation.h"
#include "support/TempLibrary.h"

#include <QTest>

using PathRelocation::Style;

class TestPathRelocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void relocatesPath_data();
    void relocatesPath();
    void leavesOtherPaths_data();
    void leavesOtherPaths();
    void relocatesOnlyThePathOfAnEntry();
};

void TestPathRelocation::relocatesPath_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("programFolder");
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("expected");

    // Rows carry Style as an int, and relocatePath casts it back.
    const int posix = int(Style::Posix);
    const int windows = int(Style::Windows);
    // 0x5C as the trail byte of a GB18030 character is not a separator.
    const QByteArray region = QByteArray("\x81\x5C", 2);
    // clang-format off
    QTest::newRow("windows backup to linux") << gb::u8("D:\\集萃星舟\\信息库\\政治\\2006\\n北京0000001.txt")          << gb::u8("/home/u/集萃星舟")  << posix   << gb::u8("/home/u/集萃星舟/信息库/政治/2006/n北京0000001.txt");
    // On POSIX, the whole prefix before 信息库 is replaced, whatever its depth.
    QTest::newRow("linux prefix moved")      << gb::u8("/home/old/集萃星舟/信息库/vv07/近代/n上海0000012.txt")   << gb::u8("/mnt/usb/集萃星舟") << posix   << gb::u8("/mnt/usb/集萃星舟/信息库/vv07/近代/n上海0000012.txt");
    // A trailing slash on the program folder still yields a single separator before 信息库.
    QTest::newRow("folder renamed")          << gb::u8("/home/u/集萃星舟/信息库/政治/2006/n北京0000001.txt")      << gb::u8("/tmp/lib/")         << posix   << gb::u8("/tmp/lib/信息库/政治/2006/n北京0000001.txt");
    // An already current path still has a value, unchanged.
    QTest::newRow("already current")         << gb::u8("/home/u/集萃星舟/信息库/政治/2006/n北京0000001.txt")      << gb::u8("/home/u/集萃星舟")  << posix   << gb::u8("/home/u/集萃星舟/信息库/政治/2006/n北京0000001.txt");
    // In Windows style, backslashes stay and the drive letter follows the program folder.
    QTest::newRow("drive letter on windows") << gb::u8("D:\\集萃星舟\\信息库\\政治\\2006\\n北京0000001.txt")          << gb::u8("E:\\集萃星舟")      << windows << gb::u8("E:\\集萃星舟\\信息库\\政治\\2006\\n北京0000001.txt");
    // The backslash byte inside the two-byte character survives, while the real separators around
    // it become slashes.
    QTest::newRow("trail byte 0x5C")         << gb::u8("D:\\集萃星舟\\信息库\\政治\\2006\\n") + region + "0000001.txt" << gb::u8("/home/u/集萃星舟")  << posix   << gb::u8("/home/u/集萃星舟/信息库/政治/2006/n") + region + "0000001.txt";
    // clang-format on
}

void TestPathRelocation::relocatesPath()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, programFolder);
    QFETCH(int, style);
    QFETCH(QByteArray, expected);
    const std::optional<QByteArray> moved = PathRelocation::relocatePath(stored, programFolder, Style(style));
    QVERIFY(moved.has_value());
    // Decoded text is compared, so a mismatch prints as characters rather than raw bytes.
    QCOMPARE(gb::decode(*moved), gb::decode(expected));
}

void TestPathRelocation::leavesOtherPaths_data()
{
    QTest::addColumn<QByteArray>("stored");
    // Each row lacks something relocation needs: content, a 信息库 segment, a prefix before it, a
    // folder above it other than the root, a path without '..', or a file name.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no card root") << gb::u8("D:\\别处\\政治\\2006\\n北京0000001.txt");
    QTest::newRow("too shallow") << gb::u8("信息库/政治/2006/n北京0000001.txt");
    QTest::newRow("card root under a drive root") << gb::u8("/信息库/政治/2006/n北京0000001.txt");
    QTest::newRow("dot dot") << gb::u8("/home/u/集萃星舟/信息库/政治/../n北京0000001.txt");
    QTest::newRow("no file") << gb::u8("/home/u/集萃星舟/信息库/政治/2006/");
}

void TestPathRelocation::leavesOtherPaths()
{
    QFETCH(QByteArray, stored);
    // All rows are tried against the same POSIX program folder; only the refusal matters.
    QVERIFY(!PathRelocation::relocatePath(stored, gb::u8("/home/u/集萃星舟"), Style::Posix).has_value());
}

void TestPathRelocation::relocatesOnlyThePathOfAnEntry()
{
    const QByteArray entry =
        gb::u8("标题&北京&政治&00000003&D:\\集萃星舟\\信息库\\政治\\2006\\n北京0000001.txt");
    QCOMPARE(gb::decode(*PathRelocation::relocateEntry(entry, gb::u8("/home/u/集萃星舟"), Style::Posix)),
             QStringLiteral("标题&北京&政治&00000003&/home/u/集萃星舟/信息库/政治/2006/n北京0000001.txt"));
    // An empty entry and one whose fields hold no path both give no value.
    QVERIFY(!PathRelocation::relocateEntry(QByteArray(), gb::u8("/x"), Style::Posix).has_value());
    QVERIFY(!PathRelocation::relocateEntry(gb::u8("a&b&c&d"), gb::u8("/x"), Style::Posix).has_value());
    // A leading slash means POSIX; a drive letter with backslashes means Windows.
    QCOMPARE(PathRelocation::styleOf(gb::u8("/home/u/a")), Style::Posix);
    QCOMPARE(PathRelocation::styleOf(gb::u8("D:\\a")), Style::Windows);
}

// No widgets are involved, so no QApplication is needed.
QTEST_GUILESS_MAIN(TestPathRelocation)
#include "tst_pathrelocation.moc"
