/*
 * Drives the copy export, import and manager windows through their named child widgets against a
 * temporary library. A fake prompt records each message and answers from queued replies. Tests
 * check list contents, what the windows write to or remove from files, and which messages were
 * shown and in what order.
 */
#include "copies/CopyExportWindow.h"
#include "copies/CopyImportWindow.h"
#include "copies/CopyManagerWindow.h"
#include "copies/CopyRegistration.h"
#include "library/GbText.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

// Region, year and number are fixed. Only title, category and content vary between entries.
QByteArray copyEntry(const char* title, const char* category, const QByteArray& content)
{
    const QByteArray mark(gb::kCopyFieldMark);
    return gb::u8(title) + mark + gb::u8("北京") + mark + gb::u8(category) + mark + "2006" + mark +
           "00000009" + mark + content + gb::kCopyEnd;
}

} // namespace

// The copy windows driven through their controls.
class TestCopyWindows final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensThroughTheNavigator()
    {
        TempLibrary lib;
        TestApp app(lib.folder());
        registerCopyWindows(app.navigator);
        for (const WindowId id : {WindowId::CopyExport, WindowId::CopyImport, WindowId::CopyManager})
            app.navigator.open(id, app.context);
        // The fake modal runner records each window's object name, so all three windows must open
        // in the order asked.
        QCOMPARE(app.modal.opened,
                 (QStringList{"copyExportWindow", "copyImportWindow", "copyManagerWindow"}));
    }

    void exportsAndDeletesCopyFiles()
    {
        TempLibrary lib;
        const QStringList names{"n081212345001.txt", "n081212345002.txt"};
        for (const QString& name : names)
            QVERIFY(TempLibrary::writeFile(lib.path("副本备存/" + name), name.toLatin1()));
        QTemporaryDir target;
        // The target already holds a file with the second name, so exporting must ask before
        // overwriting it.
        QVERIFY(TempLibrary::writeFile(target.filePath(names.at(1)), "theirs"));
        TestApp app(lib.folder());
        CopyExportWindow window(app.context);
        window.show();
        auto* files = child<QListWidget>(window, "fileList");
        QCOMPARE(itemTexts(files), names);

        clickButton(window, "exportButton"); // nothing selected: nothing happens
        QVERIFY(app.prompt.shown.isEmpty());
        files->selectAll();
        clickButton(window, "exportButton");
        // Two files are selected but no path has been given, so the window only asks for one.
        QCOMPARE(app.prompt.lastText(), QStringLiteral("请输入存放导出副本备存文件的路径。"));

        app.prompt.folderAnswers.enqueue(target.path());
        clickButton(window, "browseButton");
        QCOMPARE(child<QLineEdit>(window, "pathEdit")->text(), target.path());
        // The queued false declines overwriting the second file. The first file is still copied,
        // and the path field is cleared afterwards.
        app.prompt.confirmAnswers.enqueue(false);
        clickButton(window, "exportButton");
        // Three prompts: the earlier request for a path, the overwrite question naming the file,
        // and the done message.
        QCOMPARE(app.prompt.shown.size(), 3);
        QCOMPARE(app.prompt.shown.at(1).icon, Prompt::Icon::Question);
        QVERIFY(app.prompt.shown.at(1).text.contains(names.at(1)));
        QCOMPARE(app.prompt.lastText(), QStringLiteral("选定的副本备存文件已导入到指定目录。"));
        QCOMPARE(TempLibrary::readFile(target.filePath(names.at(0))), names.at(0).toLatin1());
        QCOMPARE(TempLibrary::readFile(target.filePath(names.at(1))), QByteArray("theirs"));
        QVERIFY(child<QLineEdit>(window, "pathEdit")->text().isEmpty());

        files->clearSelection();
        files->item(0)->setSelected(true);
        // Declining the confirmation leaves both files listed.
        app.prompt.confirmAnswers.enqueue(false);
        clickButton(window, "deleteButton");
        QCOMPARE(files->count(), 2);
        files->item(0)->setSelected(true);
        // With no false queued, this delete goes ahead and removes only the selected first file.
        clickButton(window, "deleteButton");
        QCOMPARE(app.prompt.lastText(), QStringLiteral("请确认删除？"));
        QCOMPARE(itemTexts(files), QStringList{names.at(1)});
    }

    void importsCheckedEntries()
    {
        TempLibrary lib;
        QTemporaryDir folder;
        QVERIFY(TempLibrary::writeFile(folder.filePath(QStringLiteral("n081299999001.txt")),
                                       copyEntry("甲", "政治", gb::u8("第一行\r\n第二行")) +
                                           copyEntry("乙", "宠物", "c") + gb::u8("丙¨../x¨政治¨2006¨1¨c◆")));
        QVERIFY(TempLibrary::writeFile(folder.filePath(QStringLiteral("other.txt")), "x"));
        TestApp app(lib.folder());
        CopyImportWindow window(app.context);
        window.show();
        QCOMPARE(child<QLabel>(window, "pathLabel")->text(), lib.library().programDrive());
        app.prompt.folderAnswers.enqueue(folder.path());
        clickButton(window, "browseButton");
        auto* files = child<QListWidget>(window, "fileList");
        // The folder also holds other.txt, which is not listed.
        QCOMPARE(itemTexts(files), QStringList{"n081299999001.txt"});
        clickRow(files, 0);
        auto* entries = child<QListWidget>(window, "entryList");
        QCOMPARE(itemTexts(entries), (QStringList{"001 甲", "002 乙", "003 丙"}));

        clickRow(entries, 0);
        // Content stored with CR LF is shown with plain line breaks.
        QCOMPARE(child<QTextEdit>(window, "previewEdit")->toPlainText(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(child<QLabel>(window, "infoLabel")->text(), QStringLiteral("北京/政治/2006"));
        clickRow(entries, 1);
        // An unknown category is shown with a custom-directory prefix.
        QCOMPARE(child<QLabel>(window, "infoLabel")->text(), QStringLiteral(" 自定义目录：北京/宠物/2006"));

        auto* all = child<QCheckBox>(window, "allCheck");
        all->setChecked(true);
        // The refused third entry stays checked, so the import tries it and reports why.
        entries->item(1)->setCheckState(Qt::Unchecked);
        clickButton(window, "importButton");
        // The import finishes asynchronously, so the test waits until it is no longer running.
        QTRY_VERIFY(!window.importing());
        for (int row = 0; row < entries->count(); ++row)
            QCOMPARE(entries->item(row)->checkState(), Qt::Unchecked);
        QVERIFY(!all->isChecked());
        QVERIFY(child<QLabel>(window, "progressLabel")->text().isEmpty());
        QCOMPARE(TempLibrary::readFile(lib.path("信息库/政治/2006/n北京0000001.txt")),
                 gb::u8("甲〃北京〃政治〃2006〃00000001〃第一行\r\n第二行◇"));
        // The unchecked 宠物 entry was not filed, so no 宠物 folder was created.
        QVERIFY(!QFileInfo::exists(lib.path("信息库/宠物")));
        QCOMPARE(app.prompt.shown.size(), 1);
        // One message lists each entry that was not filed, with its label and reason.
        QVERIFY(app.prompt.lastText().startsWith(
            QStringLiteral("以下1条信息未导入：\n003 丙：地区或范围中不可含有“/”")));
        // The count an import shows fits its label from the start, so the row does not shift.
        auto* progress = child<QLabel>(window, "progressLabel");
        QVERIFY(progress->minimumWidth() >=
                progress->fontMetrics().horizontalAdvance(QStringLiteral("60000 - 12345")));
    }

    // An entry with fewer than six fields is never imported, so management must be able to remove it;
    // its twin with all fields stays.
    void deletesAnEntryTooShortToImport()
    {
        TempLibrary lib;
        const QString path = lib.path("副本备存/n081212345001.txt");
        const QByteArray mark(gb::kCopyFieldMark);
        const QByteArray full = copyEntry("甲", "政治", "c");
        // Three fields and the end mark are fewer than the six an import needs.
        const QByteArray shortEntry =
            gb::u8("甲") + mark + gb::u8("北京") + mark + gb::u8("政治") + gb::kCopyEnd;
        QVERIFY(TempLibrary::writeFile(path, shortEntry + full));
        TestApp app(lib.folder());
        CopyManagerWindow window(app.context);
        window.show();
        clickRow(child<QListWidget>(window, "fileList"), 0);
        auto* entries = child<QListWidget>(window, "entryList");
        QCOMPARE(entries->count(), 2);
        clickRow(entries, 0);
        clickButton(window, "deleteButton");
        QCOMPARE(app.prompt.lastText(), QStringLiteral("请确认删除？"));
        // Only the short entry is removed. The full entry with the same title and the same first
        // fields stays byte for byte.
        QCOMPARE(TempLibrary::readFile(path), full);
        QCOMPARE(itemTexts(entries), QStringList{"001 甲"});
    }

    void correctsAndDeletesEntries()
    {
        TempLibrary lib;
        const QString path = lib.path("副本备存/n081212345001.txt");
        const QByteArray twin = copyEntry("甲", "政治", "old");
        // The first and third entries are identical copies.
        QVERIFY(TempLibrary::writeFile(path, twin + copyEntry("乙", "政治", "keep") + twin));
        TestApp app(lib.folder());
        CopyManagerWindow window(app.context);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("副本文件管理"));
        auto* files = child<QListWidget>(window, "fileList");
        QCOMPARE(itemTexts(files), QStringList{"n081212345001.txt"});
        clickRow(files, 0);
        auto* entries = child<QListWidget>(window, "entryList");
        QCOMPARE(itemTexts(entries), (QStringList{"001 甲", "002 乙", "003 甲"}));

        clickRow(entries, 2);
        auto* content = child<QTextEdit>(window, "contentEdit");
        QCOMPARE(content->toPlainText(), QStringLiteral("old"));
        content->setPlainText(QStringLiteral("新\n内容"));
        // Confirming the edited third entry rewrites both identical entries, as the file check
        // below shows. The plain line break is stored as CR LF.
        clickButton(window, "confirmButton");
        QCOMPARE(app.prompt.lastText(), QStringLiteral("已修改。"));
        QVERIFY(content->toPlainText().isEmpty());
        // Confirming also clears the content field and the current row, so a delete right after
        // has no entry to act on.
        QCOMPARE(entries->currentRow(), -1);
        const QByteArray changed = copyEntry("甲", "政治", gb::u8("新\r\n内容"));
        QCOMPARE(TempLibrary::readFile(path), changed + copyEntry("乙", "政治", "keep") + changed);

        clickButton(window, "deleteButton"); // no entry clicked since the reload: nothing changes
        QCOMPARE(TempLibrary::readFile(path), changed + copyEntry("乙", "政治", "keep") + changed);
        clickRow(entries, 0);
        app.prompt.confirmAnswers.enqueue(false);
        clickButton(window, "deleteButton");
        QCOMPARE(entries->count(), 3);
        // Deleting the first entry also removes its identical third copy, leaving only 乙.
        clickButton(window, "deleteButton");
        QCOMPARE(TempLibrary::readFile(path), copyEntry("乙", "政治", "keep"));
        QCOMPARE(itemTexts(entries), QStringList{"001 乙"});
    }
};

QTEST_MAIN(TestCopyWindows)
#include "tst_copywindows.moc"
