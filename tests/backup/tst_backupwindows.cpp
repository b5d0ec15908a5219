/*
 * Drives the backup window in its backup and restore modes, and the relocation window, against a
 * temporary library. It checks what each window writes to disk and what it tells the user through
 * the fake prompt. Each test builds a TempLibrary, a TestApp rooted at its folder and the window
 * under test. It then acts through chooseFolder and button clicks, and reads results from labels,
 * the prompt's recorded texts and the files. Backup and import finish after the click returns, so
 * their outcomes are awaited with QTRY_*; the relocation adjust is checked at once.
 */
#include "app/SharedState.h"
#include "backup/BackupRegistration.h"
#include "backup/BackupWindow.h"
#include "backup/RelocationWindow.h"
#include "library/GbText.h"
#include "library/RecordStore.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// The backup window in both modes and the relocation window it opens.
class TestBackupWindows final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In backup mode only the backup button is enabled, the heading and window title agree, and
    // the reminder label stays empty.
    void backupModeCopiesTheLibrary()
    {
        TempLibrary lib;
        // Gives the copy a known card to look for in the target afterwards.
        QVERIFY(TempLibrary::writeFile(lib.path("信息库/政治/卡.txt"), "card"));
        TestApp app(lib.folder());
        BackupWindow window(app.context, BackupRequest{BackupMode::Backup});
        window.show();
        QCOMPARE(child<QLabel>(window, "headingLabel")->text(), QStringLiteral("数据备份"));
        QVERIFY(child<QPushButton>(window, "backupButton")->isEnabled());
        QVERIFY(!child<QPushButton>(window, "importButton")->isEnabled());
        QVERIFY(child<QLabel>(window, "reminderLabel")->text().isEmpty());
        QCOMPARE(window.windowTitle(), QStringLiteral("数据备份"));
        // The folder tree opens at the program folder, selected and in sight.
        auto* tree = child<QTreeView>(window, "folderTree");
        // The tree's current index must map back to exactly the library folder.
        QCOMPARE(static_cast<QFileSystemModel*>(tree->model())->filePath(tree->currentIndex()), lib.folder());
        QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
        QTest::qWait(1500); // the model reads and sorts the folders on the way there meanwhile
        // Checked again after the wait, so a later load or re-sort that pushes the row out of view
        // fails here rather than passing on a first visible moment.
        QVERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));

        // The copy runs beside the window, which reports when it ends.
        clickButton(window, "backupButton");
        // A click with no folder chosen only asks for a double-clicked target folder.
        QTRY_COMPARE(app.prompt.lastText(), QStringLiteral("请双击选择要存放备份文件的目录。"));
        // A folder inside the program folder is refused, as the next prompt shows.
        window.chooseFolder(lib.path("副本备存"));
        clickButton(window, "backupButton");
        QTRY_COMPARE(app.prompt.lastText(),
                     QStringLiteral("不能把备份文件存放在集萃星舟的安装目录中，请另选目录。"));
        // A temporary directory lies outside the library, so this target is accepted.
        QTemporaryDir target;
        window.chooseFolder(target.path());
        QCOMPARE(child<QLineEdit>(window, "pathEdit")->text(), target.path());
        clickButton(window, "backupButton");
        // Read straight after the click, while the copy is still running, so exit must already be
        // disabled.
        QVERIFY(!child<QPushButton>(window, "exitButton")->isEnabled());
        QTRY_VERIFY(app.prompt.lastText().startsWith(QStringLiteral("已将信息库数据备份到")));
        QVERIFY(child<QPushButton>(window, "exitButton")->isEnabled());
        QCOMPARE(TempLibrary::readFile(target.filePath(QStringLiteral("信息库/政治/卡.txt"))),
                 QByteArray("card"));
        // Besides the card tree, the target also gets a 索引数据 directory.
        QVERIFY(QFileInfo(target.filePath(QStringLiteral("索引数据"))).isDir());
        // Cancel clears the chosen path.
        clickButton(window, "cancelButton");
        QVERIFY(child<QLineEdit>(window, "pathEdit")->text().isEmpty());
    }

    // Restore mode enables only import. The backup root is refused, and only its 信息库 folder is
    // accepted. The import then brings both 信息库 and 索引数据 into the library folder.
    void importModeRestoresAndOpensTheRelocation()
    {
        TempLibrary lib;
        QTemporaryDir backup;
        QVERIFY(QDir().mkpath(backup.filePath(QStringLiteral("信息库/政治"))));
        QVERIFY(QDir().mkpath(backup.filePath(QStringLiteral("索引数据/2006"))));
        QVERIFY(TempLibrary::writeFile(backup.filePath(QStringLiteral("信息库/政治/卡.txt")), "card"));
        TestApp app(lib.folder());
        // Without this registration, the adjust button would have no relocation window to open
        // through the navigator.
        registerBackupWindows(app.navigator);
        BackupWindow window(app.context, BackupRequest{BackupMode::Restore});
        window.show();
        QCOMPARE(child<QLabel>(window, "headingLabel")->text(), QStringLiteral("备份导入"));
        QVERIFY(!child<QPushButton>(window, "backupButton")->isEnabled());
        QVERIFY(child<QPushButton>(window, "importButton")->isEnabled());

        // Choosing the backup root instead of its 信息库 subfolder gets the prompt that demands 信息库.
        window.chooseFolder(backup.path());
        clickButton(window, "importButton");
        QTRY_COMPARE(app.prompt.lastText(),
                     QStringLiteral("必须选择备份数据“信息库”，至下方编辑框中出现“信息库”的目录路径。"));
        window.chooseFolder(backup.filePath(QStringLiteral("信息库")));
        clickButton(window, "importButton");
        QTRY_COMPARE(app.prompt.lastText(),
                     QStringLiteral("已将“信息库”、“索引数据”导入到本程序的安装目录中。"));
        QCOMPARE(TempLibrary::readFile(lib.path("信息库/政治/卡.txt")), QByteArray("card"));
        // The empty 2006 folder made beside 信息库 arrives too, so 索引数据 is taken from next to the
        // chosen folder.
        QVERIFY(QFileInfo(lib.path("索引数据/2006")).isDir());

        clickButton(window, "adjustButton");
        // The fake modal runner records the object names of the windows it opens.
        QCOMPARE(app.modal.opened.last(), QStringLiteral("relocationWindow"));
    }

    // One index entry holds a Windows-style stored path. Adjusting the chosen year folder must
    // rewrite it into this library's form and mark the year as done.
    void relocationAdjustsTheChosenYearFolder()
    {
        TempLibrary lib;
        QVERIFY(QDir().mkpath(lib.path("索引数据/2006")));
        // The template copy makes the .edb a valid index before the entry is appended.
        QVERIFY(QFile::copy(lib.library().indexTemplatePath(), lib.path("索引数据/2006/kp2006政治.edb")));
        {
            RecordFile index;
            QVERIFY(index.open(lib.path("索引数据/2006/kp2006政治.edb")));
            QVERIFY(index.append(
                {gb::u8("题&北京&政治&00000001&D:\\集萃星舟\\信息库\\政治\\2006\\n北京0000001.txt")}));
        }
        TestApp app(lib.folder());
        RelocationWindow window(app.context);
        window.show();
        // Colour of the status square before any choice, kept for comparison.
        const QColor plain = window.squareColour();

        clickButton(window, "adjustButton");
        QCOMPARE(app.prompt.lastText(), QStringLiteral("选错了或没有双击，选中项必须为索引数据下的子目录。"));
        // 索引数据 itself is not a year folder, so the square stays plain.
        window.chooseFolder(lib.path("索引数据"));
        QCOMPARE(window.squareColour(), plain);
        window.chooseFolder(lib.path("索引数据/2006"));
        QCOMPARE(window.squareColour(), RelocationWindow::chosenColour());
        clickButton(window, "adjustButton");
        QCOMPARE(window.squareColour(), RelocationWindow::adjustedColour());
        // The done list records each adjusted year with a leading space.
        QCOMPARE(child<QPlainTextEdit>(window, "doneList")->toPlainText(), QStringLiteral(" 2006"));
        RecordFile index;
        QVERIFY(index.open(lib.path("索引数据/2006/kp2006政治.edb")));
        // The expected path is built with InfoLibrary::storedPath, so it matches the form the
        // window writes.
        QCOMPARE(index.rows().value(0).value(0),
                 gb::u8("题&北京&政治&00000001&") +
                     InfoLibrary::storedPath(lib.path("信息库/政治/2006/n北京0000001.txt")));
        // The only prompt is the early error; a successful adjust shows none.
        QCOMPARE(app.prompt.shown.size(), 1);
    }
};

QTEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
