/*
 * Tests the capture board's logic on its own, with a fake clipboard and no window. A small step
 * language drives the clipboard and the logic's start, tick, pause, resume and restart calls, and
 * each row compares the text the board ends with. Other tests pin the remaining capacity, which
 * the logic counts from the board's encoded bytes with line breaks as CR LF. They also cover the
 * remembered title and proposed file name, saving and reading files in GB18030 or UTF-8, and the
 * hand-over, which returns encoded bytes and pauses capture.
 */
#include "capture/BoardFile.h"
#include "capture/CaptureBoardLogic.h"
#include "library/GbText.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"

#include <QStringDecoder>
#include <QTest>

class TestCaptureBoardLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ticks_data();
    void ticks();
    void capacity_data();
    void capacity();
    void rememberedTitleDropsSpaces();
    void saveAsWritesTheBoardExactly();
    void failedSaveKeepsTheCurrentFile();
    void emptiedBoardForgetsItsFile();
    void readIn_data();
    void readIn();
    void readInRefusesWhatItCannotRead();
    void handOverPauses();
};

namespace {

// Each step: "copy:TEXT", "secret:TEXT", "tick", "pause", "resume", "restart", "start", "stuck" (from now
// on the clipboard cannot be emptied).
QString run(FakeClipboard& clipboard, CaptureBoardLogic& logic, const QStringList& steps)
{
    // Steps run strictly in order, so a copy is only seen if a later tick reads it; a step that
    // matches no prefix or word is ignored.
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1String("copy:"))) {
            clipboard.setText(step.mid(5));
        } else if (step.startsWith(QLatin1String("secret:"))) {
            clipboard.setText(step.mid(7));
            clipboard.secret = true;
        } else if (step == QLatin1String("tick")) {
            logic.tick();
        } else if (step == QLatin1String("pause")) {
            logic.pause();
        } else if (step == QLatin1String("resume")) {
            logic.resume();
        } else if (step == QLatin1String("restart")) {
            logic.restart();
        } else if (step == QLatin1String("start")) {
            logic.start();
        } else if (step == QLatin1String("stuck")) {
            // From here to the end of the run the fake clipboard keeps its text, and ticks() then
            // skips its check that taken text left the clipboard.
            clipboard.clearFails = true;
        }
    }
    // The result is the logic's own board text, not anything read back from the clipboard.
    return logic.boardText();
}

} // namespace

void TestCaptureBoardLogic::ticks_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("board");

    // clang-format off
    QTest::newRow("text copied before the start")        << QStringList{"copy:旧的", "start", "tick"}                                  << QString();
    // Each tick takes at most one item, so the middle tick with nothing new adds nothing, and each
    // item gets its own trailing newline.
    QTest::newRow("one copy per tick, in order")         << QStringList{"start", "copy:第一条", "tick", "tick", "copy:second", "tick"} << QStringLiteral("第一条\nsecond\n");
    // Only what sits on the clipboard at the tick is seen: 甲 was replaced by 乙 before any tick
    // ran.
    QTest::newRow("two copies between ticks")            << QStringList{"start", "copy:甲", "copy:乙", "tick"}                         << QStringLiteral("乙\n");
    // The secret item is passed over and the visible copy after it is taken as usual.
    QTest::newRow("secret item")                         << QStringList{"start", "secret:hunter2", "tick", "copy:可见", "tick"}        << QStringLiteral("可见\n");
    QTest::newRow("paused")                              << QStringList{"start", "pause", "copy:甲", "tick"}                           << QString();
    // resume keeps text copied during the pause and takes it on the next tick.
    QTest::newRow("menu restart keeps the waiting text") << QStringList{"start", "pause", "copy:甲", "tick", "resume", "tick"}          << QStringLiteral("甲\n");
    // restart drops text copied during the pause, as start drops text copied before it.
    QTest::newRow("restart button drops it")             << QStringList{"start", "pause", "copy:甲", "restart", "tick"}                << QString();
    // CR LF and a lone CR both become one newline on the board.
    QTest::newRow("CR LF from other programs")           << QStringList{"start", "copy:一\r\n二\r三", "tick"}                         << QStringLiteral("一\n二\n三\n");
    // Although the clipboard keeps 甲, it is taken once and not again on each of the three ticks.
    QTest::newRow("a copy that cannot be emptied")       << QStringList{"start", "stuck", "copy:甲", "tick", "tick", "tick"}           << QStringLiteral("甲\n");
    // A fresh copy of the same text counts as a new item even though the clipboard never changed
    // its content.
    QTest::newRow("the same text copied again")          << QStringList{"start", "stuck", "copy:甲", "tick", "copy:甲", "tick"}        << QStringLiteral("甲\n甲\n");
    // Text already present at start stays ignored although it could not be cleared; only the later
    // copy is taken.
    QTest::newRow("left from before a stuck start")      << QStringList{"copy:旧的", "stuck", "start", "tick", "copy:新的", "tick"}    << QStringLiteral("新的\n");
    // clang-format on
}

