/*
 * Runs the search subcommand of the JCXH_BINARY program as a child process against a temporary
 * library and checks what it writes. It checks the exact bytes of a hit, the not-found text,
 * control characters shown as their pictures, and refusals with their exit code and message. Cards
 * are filed through CardSaver, so each search reads the files that saving wrote. Run holds the
 * exit code, the raw standard output and the decoded standard error of one child run.
 */
#include "entry/CardSaver.h"
#include "library/CategoryCatalog.h"
#include "library/GbText.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QProcess>
#include <QTest>

// The search command finds a card filed by the saving procedure, byte for byte as the page holds it.
class TestSearchCli final : public QObject
{
    Q_OBJECT

private:
    // Standard output is kept as raw bytes so the comparisons are byte for byte. Standard error is
    // decoded from UTF-8 because only substrings of it are checked.
    struct Run
    {
        int code;
        QByteArray out;
        QString err;
    };
    // Always puts --library and --gbk before the search subcommand, then the given arguments. The
    // result of the wait is not checked: whatever exit code and output exist after at most 60000
    // ms are returned.
    static Run jcxh(const QString& folder, const QStringList& args)
    {
        QProcess process;
        process.start(QStringLiteral(JCXH_BINARY),
                      QStringList{"--library", folder, "--gbk", "search"} + args);
        process.waitForFinished(60000);
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    // Files a matching card and a decoy on the same date. The decoy is in 经济, its content also
    // holds 议案, and its region 北京市 begins with 北京. Three searches then check the hit, the
    // two-keyword rule and the not-found text.
    void findsAFiledCard()
    {
        TempLibrary lib;
        QVERIFY(lib.isValid());
        const CategoryCatalog catalog = CategoryCatalog::load(lib.folder());
        const CardSaver saver(lib.folder(), lib.installationNumber(), catalog);
        // The title is typed with a space and the content holds 〃 and a CRLF. The expected hit
        // drops the title's space but keeps the content exactly as typed.
        const CardForm form{gb::u8("政治.z"),
                            gb::u8("两会 召开"),
                            gb::u8("2006"),
                            gb::u8("北京"),
                            gb::u8("人大〃代表\r\nQt 议案"),
                            false};
        const SaveOutcome saved = saver.save(form, QDate(2006, 3, 5), {});
        QVERIFY(saved.ok());
        const CardForm other{gb::u8("经济.j"), gb::u8("股市"),     gb::u8("2006"),
                             gb::u8("北京市"), gb::u8("议案无关"), false};
        QVERIFY(saver.save(other, QDate(2006, 3, 5), {}).ok());

        // The fields are joined by '/', and the card number is taken from the save outcome. The
        // content keeps its own 〃 and CRLF, and a CRLF plus sixty asterisks close the hit.
        const QByteArray hit = gb::u8("两会召开/北京/政治/2006/") + saved.cardNumber +
                               gb::u8("/人大〃代表\r\nQt 议案\r\n") + QByteArray(60, '*');
        // A header line comes first, then an empty CRLF line, then the hit and a last CRLF.
        const QByteArray expected = "==== " + gb::u8("查到有↑") + "\n\r\n" + hit + "\r\n";

        // The expected hit holds "Qt" but never "q T" as typed. So this passes only if the command
        // sets aside both the space and the letter case of the keyword.
        const Run single = jcxh(lib.folder(), {"--category", "政治", "--keyword", "q T", "--year", "2006"});
        QCOMPARE(single.code, 0);
        QCOMPARE(single.out, expected);

        // Two categories in the order given, the second keyword, regions as typed with a trailing "，".
        const Run multi = jcxh(lib.folder(), {"--category", "经济.j", "--category", "政治", "--keyword",
                                              "议案", "--keyword", "两会", "--region", "北京，"});
        // The decoy holds 议案 but not 两会 and stays out. Both keywords must occur in one record, so
        // the page is the same single hit.
        QCOMPARE(multi.code, 0);
        QCOMPARE(multi.out, expected);

        // Only the output is compared here. The message repeats the years as typed and reports the
        // region as unrestricted, since none was given.
        const Run none =
            jcxh(lib.folder(), {"--category", "政治", "--keyword", "无此词", "--year", "2006，2007"});
        QCOMPARE(none.out, "==== " + gb::u8("查到有↑") + "\n" +
                               gb::u8("未找到相关内容，可调整关键词范围再找（本次只查了年份：2006，2007；地区"
                                      "：不限。也可调整年份或地区再找）") +
                               "\n");
    }

    // A card file from elsewhere may hold escape sequences: the terminal gets their pictures, never the
    // bytes that would drive it.
    void controlCharactersNeverReachTheTerminal()
    {
        TempLibrary lib;
        const QString folder = lib.library().cardFolder(gb::u8("政治"), "2006");
        QVERIFY(QDir().mkpath(folder));
        // The file holds ESC, BEL, DEL and a lone CR among its fields, with a CRLF and the ◇ mark
        // at the end.
        QVERIFY(TempLibrary::writeFile(
            folder + QStringLiteral("/n北京0000001.txt"),
            gb::u8("题\x1b]0;x\x07〃北京〃政治〃2006〃00000001〃议案\x1b[2J\r\n行\r尾\x7f◇")));
        // Runs the same search once without --gbk and once with it. The flag is inserted at index
        // 2, after the library folder and before "search", and the output is decoded to match.
        for (const bool gbk : {false, true}) {
            QProcess process;
            QStringList args{"--library", lib.folder(), "search", "--category", "政治",
                             "--keyword", "议案",       "--year", "2006"};
            if (gbk)
                args.insert(2, QStringLiteral("--gbk"));
            process.start(QStringLiteral(JCXH_BINARY), args);
            QVERIFY(process.waitForFinished(60000));
            QCOMPARE(process.exitCode(), 0);
            const QByteArray out = process.readAllStandardOutput();
            const QString text = gbk ? gb::decode(out) : QString::fromUtf8(out);
            // The raw bytes are checked as well as the decoded text, so no encoding step can hide
            // a control byte.
            for (const char control : {'\x1b', '\x07', '\x7f'})
                QVERIFY(!out.contains(control));
            // ESC, BEL, lone CR and DEL appear as ␛, ␇, ␍ and ␡, while the CRLF stays a real line
            // break and the fields are joined by '/'.
            QVERIFY2(text.contains(QStringLiteral("题␛]0;x␇/北京/政治/2006/00000001/议案␛[2J\r\n行␍尾␡")),
                     qPrintable(text));
        }
    }

    // Each row gives the arguments, the expected exit code and a piece of the standard-error text.
    // Bad input gives 1, while six --category options give 2 with the usage line.
    void refusesWithTheMessage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("no keyword")       << QStringList{"--category", "政治"} << 1 << QStringLiteral("请在上方填妥查询关键词，2格中至少填1格。");
        QTest::newRow("unsafe year")      << QStringList{"--category", "政治", "--keyword", "x", "--year", ".."} << 1 << QStringLiteral("年限或年份不可为“..”，请修改后再试。");
        QTest::newRow("unknown category") << QStringList{"--category", "无类", "--keyword", "x"} << 1 << QStringLiteral("没有名为“无类”的分类目录。");
        // 101 copies of 词, one character past the 100 that the message states as the limit.
        QTest::newRow("keyword too long") << QStringList{"--category", "政治", "--keyword", QStringLiteral("词").repeated(101)} << 1 << QStringLiteral("查询关键词每格至多100个中文字（200个字节），请改短后再查询。");
        QTest::newRow("six categories")   << QStringList{"--category", "a", "--category", "b", "--category", "c", "--category", "d", "--category", "e", "--category", "f", "--keyword",  "x"} << 2 << QStringLiteral("用法：jcxh [--library 文件夹] search");
        // clang-format on
    }
    // Each row runs against a fresh, empty temporary library. A refused run must also leave
    // standard output empty.
    void refusesWithTheMessage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        TempLibrary lib;
        const Run run = jcxh(lib.folder(), args);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSearchCli)
#include "tst_searchcli.moc"
