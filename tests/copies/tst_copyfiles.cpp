/*
 * Calls the copy-file helpers directly, with no program run. CopyEntries splits a copy file into
 * entries and gives each a key, CopyFileEditor changes or removes every entry that matches a key,
 * and CopyExporter copies or deletes named files of a store folder. Exporting asks through a
 * callback before replacing a file at the target. copyEntry builds one entry in the copy format,
 * so expected file bytes can be assembled and compared exactly.
 */
#include "copies/CopyEntries.h"
#include "copies/CopyExporter.h"
#include "copies/CopyFileEditor.h"
#include "library/GbText.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fields are title, 北京, 政治, 2006, number and content, joined by kCopyFieldMark and closed by
// kCopyEnd. content is used as given, so callers convert text with gb::u8 themselves.
QByteArray copyEntry(const char* title, const char* number, const QByteArray& content)
{
    const QByteArray mark(gb::kCopyFieldMark);
    return gb::u8(title) + mark + gb::u8("北京") + mark + gb::u8("政治") + mark + "2006" + mark + number +
           mark + content + gb::kCopyEnd;
}

} // namespace

// Copy files corrected, pruned, exported and deleted.
class TestCopyFiles final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modifiesAndDeletesEveryEntryWithTheKey()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("n081212345001.txt"));
        const QByteArray twin = copyEntry("题 甲", "00000001", "old");
        // The same entry appears twice around 乙, and the file ends with an extra CRLF; read must
        // still find exactly 3 entries.
        QVERIFY(TempLibrary::writeFile(path, twin + copyEntry("乙", "00000002", gb::u8("乙¨内容")) + twin +
                                                 "\r\n"));
        const CopyEntries entries = CopyEntries::read(path);
        QCOMPARE(entries.count(), 3);
        // Entries are numbered from 1, so entry(1) is the first twin and entry(2) is 乙.
        const QByteArray key = CopyEntries::key(entries.entry(1));

        // Both twins change. The trailing CRLF after the last entry is not in the expected bytes.
        QVERIFY(CopyFileEditor::modify(path, key, gb::u8("新¨内容\r\n")).outcome.ok());
        const QByteArray changed = copyEntry("题 甲", "00000001", gb::u8("新¨内容\r\n"));
        QCOMPARE(TempLibrary::readFile(path),
                 changed + copyEntry("乙", "00000002", gb::u8("乙¨内容")) + changed);
        // Content holding "¨" is shown whole.
        QCOMPARE(CopyEntries::content(CopyEntries::read(path).entry(2)), gb::u8("乙¨内容"));

        // Removing by the key drops both twins. Removing the last entry leaves an empty file that
        // still exists.
        QVERIFY(CopyFileEditor::remove(path, key).outcome.ok());
        QCOMPARE(TempLibrary::readFile(path), copyEntry("乙", "00000002", gb::u8("乙¨内容")));
        QVERIFY(
            CopyFileEditor::remove(path, CopyEntries::key(CopyEntries::read(path).entry(1))).outcome.ok());
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    void leavesOtherFilesUntouched_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("editable");
        // The first two rows are editable even though the second has four digits after 12345.
        QTest::newRow("copy file") << "n081212345001.txt" << true;
        QTest::newRow("beyond 999") << "n0812123451000.txt" << true;
        QTest::newRow("notes") << "备忘.txt" << false;
        QTest::newRow("no n") << "x081212345001.txt" << false;
        QTest::newRow("short") << "n0812.txt" << false;
    }

    void leavesOtherFilesUntouched()
    {
        QFETCH(QString, name);
        QFETCH(bool, editable);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QByteArray text = copyEntry("甲", "00000001", "c");
        QVERIFY(TempLibrary::writeFile(path, text));
        QCOMPARE(CopyFileEditor::isEditable(path), editable);
        // The key comes from the entry text without its last two bytes. Removal must succeed and
        // empty the file only for editable names, and other files keep their bytes.
        const Outcome outcome = CopyFileEditor::remove(path, CopyEntries::key(text.chopped(2))).outcome;
        QCOMPARE(outcome.ok(), editable);
        QCOMPARE(TempLibrary::readFile(path).isEmpty(), editable);
    }

    void exportsToAFolderAndAsksBeforeReplacing()
    {
        QTemporaryDir store;
        QTemporaryDir target;
        const QStringList names{"n081212345001.txt", "n081212345002.txt", "n081212345003.txt"};
        for (const QString& name : names)
            QVERIFY(TempLibrary::writeFile(store.filePath(name), name.toLatin1()));
        QVERIFY(TempLibrary::writeFile(target.filePath(names.at(1)), "theirs"));
        QVERIFY(QFile::link(store.filePath(names.at(0)), store.filePath(QStringLiteral("link.txt"))));

        QStringList asked;
        // answer(replace) builds a callback that records each name it is asked about and always
        // returns replace.
        auto answer = [&asked](bool replace) {
            return [&asked, replace](const QString& name) {
                asked.append(name);
                return replace;
            };
        };
        // The list adds a link and an escaping name, and the destination is given with spaces
        // around it and a trailing slash. Only the existing names.at(1) is asked about. It is
        // kept, two names fail, and the message lists the failures one per line.
        const CopyExporter::Report kept = CopyExporter::exportFiles(
            store.path(), names + QStringList{"link.txt", "../x"},
            CopyExporter::destinationFolder(QStringLiteral("  ") + target.path() + "/ "), answer(false));
        QCOMPARE(asked, QStringList{names.at(1)});
        QCOMPARE(kept.copied, (QStringList{names.at(0), names.at(2)}));
        QCOMPARE(kept.kept, QStringList{names.at(1)});
        QCOMPARE(kept.failed.size(), 2);
        QCOMPARE(kept.outcome.message,
                 QStringLiteral("以下副本备存文件未能导出：\n") + kept.failed.join('\n'));
        QCOMPARE(TempLibrary::readFile(target.filePath(names.at(1))), QByteArray("theirs"));
        QCOMPARE(TempLibrary::readFile(target.filePath(names.at(2))), names.at(2).toLatin1());
        // The link in the store is not copied to the target.
        QVERIFY(!QFileInfo::exists(target.filePath(QStringLiteral("link.txt"))));

        const CopyExporter::Report replaced =
            CopyExporter::exportFiles(store.path(), {names.at(1)}, target.path(), answer(true));
        QCOMPARE(replaced.copied, QStringList{names.at(1)});
        QVERIFY(replaced.outcome.ok());
        QCOMPARE(TempLibrary::readFile(target.filePath(names.at(1))), names.at(1).toLatin1());

        // Deleting "../x" fails, which gives the single failure, while names.at(0) is removed.
        QCOMPARE(CopyExporter::deleteFiles(store.path(), {names.at(0), QStringLiteral("../x")}).failed.size(),
                 1);
        QVERIFY(!QFileInfo::exists(store.filePath(names.at(0))));
    }

    void aRootDestinationTakesNoDoubledSlash()
    {
        // Joins folder and name with exactly one slash whether or not the folder ends with one,
        // including the root "/".
        QCOMPARE(CopyExporter::targetPath(QStringLiteral("/"), QStringLiteral("n1.txt")),
                 QStringLiteral("/n1.txt"));
        QCOMPARE(CopyExporter::targetPath(QStringLiteral("/media/u"), QStringLiteral("n1.txt")),
                 QStringLiteral("/media/u/n1.txt"));
        QCOMPARE(CopyExporter::targetPath(QStringLiteral("/media/u/"), QStringLiteral("n1.txt")),
                 QStringLiteral("/media/u/n1.txt"));
    }
};

QTEST_GUILESS_MAIN(TestCopyFiles)
#include "tst_copyfiles.moc"