void TestCaptureBoardLogic::ticks()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, board);
    FakeClipboard clipboard;
    CaptureBoardLogic logic(clipboard);
    QCOMPARE(run(clipboard, logic, steps), board);
    // Checked only when something was taken and the clipboard could be emptied.
    if (!board.isEmpty() && !clipboard.clearFails)
        QVERIFY(!clipboard.hasText()); // taken text leaves the clipboard
}

void TestCaptureBoardLogic::capacity_data()
{
    // The expected values follow capacity = max(0, 25000 - bytes / 2) with integer division, where
    // bytes counts the GB18030 form with CR LF line breaks.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("capacity");

    QTest::newRow("empty") << QString() << 25000;
    // One byte gives 1 / 2 = 0, so nothing is used yet.
    QTest::newRow("one byte rounds down") << QStringLiteral("a") << 25000;
    QTest::newRow("one hanzi") << QStringLiteral("中") << 24999;
    // "a" plus CR LF is 3 bytes; 3 / 2 = 1, so 24999.
    QTest::newRow("line break counts as CR LF") << QStringLiteral("a\n") << 24999;
    // The emoji takes four bytes, 4 / 2 = 2, so 24998.
    QTest::newRow("four-byte character") << QString::fromUtf8("😀") << 24998;
    QTest::newRow("49999 bytes") << QString(49999, QLatin1Char('x')) << 1;
    // 25000 hanzi at two bytes plus one byte is 50001; 50001 / 2 = 25000, so nothing remains.
    QTest::newRow("50001 bytes") << QString(25000, QChar(0x4E2D)) + QLatin1Char('x') << 0;
    // 80000 bytes would give -15000; the count stops at 0.
    QTest::newRow("far over") << QString(40000, QChar(0x4E2D)) << 0;
}

void TestCaptureBoardLogic::capacity()
{
    QFETCH(QString, text);
    QFETCH(int, capacity);
    FakeClipboard clipboard;
    CaptureBoardLogic logic(clipboard);
    // setBoardText fills the board directly, without the clipboard or any tick.
    logic.setBoardText(text);
    QCOMPARE(logic.remainingCapacity(), capacity);
}

void TestCaptureBoardLogic::rememberedTitleDropsSpaces()
{
    FakeClipboard clipboard;
    CaptureBoardLogic logic(clipboard);
    // Both the ASCII spaces and the full-width space between the words are dropped.
    logic.rememberTitle(QStringLiteral(" 北京　新闻 a b "));
    QCOMPARE(logic.rememberedTitle(), QStringLiteral("北京新闻ab"));
    logic.rememberTitle(QStringLiteral("上/下\n行"));
    // The slash and the line break are gone by the time a file name is proposed.
    QCOMPARE(logic.proposedFileName(), QStringLiteral("上下行"));
}

