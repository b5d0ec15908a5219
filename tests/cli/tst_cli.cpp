/*
 * Runs the built jcxh program as a child process and checks what a user at a terminal would see:
 * the exit code, the text on standard output and standard error, and the library files left
 * behind. Each test gives its own temporary folder through --library, so no run sees another run's
 * library. The data-driven tests pair an argument list with an expected exit code and with
 * fragments that the matching stream must contain.
 */
#include "library/GbText.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The terminal commands as a user runs them: exit codes, messages and the files they leave.
class TestCli final : public QObject
{
    Q_OBJECT

private:
    // What one run of the program leaves behind: its exit code, and both output streams decoded as
    // UTF-8.
    struct Run
    {
        int code;
        QString out;
        QString err;
    };
    // Starts the program at the path given by JCXH_BINARY with these arguments. It blocks until
    // the program exits or 60 seconds pass, then reads both streams in full.
    static Run jcxh(const QStringList& args)
    {
        QProcess process;
        process.start(QStringLiteral(JCXH_BINARY), args);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    // A first init in a new folder succeeds, and a second init on the same folder exits with 1 and
    // explains why on standard error. The folder's name is not ASCII, so the run also passes a
    // non-ASCII path.
    void initMakesALibraryOnce()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/库");
        QCOMPARE(jcxh({"--library", folder, "init"}).code, 0);
        const Run again = jcxh({"--library", folder, "init"});
        QCOMPARE(again.code, 1);
        QVERIFY(!again.err.isEmpty());
        // The column check needs the sqlite3 shell. Without it the test is skipped, but only after
        // the exit-code checks have already run.
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("no sqlite3 shell");
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"),
                    {folder + QStringLiteral("/kp0002.edb"), QStringLiteral("PRAGMA table_info(records);")});
        shell.waitForFinished();
        const QString columns = QString::fromUtf8(shell.readAllStandardOutput());
        QVERIFY2(columns.contains(QStringLiteral("|年份|TEXT")) &&
                     columns.contains(QStringLiteral("|地区|TEXT")),
                 qPrintable(columns));
    }

    // A library that cannot be made is reported in the program's language.
    void initFailureIsReportedInChinese()
    {
        QTemporaryDir dir;
        // A plain file is made first, so the requested library folder's parent is a file rather
        // than a folder, and init cannot create it.
        QFile blocker(dir.filePath(QStringLiteral("文件")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Run run = jcxh({"--library", blocker.fileName() + QStringLiteral("/库"), "init"});
        QCOMPARE(run.code, 1);
        // The Chinese wording must be present and the English word "cannot" must be absent, so
        // English text on standard error fails the test.
        QVERIFY2(run.err.contains(QStringLiteral("不能建立文件夹")) &&
                     !run.err.contains(QStringLiteral("cannot")),
                 qPrintable(run.err));
    }

    // What the program says of itself speaks Chinese, on the stream a script expects it on.
    void speaksChineseAboutItself_data()
    {
        // A row names the arguments, the expected exit code and the fragments each stream must
        // contain. An empty list checks nothing on that stream.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("outHas");
        QTest::addColumn<QStringList>("errHas");
        // clang-format off
        QTest::newRow("version")         << QStringList{"--version"} << 0 << QStringList{"集萃星盒（jcxh）正式版 2.41\n"} << QStringList{};
        QTest::newRow("help")            << QStringList{"--help"} << 0 << QStringList{"用法：jcxh [--library 文件夹]", "jcxh init\n", "jcxh add --category 分类", "jcxh search --category 分类", "jcxh import 副本文件", "jcxh check [--repair]", "退出码"} << QStringList{};
        // In these tables, exit code 2 goes with usage errors such as an unknown command, and 1
        // goes with a refused request.
        QTest::newRow("unknown command") << QStringList{"bogus"} << 2 << QStringList{} << QStringList{"jcxh：没有命令“bogus”。", "用法："};
        // --entry is the last argument and so has no value. The usage line that follows is the one
        // for import alone.
        QTest::newRow("missing value")   << QStringList{"import", "x", "--entry"} << 2 << QStringList{} << QStringList{"选项 --entry 后面缺少取值。", "用法：jcxh [--library 文件夹] import 副本文件"};
        // clang-format on
    }
    void speaksChineseAboutItself()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QStringList, outHas);
        QFETCH(QStringList, errHas);
        QTemporaryDir dir;
        // The --library option comes before the row's arguments and points at a folder that does
        // not exist yet, lib inside a fresh temporary folder.
        const Run run = jcxh(QStringList{"--library", dir.path() + "/lib"} + args);
        QCOMPARE(run.code, code);
        for (const QString& text : outHas)
            QVERIFY2(run.out.contains(text), qPrintable(run.out));
        for (const QString& text : errHas)
            QVERIFY2(run.err.contains(text), qPrintable(run.err));
        // No row may print the English word "usage" on either stream.
        QVERIFY2(!(run.out + run.err).contains(QStringLiteral("usage")), qPrintable(run.out + run.err));
    }

    void addFilesOrRefuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        // These are the fields for rows meant to pass the field checks; the content has a newline
        // and the title has a space. In the filed row's reply the title appears as 两会召开 followed
        // by ……, so the space in 两会 召开 is not shown.
        const QStringList card = {"--title",  "两会 召开", "--year",    "2006",
                                  "--region", "北京",      "--content", "内容\n第二行"};
        // clang-format off
        QTest::newRow("filed")                 << (QStringList{"add", "--category", "政治"} + card) << 0 << QStringLiteral( "  提示：标题为：两会召开……的信息已录入到信息库中，没有留存副本。\n");
        // With --copy, the end of the reply changes from saying no copy was kept to saying a copy
        // was kept.
        QTest::newRow("filed with copy")       << (QStringList{"add", "--category", "备01.b", "--copy"} + card) << 0 << QStringLiteral("……的信息已录入到信息库中，并已留存副本。");
        // A region made of a single space is refused with exit code 1, in the same way as a
        // missing region.
        QTest::newRow("refused check")         << QStringList{"add",  "--category", "政治", "--title",   "题", "--year", "2006", "--region",   " ",    "--content", "x"} << 1 << QStringLiteral("请填入信息涉及的地区或单位。");
        // The relative path ../../x is refused because of its "/" character.
        QTest::newRow("unsafe region")         << QStringList{"add",  "--category", "政治",    "--title",   "题", "--year", "2006", "--region",   "../../x", "--content", "x"} << 1 << QStringLiteral("地区或范围中不可含有“/”字符");
        QTest::newRow("unknown category")      << (QStringList{"add", "--category", "无此"} + card) << 1 << QStringLiteral("没有名为“无此”的分类目录。");
        // /dev/zero is refused because it is not a regular file, rather than being read as
        // content.
        QTest::newRow("content from a device") << QStringList{"add",  "--category", "政治", "--title",        "题",       "--year", "2006", "--region",   "北京", "--content-file", "/dev/zero"} << 1 << QStringLiteral("/dev/zero：不是普通文件");
        // An unknown option is a usage error: the program exits with 2 and prints the message
        // followed by the usage line for add.
        QTest::newRow("usage")                 << QStringList{"add", "--bogus"} << 2 << QStringLiteral("没有选项 --bogus。\n用法：jcxh [--library 文件夹] add --category 分类");
        // clang-format on
    }
    void addFilesOrRefuses()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const Run run = jcxh(QStringList{"--library", dir.path() + "/lib"} + args);
        QCOMPARE(run.code, code);
        // A success is looked for on standard output and a refusal on standard error. If the check
        // fails, both streams are printed.
        QVERIFY2((code == 0 ? run.out : run.err).contains(expected), qPrintable(run.out + run.err));
    }
};

// No widgets are involved, so the test runs on a core application with no GUI.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
