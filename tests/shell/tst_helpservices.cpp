#include "library/GbText.h"
#include "search/ResultPages.h"
#include "shell/MainWindow.h"
#include "shell/Shortcut.h"
#include "shell/TextFileWindow.h"
#include "shell/WindowRegistry.h"
#include "support/EveryWindow.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TstHelpServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Help and about, each with its text file present and with it deleted.
    void helpAndAboutShowTheirFiles_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("present");
        // clang-format off
        QTest::newRow("help")           << "helpAction" << "操作说明.txt" << "操作说明" << true;
        QTest::newRow("about")          << "aboutAction" << "自述文件.txt" << "关于本软件..." << true;
        QTest::newRow("help, no file")  << "helpAction" << "操作说明.txt" << "操作说明" << false;
        QTest::newRow("about, no file") << "aboutAction" << "自述文件.txt" << "关于本软件..." << false;
        // clang-format on
    }
    void helpAndAboutShowTheirFiles()
    {
        QFETCH(QString, item);
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(bool, present);
        TempLibrary lib;
        QVERIFY(lib.isValid());
        // The file is always written and then removed for the absent rows, so both cases start
        // from the same library.
        const QString path = lib.path(file);
        QVERIFY(TempLibrary::writeFile(path, gb::u8("第一行\r\n说明文字")));
        if (!present)
            QVERIFY(QFile::remove(path));
        TestApp app(lib.folder());
        registerAllWindows(app.navigator);
        QString shownTitle;
        QString shownText;
        QRect box;
        QRect back;
        QRect inside;
        // The handler must be queued before the action fires, because it runs when the modal
        // window opens and records its title, text and geometry.
        app.modal.handlers.enqueue([&](QWidget& window) {
            shownTitle = window.windowTitle();
            shownText = child<QPlainTextEdit>(window, "textBox")->toPlainText();
            box = child<QPlainTextEdit>(window, "textBox")->geometry();
            back = child<QPushButton>(window, "backButton")->geometry();
            inside = window.rect();
        });
        MainWindow window(app.context);
        triggerAction(window, item);
        QCOMPARE(app.modal.opened.size(), 1);
        QCOMPARE(shownTitle, title);
        // The CRLF in the file shows as a plain line break, and a missing file shows an empty text
        // box with no prompt.
        QCOMPARE(shownText, present ? QStringLiteral("第一行\n说明文字") : QString());
        // "返回" covers neither the text nor its scroll bar, and stays inside the window.
        QVERIFY(!back.intersects(box));
        QVERIFY(inside.contains(back));
        QVERIFY(app.prompt.shown.isEmpty());
    }

    // The shipped help names the result tabs as the window captions them.
    void shippedHelpNamesTheResultTabs()
    {
        TempLibrary lib;
        const QString help = gb::decode(TempLibrary::readFile(lib.path("操作说明.txt")));
        // The tabs checked are tab 1 and the last two, each quoted with Chinese quotation marks.
        for (int tab : {1, ResultPages::kCount - 2, ResultPages::kCount - 1})
            QVERIFY2(help.contains("“" + gb::decode(ResultPages::tabCaption(tab)) + "”"), qPrintable(help));
        QVERIFY(!help.contains(QStringLiteral("续 9")));
    }

    // Under a window manager each window is told apart by its title, never the program's bare name.
    void everyWindowHasATitleOfItsOwn()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        TestApp app(lib.folder());
        registerAllWindows(app.navigator);
        // Every window id from Entry to About is tried in turn.
        for (int id = int(WindowId::Entry); id <= int(WindowId::About); ++id) {
            // This sentinel stays only when no modal window opened for that id.
            QString title = QStringLiteral("(not opened)");
            app.modal.handlers.enqueue([&title](QWidget& window) { title = window.windowTitle(); });
            openEveryWay(WindowId(id), app.context);
            // Clearing drops an unused handler, so it cannot run on the next window.
            app.modal.handlers.clear();
            if (title == QStringLiteral("(not opened)"))
                continue; // a window that needs more than a library to open
            QVERIFY2(!title.trimmed().isEmpty() && title != QStringLiteral("集萃星盒"),
                     qPrintable(QStringLiteral("window %1: \"%2\"").arg(id).arg(title)));
        }
        // At least 16 of the ids must actually open.
        QVERIFY(app.modal.opened.size() >= 16);
        // Every window opens the way the program opens it: none is refused by the navigator.
        for (const auto& shown : std::as_const(app.prompt.shown))
            QVERIFY2(!shown.text.startsWith(QStringLiteral("窗口未能打开")), qPrintable(shown.text));
    }

    void shortcutsAreMadeOnceAndReported()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        QTemporaryDir desktop;
        TestApp app(lib.folder());
        // The desktop is redirected to a temporary folder so the real one is not touched.
        app.shell.desktop = desktop.path();
        MainWindow window(app.context);
        QAction* item = child<QAction>(window, "shortcutAction");
        item->trigger();
        // The same entry is written both into the library folder and onto the desktop.
        const QString inFolder = lib.path(QStringLiteral("集萃星盒.desktop"));
        const QString onDesktop = desktop.filePath(QStringLiteral("集萃星盒.desktop"));
        const QByteArray entry = TempLibrary::readFile(onDesktop);
        QCOMPARE(TempLibrary::readFile(inFolder), entry);
        // The Exec line passes the library folder quoted after --library, and Path and Icon follow
        // it.
        QVERIFY(entry.contains("--library \"" + lib.folder().toUtf8() + "\""));
        QVERIFY(entry.contains("\nPath=" + lib.folder().toUtf8() + "\n"));
        QVERIFY(entry.contains("\nIcon=jcxh\n"));
        QVERIFY(QFileInfo(onDesktop).isExecutable());
        QCOMPARE(app.prompt.shown.size(), 1);
        QCOMPARE(app.prompt.shown.last().title, QStringLiteral("提示"));
        QVERIFY(app.prompt.shown.last().text.startsWith(QStringLiteral("已创建快捷方式：")));
        QVERIFY(app.prompt.shown.last().text.contains(onDesktop));

        // The same again: nothing written, and the user is told so.
        item->trigger();
        QCOMPARE(app.prompt.shown.size(), 2);
        QVERIFY(app.prompt.shown.last().text.startsWith(QStringLiteral("快捷方式已存在，无需重建：")));

        // One the user edited is replaced only when the user agrees.
        QVERIFY(TempLibrary::writeFile(onDesktop, "edited"));
        // Answering no to the replace question keeps the edited file, and the question names the
        // desktop path.
        app.prompt.confirmAnswers.enqueue(false);
        item->trigger();
        QCOMPARE(TempLibrary::readFile(onDesktop), QByteArray("edited"));
        QCOMPARE(app.prompt.shown.at(2).icon, Prompt::Icon::Question);
        QVERIFY(app.prompt.shown.at(2).text.contains(onDesktop));
        QVERIFY(
            app.prompt.shown.last().text.contains(QStringLiteral("保留了原有的快捷方式：\n  ") + onDesktop));
        // Answering yes writes the generated entry back and reports the replacement.
        app.prompt.confirmAnswers.enqueue(true);
        item->trigger();
        QCOMPARE(TempLibrary::readFile(onDesktop), entry);
        QVERIFY(app.prompt.shown.last().text.contains(QStringLiteral("已替换快捷方式：\n  ") + onDesktop));
        QCOMPARE(TempLibrary::readFile(inFolder), entry);
    }

    void shortcutFailureIsReportedAsAnError()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        TestApp app(lib.folder());
        // The desktop folder does not exist, and a folder stands where the library copy of the
        // shortcut would go.
        app.shell.desktop = lib.path(QStringLiteral("无此桌面"));
        // A folder where the shortcut would go: it cannot be written over.
        QVERIFY(QDir().mkpath(lib.path(QStringLiteral("集萃星盒.desktop"))));
        app.prompt.confirmAnswers.enqueue(true);
        MainWindow window(app.context);
        child<QAction>(window, "shortcutAction")->trigger();
        // The failure is shown with the title 错误, and its text names the missing desktop folder.
        QCOMPARE(app.prompt.shown.last().title, QStringLiteral("错误"));
        QVERIFY2(app.prompt.shown.last().text.contains(QStringLiteral("不能创建快捷方式：")),
                 qPrintable(app.prompt.shown.last().text));
        QVERIFY(app.prompt.shown.last().text.contains(QStringLiteral("找不到桌面文件夹")));
    }

    // Awkward paths survive the Exec line's quoting, and the entry passes the desktop's own validator.
    void execLineQuotesAwkwardPaths_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("execArgument");
        QTest::newRow("quote and dollar")
            << QStringLiteral("/home/u/a\"b$c") << QByteArray("\"/home/u/a\\\\\"b\\\\$c\"");
        // A percent sign is doubled because % starts a field code in an Exec line.
        QTest::newRow("percent") << QStringLiteral("/home/u/100%库") << QByteArray("\"/home/u/100%%库\"");
    }
    void execLineQuotesAwkwardPaths()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, execArgument);
        // The program path contains a space, so it is quoted as well.
        const QByteArray entry = Shortcut::desktopEntry(QStringLiteral("/opt/my app/jcxh"), folder);
        QVERIFY2(entry.contains("Exec=\"/opt/my app/jcxh\" --library " + execArgument + "\n"),
                 entry.constData());
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // The validator is optional, and without it only the Exec text is checked.
        if (validator.isEmpty())
            QSKIP("no desktop-file-validate");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("jcxh-shortcut.desktop"));
        QVERIFY(TempLibrary::writeFile(file, entry));
        QProcess check;
        check.start(validator, {file});
        QVERIFY(check.waitForFinished());
        const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
        // The check fails on a non-zero exit or on any "error" in the validator's output.
        QVERIFY2(check.exitCode() == 0 && !said.contains("error"), said.constData());
    }

    void siblingToolStartsBesideTheProgramFolder()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        // The tool sits in a sibling folder of the library folder, under a file of the same name.
        const QString tool = QDir::cleanPath(lib.folder() + "/../墨池文枢/墨池文枢");
        QVERIFY(QDir().mkpath(QFileInfo(tool).path()));
        QVERIFY(TempLibrary::writeFile(tool, "#!/bin/sh\n"));
        TestApp app(lib.folder());
        MainWindow window(app.context);
        QAction* item = child<QAction>(window, "siblingToolAction");
        QVERIFY(item->isEnabled());
        item->trigger();
        QCOMPARE(app.shell.startedPrograms, QStringList{tool});
    }
};

QTEST_MAIN(TstHelpServices)
#include "tst_helpservices.moc"