void TestCaptureBoardLogic::saveAsWritesTheBoardExactly()
{
    QTemporaryDir dir;
    FakeClipboard clipboard;
    CaptureBoardLogic logic(clipboard);
    logic.setBoardText(QStringLiteral("第一行\n第二行 😀\n"));
    logic.rememberTitle(QStringLiteral("标题"));
    const QString chosen = dir.filePath(QStringLiteral("摘录"));

    // The chosen name has no extension, so ".txt" is appended to it.
    QVERIFY(logic.saveAs(chosen).ok());
    const QString file = chosen + QStringLiteral(".txt");
    QCOMPARE(TempLibrary::readFile(file),
             gb::u8("第一行\r\n第二行 ") + gb::encode(QString::fromUtf8("😀")) + "\r\n");
    QCOMPARE(logic.currentSaveFile(), file);
    // A successful saveAs forgets the remembered title and makes the written file the current one.
    QVERIFY(logic.rememberedTitle().isEmpty());
    QCOMPARE(logic.windowTitle(), QStringLiteral("快摘板     ---- ") + file);

    logic.setBoardText(QStringLiteral("改过"));
    // save() rewrites the current file without asking; the text has no trailing newline, so none
    // is written.
    QVERIFY(logic.save().ok());
    QCOMPARE(TempLibrary::readFile(file), gb::u8("改过"));
}

void TestCaptureBoardLogic::failedSaveKeepsTheCurrentFile()
{
    QTemporaryDir dir;
    FakeClipboard clipboard;
    CaptureBoardLogic logic(clipboard);
    logic.setBoardText(QStringLiteral("内容"));
    const QString good = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(logic.saveAs(good).ok());
    logic.rememberTitle(QStringLiteral("题"));

    // The folder in the path does not exist, so the write fails.
    const Outcome failed = logic.saveAs(dir.filePath(QStringLiteral("没有/b.txt")));
    QVERIFY(!failed.ok());
    // The known message first, then the system's reason.
    QVERIFY(failed.message.startsWith(QStringLiteral("保存文本出现错误或已被取消。\n原因：")));
    // "\n原因：" is four characters, so a longer message means a non-empty reason follows it.
    QVERIFY(failed.message.size() > CaptureBoardLogic::saveErrorMessage().size() + 4);
    QCOMPARE(logic.currentSaveFile(), good);
    QCOMPARE(logic.rememberedTitle(), QStringLiteral("题"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
    // saveNew fails on a folder, and the earlier file keeps its content.
    QVERIFY(!logic.saveNew(dir.filePath(QStringLiteral("folder.txt"))).ok()); // a folder is no file
    QCOMPARE(TempLibrary::readFile(good), gb::u8("内容"));
}

void TestCaptureBoardLogic::emptiedBoardForgetsItsFile()
{
    QTemporaryDir dir;
    FakeClipboard clipboard;
    CaptureBoardLogic logic(clipboard);
    logic.setBoardText(QStringLiteral("x"));
    QVERIFY(logic.saveAs(dir.filePath(QStringLiteral("a.txt"))).ok());
    // Emptying the board also forgets the current file, the last chosen file and the file name in
    // the window title.
    logic.setBoardText(QString());
    QVERIFY(logic.currentSaveFile().isEmpty());
    QVERIFY(logic.lastChosenFile().isEmpty());
    QCOMPARE(logic.windowTitle(), QStringLiteral("快摘板     ---- "));
}

void TestCaptureBoardLogic::readIn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString chinese = QStringLiteral("中文资料\n第二行");
    // clang-format off
    QTest::newRow("GB18030 with CR LF")               << gb::u8("中文资料\r\n第二行")              << chinese;
    QTest::newRow("GB18030 four-byte")                << gb::encode(QString::fromUtf8("表情😀")) << QString::fromUtf8("表情😀");
    // These UTF-8 bytes are valid GB18030 too ("涓枃" ...): trying GB18030 first would garble them.
    QTest::newRow("UTF-8 that is also valid GB18030") << QByteArray("中文")                      << QStringLiteral("中文");
    // The byte order mark is dropped and the CR LF becomes \n.
    QTest::newRow("UTF-8 with BOM")                   << QByteArray("\xEF\xBB\xBF第一\r\n")      << QStringLiteral("第一\n");
    QTest::newRow("UTF-8 odd")                        << QByteArray("中\r\nabc")                 << QStringLiteral("中\nabc");
    // A lone CR is turned into a newline as well.
    QTest::newRow("ASCII")                            << QByteArray("plain\rtext")               << QStringLiteral("plain\ntext");
    // clang-format on
}

void TestCaptureBoardLogic::readIn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("读入.txt"));
    QVERIFY(TempLibrary::writeFile(path, bytes));
    FakeClipboard clipboard;
    CaptureBoardLogic logic(clipboard);

    // Only for this row: the bytes must decode as valid GB18030 to a different text, so a passing
    // readIn shows UTF-8 is tried first.
    if (QByteArray(QTest::currentDataTag()).startsWith("UTF-8 that")) {
        bool valid = false;
        QVERIFY(gb::decodeChecked(bytes, &valid) != text && valid);
    }
    QVERIFY(logic.readIn(path).ok());
    QCOMPARE(logic.boardText(), text);
    // The title names the file read in, but it does not become a save target.
    QCOMPARE(logic.windowTitle(), QStringLiteral("快摘板     ---- ") + path);
    QVERIFY(logic.currentSaveFile().isEmpty()); // "保存" still asks where to
}

void TestCaptureBoardLogic::readInRefusesWhatItCannotRead()
{
    QTemporaryDir dir;
    FakeClipboard clipboard;
    CaptureBoardLogic logic(clipboard);
    logic.setBoardText(QStringLiteral("留着"));
    // A missing file fails and leaves the board's text as it was.
    QVERIFY(!logic.readIn(dir.filePath(QStringLiteral("没有.txt"))).ok());
    QCOMPARE(logic.boardText(), QStringLiteral("留着"));

    // Bytes that are neither encoding still come in without a crash.
    const QString junk = dir.filePath(QStringLiteral("junk.bin"));
    QVERIFY(TempLibrary::writeFile(junk, QByteArray("\xFF\xFE\x81", 3)));
    QVERIFY(logic.readIn(junk).ok());

    // Rich text and binary documents would show markup or garbage as the passage: refused, the board
    // keeps what it had.
    logic.setBoardText(QStringLiteral("留着"));
    // Both documents are written to the same path in turn; each must be refused with the
    // not-plain-text message.
    for (const QByteArray& document :
         {QByteArray("{\\rtf1\\ansi {\\b bold} text}"), QByteArray("\xD0\xCF\x11\xE0\x00\x00", 6)}) {
        const QString path = dir.filePath(QStringLiteral("文档"));
        QVERIFY(TempLibrary::writeFile(path, document));
        const Outcome outcome = logic.readIn(path);
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.message, CaptureBoardLogic::notPlainTextMessage());
        QCOMPARE(logic.boardText(), QStringLiteral("留着"));
    }
}

void TestCaptureBoardLogic::handOverPauses()
{
    FakeClipboard clipboard;
    CaptureBoardLogic logic(clipboard);
    // The hand-over turns \n into CR LF and returns GB18030 bytes.
    QCOMPARE(logic.handOver(QStringLiteral("选中\n的段落")), gb::u8("选中\r\n的段落"));
    // Capture is paused by the hand-over itself; the status text follows.
    QVERIFY(logic.isPaused());
    QCOMPARE(logic.statusText(), QStringLiteral("已暂停"));
}

QTEST_GUILESS_MAIN(TestCaptureBoardLogic)
#include "tst_captureboardlogic.moc"
