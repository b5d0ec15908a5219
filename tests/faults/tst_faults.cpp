/*
 * Puts the library under stress through the real terminal program and the fault_edit helper, each
 * run as a separate process. The tests cover random adds, imports, modifies and deletes killed in
 * the middle of a write, four writers at once on a new or shared library, and adds on a tiny file
 * system that fills up. Each test keeps its own tally of what the programs reported. It then reads
 * the card files and the browser listing directly, runs `jcxh check` and searches for each card's
 * mark, and compares the results against that tally.
 */
#include "browse/BrowseIndex.h"
#include "library/CardFormat.h"
#include "library/CategoryCatalog.h"
#include "library/GbText.h"
#include "library/RecordStore.h"
#include "search/SearchEngine.h"
#include "search/SearchRequest.h"
#include "support/TempLibrary.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Result of one child process: the exit code, which is -1 after an abnormal exit, plus everything
// it wrote to standard output and standard error.
struct Run
{
    int code = -1;
    QString out;
    QString err;
};

// Waits at most timeoutMs and reads whatever the process produced. Only an abnormal exit becomes
// -1, so callers judge a run by its code and its output.
Run runProgram(const QString& program, const QStringList& args, int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(timeoutMs);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Runs the terminal program on the given library folder, with the test's arguments placed after
// the --library pair.
Run jcxh(const QString& folder, const QStringList& args)
{
    return runProgram(QStringLiteral(JCXH_BINARY), QStringList{"--library", folder} + args);
}

// Reads a positive integer setting from the environment. A missing, unparsable, zero or negative
// value falls back, so JCXH_FAULT_KILLS=0 still means 300 kills.
int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// "〔卡12〕": the mark a card's content starts with, found by search and telling merged cards apart.
QString marker(const QString& title)
{
    return QStringLiteral("〔") + title + QStringLiteral("〕");
}

// `jcxh check` prints one line per kind: "NAME：COUNT".
QHash<QString, int> checkFigures(const QString& out)
{
    QHash<QString, int> figures;
    // Matches a run of non-spaces, the full-width colon and digits at the start of any line. For
    // "残缺记录：0" the key is 残缺记录 and the count 0. Lines of any other shape are skipped, and a
    // repeated name keeps its last count.
    static const QRegularExpression line(QStringLiteral("^(\\S+)：(\\d+)"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(out); it.hasNext();) {
        const auto match = it.next();
        figures.insert(match.captured(1), match.captured(2).toInt());
    }
    return figures;
}

// What the library holds, read from its files: every card record and every listed title.
struct Contents
{
    QHash<QString, int> records; // title -> card records with it
    int merged = 0;              // records holding another card's mark, or not their own
    QHash<QString, int> listed;  // title -> browser rows
};

// Walks every n*.txt card file under the library's 信息库 folder, counting each parsed record under
// its title (field 0) and checking its content (field 5). It then counts browser rows for the 2006
// 政治 listing, which is where every test here files its cards.
Contents readContents(const QString& folder)
{
    Contents contents;
    QDirIterator it(folder + QStringLiteral("/信息库"), {QStringLiteral("n*.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray text = TempLibrary::readFile(it.next());
        for (const ParsedRecord& record : parseCardFile(text)) {
            const QString title = gb::decode(record.fields.value(0));
            const QString content = gb::decode(record.fields.value(5));
            ++contents.records[title];
            // A record counts as merged when its content does not start with its own mark or holds
            // more than one 〔. For example, "〔卡3〕文文" passes, while "〔卡3〕文〔卡4〕" shows two cards'
            // bytes run together.
            if (!content.startsWith(marker(title)) || content.count(QStringLiteral("〔")) != 1)
                ++contents.merged;
        }
    }
    for (const TitleRow& row : BrowseIndex::titles(InfoLibrary(folder), gb::u8("2006"), gb::u8("政治")))
        ++contents.listed[gb::decode(row.title)];
    return contents;
}

// Searches 政治.z for the year 2006 with the card's mark as keyword, through the same request check
// the program uses, and joins every result page. The card counts as found only when its mark
// appears exactly once and its title is followed by "/".
bool foundBySearch(const QString& folder, const CategoryCatalog& catalog, const QString& title)
{
    SearchForm form;
    form.categories = {gb::u8("政治.z")};
    form.keyword1 = gb::encode(marker(title));
    form.years = {gb::u8("2006")};
    const SearchCheck check =
        checkSearchRequest(form, catalog, [&folder] { return rememberedYears(folder); });
    // A refused request counts as not found rather than failing the test outright, so the caller's
    // search tally comes up short instead.
    if (!check.ok())
        return false;
    ResultPages pages;
    SearchProgress progress;
    SearchEngine(InfoLibrary(folder)).run(check.request, pages, progress);
    QByteArray all;
    for (int i = 0; i < ResultPages::kCount; ++i)
        all += pages.page(i);
    const QString shown = gb::decode(all);
    return shown.count(marker(title)) == 1 && shown.contains(title + QStringLiteral("/"));
}

} // namespace

// The library under faults as a user's machine meets them: kill -9 at random moments of every write,
// several writers at once, a full disk. Each prints its figures.
class TestFaults final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWritesLeaveTheLibraryWhole()
    {
        // The seed and the kill count come from JCXH_FAULT_SEED and JCXH_FAULT_KILLS, and the seed
        // is printed with the figures, so a failing run can be repeated exactly.
        const quint32 seed = quint32(envInt("JCXH_FAULT_SEED", 20261213));
        const int wantedKills = envInt("JCXH_FAULT_KILLS", 300);
        QRandomGenerator random(seed);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/集萃星舟");
        QCOMPARE(jcxh(folder, {"init"}).code, 0);

        // Present and Absent follow what a completed run reported. Unknown marks a card that a
        // kill left undecided, and the final checks judge it only for duplicates.
        enum class State
        {
            Present,
            Absent,
            Unknown
        };
        QHash<QString, State> expected;
        const QStringList regions = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州")};
        // Starting guesses, in ms, of how long each operation takes. Completed runs refine them,
        // and the kill delay is drawn from them.
        QHash<QString, double> usualMs = {{"add", 150}, {"import", 300}, {"modify", 120}, {"delete", 120}};
        int kills = 0, completed = 0, reportedSaved = 0, reportedDeleted = 0, nextId = 0;
        QElapsedTimer total;
        total.start();
        while (kills < wantedKills) {
            // A roll of 0..49 gives an add, 50..69 an import, 70..87 a modify and 88..99 a delete.
            const int roll = int(random.bounded(100));
            const QString operation = roll < 50   ? "add"
                                      : roll < 70 ? "import"
                                      : roll < 88 ? "modify"
                                                  : "delete";
            QStringList touched;
            QProcess process;
            if (operation == "add") {
                const QString title = QStringLiteral("卡%1").arg(nextId++);
                touched.append(title);
                // Long contents put the record across 4 KiB page boundaries of the card file.
                const QString content = marker(title) + QString(int(random.bounded(6000)), QChar(0x6587));
                QStringList args = {"--library",
                                    folder,
                                    "add",
                                    "--category",
                                    "政治",
                                    "--title",
                                    title,
                                    "--year",
                                    "2006",
                                    "--region",
                                    regions[int(random.bounded(3))],
                                    "--content",
                                    content};
                // Half the adds also pass --copy, so kills fall on that path of the write too.
                if (random.bounded(2))
                    args.append("--copy");
                process.start(QStringLiteral(JCXH_BINARY), args);
            } else if (operation == "import") {
                QByteArray copies;
                // Each import carries 5 to 34 copy entries in the ¨-separated layout, each with
                // the mark leading its content and ◆ ending it.
                const int count = 5 + int(random.bounded(30));
                for (int i = 0; i < count; ++i) {
                    const QString title = QStringLiteral("导%1").arg(nextId++);
                    touched.append(title);
                    copies +=
                        gb::encode(title + QStringLiteral("¨") + regions[int(random.bounded(3))] +
                                   QStringLiteral("¨政治¨2006¨00000001¨") + marker(title) +
                                   QString(int(random.bounded(3000)), QChar(0x5B57)) + QStringLiteral("◆"));
                }
                const QString copyFile = dir.path() + QStringLiteral("/copies.txt");
                QVERIFY(TempLibrary::writeFile(copyFile, copies));
                process.start(QStringLiteral(JCXH_BINARY), {"--library", folder, "import", copyFile});
            } else {
                const QList<TitleRow> rows =
                    BrowseIndex::titles(InfoLibrary(folder), gb::u8("2006"), gb::u8("政治"));
                // When no listed card exists to pick, the round is skipped with neither a run nor
                // a kill.
                if (rows.isEmpty())
                    continue;
                // The same pick goes to fault_edit, which takes it modulo its own listing of the
                // same titles, so touched names the card it will edit.
                const quint32 pick = random.generate() % 1000000;
                touched.append(gb::decode(rows.at(int(pick % rows.size())).title));
                process.start(QStringLiteral(FAULT_EDIT), {folder, operation, QString::number(pick)});
            }
            QVERIFY(process.waitForStarted());
            QElapsedTimer timer;
            timer.start();
            // The first runs are timed whole; after them each run is killed somewhere between its start
            // and a little after its usual end, so kills fall on every step of the write.
            const bool timing = completed < 8;
            const int usual = int(usualMs[operation]);
            // During the first 8 completed runs the delay is -1, which waits without limit. After
            // that it lies between a fifth of the usual time and 1.2 times it; for example, a
            // usual 150 gives 30 to 180 ms.
            const int delay = timing ? -1 : usual / 5 + int(random.bounded(usual + 1));
            // A run that outlives its delay is killed. One that ends first counts as completed,
            // and its time feeds the average.
            if (!process.waitForFinished(delay)) {
                process.kill();
                process.waitForFinished();
                ++kills;
                // A killed add or import may or may not have filed its cards, a killed delete removed its
                // card or not; either way each must be whole.
                if (operation != "modify") {
                    for (const QString& title : std::as_const(touched)) {
                        if (operation != "delete" || expected.value(title) == State::Present)
                            expected[title] = State::Unknown;
                    }
                }
                continue;
            }
            ++completed;
            // A moving average that weights the new run by a fifth: 150 ms followed by a 200 ms
            // run becomes 160 ms.
            usualMs[operation] = usualMs[operation] * 0.8 + double(timer.elapsed()) * 0.2;
            const QString out = QString::fromUtf8(process.readAllStandardOutput());
            const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
            // Only what the program reported decides the expectation, so a failed add expects its
            // card to be absent.
            if (operation == "add") {
                expected[touched.first()] = ok ? State::Present : State::Absent;
                reportedSaved += ok;
            } else if (operation == "import") {
                // An output line of five words whose third is 政治 reports a filed card. Its second
                // word is the title, and a line of any other shape marks its second word as
                // absent.
                for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
                    const QStringList words = line.split(' ');
                    const bool filed = words.size() == 5 && words[2] == QStringLiteral("政治");
                    expected[words.value(1)] = filed ? State::Present : State::Absent;
                    reportedSaved += filed;
                }
            } else if (operation == "delete" && ok) {
                expected[touched.first()] = State::Absent;
                ++reportedDeleted;
            }
        }

        // Check runs both before and after the repair, so what the kills left and what the repair
        // leaves are both seen.
        const Run before = jcxh(folder, {"check"});
        const QHash<QString, int> found = checkFigures(before.out);
        const Run repair = jcxh(folder, {"check", "--repair"});
        const Run after = jcxh(folder, {"check"});
        const Contents contents = readContents(folder);
        const CategoryCatalog catalog = CategoryCatalog::load(folder);
        int present = 0, missing = 0, foundInSearch = 0, twice = 0, resurrected = 0;
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
            const int records = contents.records.value(it.key());
            // A title with more than one record or browser row counts as twice, whatever its
            // expected state.
            twice += records > 1 || contents.listed.value(it.key()) > 1;
            if (it.value() == State::Present) {
                ++present;
                // A present card needs exactly one record and one row; only then is it looked up
                // by search.
                if (records != 1 || contents.listed.value(it.key()) != 1)
                    ++missing;
                else
                    foundInSearch += foundBySearch(folder, catalog, it.key());
            } else if (it.value() == State::Absent) {
                // A card reported absent that still has a record or a row counts as resurrected.
                resurrected += records > 0 || contents.listed.contains(it.key());
            }
        }
        qInfo("seed %u: %d kills, %d writes completed, %d cards reported saved, %d reported deleted, %d s",
              seed, kills, completed, reportedSaved, reportedDeleted, int(total.elapsed() / 1000));
        qInfo("cards expected present %d, found by the browser %d, found by search %d; filed twice %d, "
              "merged %d, "
              "reported absent but present %d",
              present, present - missing, foundInSearch, twice, contents.merged, resurrected);
        qInfo("check after the kills: torn %d, unindexed %d, entries without card %d, duplicate numbers %d, "
              "pending writes %d, temporary files %d, damaged databases %d",
              found.value("残缺记录"), found.value("没有索引的卡片"), found.value("找不到卡片的索引"),
              found.value("重复的编号"), found.value("未了结的写入"), found.value("遗留的临时文件"),
              found.value("损坏的数据库"));
        // Missing names read as zero below, so anything other than nine kinds would let the zero
        // comparisons pass without checking anything.
        QVERIFY2(found.size() == 9, qPrintable(before.out + before.err));
        QCOMPARE(found.value("残缺记录"), 0);
        QCOMPARE(found.value("链接或特殊文件"), 0);
        QCOMPARE(found.value("无法读取的文件"), 0);
        QCOMPARE(found.value("找不到卡片的索引"), 0);
        QCOMPARE(found.value("重复的编号"), 0);
        QCOMPARE(found.value("损坏的数据库"), 0);
        // A card without its entry is only the one a just-killed writer left, which its note undoes.
        QVERIFY(found.value("没有索引的卡片") == 0 || found.value("未了结的写入") == 1);
        // Pending-write notes from earlier kills are expected to be settled by later runs, which
        // leaves at most one.
        QVERIFY2(found.value("未了结的写入") <= 1, qPrintable(before.out));
        QVERIFY2(repair.code == 0, qPrintable(repair.out + repair.err));
        QVERIFY2(after.code == 0 && after.out.contains(QStringLiteral("信息库完好")), qPrintable(after.out));
        QCOMPARE(contents.merged, 0);
        QCOMPARE(twice, 0);
        QCOMPARE(missing, 0);
        QCOMPARE(foundInSearch, present);
        QCOMPARE(resurrected, 0);
        QVERIFY(kills >= wantedKills);
    }

    // Four programs filing at once into one index database, on a library none of them has made yet.
    // Programs that make the library at the same moment: each add lands, whichever made it.
    void concurrentFirstAddsAllLand()
    {
        // Runs 40 rounds, each on a fresh folder whose library does not exist yet, so all four
        // adds race to create it.
        int failed = 0;
        QStringList reasons;
        for (int round = 0; round < 40; ++round) {
            QTemporaryDir dir;
            const QString folder = dir.path() + QStringLiteral("/集萃星舟");
            QList<QProcess*> adders;
            // All four adds are started before any is waited on, so their starts overlap.
            for (int w = 0; w < 4; ++w) {
                auto* adder = new QProcess(this);
                adder->start(QStringLiteral(JCXH_BINARY),
                             {"--library", folder, "add", "--category", "政治", "--title",
                              QStringLiteral("t%1").arg(w), "--year", "2006", "--region", "北京", "--content",
                              QStringLiteral("c%1").arg(w)});
                adders.append(adder);
            }
            for (QProcess* adder : std::as_const(adders)) {
                QVERIFY(adder->waitForFinished(60000));
                // Each nonzero exit is kept with its error text, so the failure message lists
                // every reason at once.
                if (adder->exitCode() != 0) {
                    ++failed;
                    reasons.append(QString::fromUtf8(adder->readAllStandardError()));
                }
            }
            qDeleteAll(adders);
        }
        QVERIFY2(failed == 0, qPrintable(reasons.join(QLatin1Char('\n'))));
    }

    void concurrentWritersGetDistinctNumbers()
    {
        const int perWriter = envInt("JCXH_FAULT_WRITES", 200);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/集萃星舟");
        QList<QProcess*> writers;
        for (int w = 0; w < 4; ++w) {
            auto* writer = new QProcess(this);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // Every writer gets a 60 s JCXH_LOCK_WAIT_MS, since the test expects every add to
            // succeed even while the others hold the library.
            environment.insert("JCXH_LOCK_WAIT_MS", "60000");
            writer->setProcessEnvironment(environment);
            // Each shell loop runs perWriter adds one after another and echoes every exit code, so
            // the number of "0" lines is the number reported saved.
            const QString script =
                QStringLiteral("for i in $(seq 1 %1); do \"$0\" --library \"$1\" add --category 政治 "
                               "--title w%2_$i --year 2006 --region 北京 --content 〔w%2_$i〕 "
                               ">/dev/null; echo $?; done")
                    .arg(perWriter)
                    .arg(w);
            // The shell sees the program as $0 and the folder as $1, so neither path has to be
            // quoted into the script text.
            writer->start(QStringLiteral("/bin/sh"), {"-c", script, QStringLiteral(JCXH_BINARY), folder});
            writers.append(writer);
        }
        QElapsedTimer timer;
        timer.start();
        int saved = 0;
        for (QProcess* writer : std::as_const(writers)) {
            QVERIFY(writer->waitForFinished(600000));
            saved +=
                QString::fromUtf8(writer->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).count("0");
        }
        qDeleteAll(writers);
        RecordFile index;
        QVERIFY(index.open(InfoLibrary(folder).indexDatabasePath(gb::u8("2006"), gb::u8("政治"))));
        QSet<QByteArray> numbers;
        for (const RecordFile::Row& row : index.rows())
            numbers.insert(gb::split(row.value(0), "&").value(3));
        const Contents contents = readContents(folder);
        qInfo("4 writers x %d adds: %d reported saved, %lld index entries, %lld distinct numbers, %lld card "
              "records, "
              "%d merged, %d s",
              perWriter, saved, index.count(), qint64(numbers.size()), qint64(contents.records.size()),
              contents.merged, int(timer.elapsed() / 1000));
        // Every add must be saved, indexed once under its own number and stored as exactly one
        // record, which is 4 × 200 = 800 with the defaults.
        QCOMPARE(saved, 4 * perWriter);
        QCOMPARE(index.count(), qint64(4 * perWriter));
        QCOMPARE(numbers.size(), 4 * perWriter);
        QCOMPARE(contents.records.size(), 4 * perWriter);
        QCOMPARE(contents.merged, 0);
        QCOMPARE(jcxh(folder, {"check"}).code, 0);
    }

    // A disk that fills up: every card reported saved is whole and found, every failure leaves nothing.
    void fullDiskLosesNothingReportedSaved()
    {
        if (geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        QTemporaryDir dir;
        const QString mount = dir.path() + QStringLiteral("/disk");
        QVERIFY(QDir().mkpath(mount));
        // A 700 KiB tmpfs is small enough that the adds below run out of space, so both saved and
        // refused cards occur.
        const Run mounted = runProgram("mount", {"-t", "tmpfs", "-o", "size=700k", "tmpfs", mount});
        if (mounted.code != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here: ") + mounted.err.trimmed()));
        // Unmounts on every way out of the test, including a QVERIFY failure that returns early.
        struct Unmount
        {
            QString path;
            ~Unmount() { runProgram("umount", {path}); }
        } unmount{mount};

        const QString folder = mount + QStringLiteral("/集萃星舟");
        QVERIFY2(jcxh(folder, {"init"}).code == 0, "init on the small disk");
        QStringList saved, refused;
        QSet<QString> messages;
        // Adds stop after 400 attempts or after six refusals in a row, at which point the disk is
        // taken as full. The error text of each refusal is kept for the message checks.
        for (int i = 0, failuresInARow = 0; i < 400 && failuresInARow < 6; ++i) {
            const QString title = QStringLiteral("满%1").arg(i);
            const Run add = jcxh(folder, {"add", "--category", "政治", "--title", title, "--year", "2006",
                                          "--region", QStringLiteral("北京"), "--copy", "--content",
                                          marker(title) + QString(1500 + (i % 7) * 300, QChar(0x6EE1))});
            (add.code == 0 ? saved : refused).append(title);
            failuresInARow = add.code == 0 ? 0 : failuresInARow + 1;
            if (add.code != 0)
                messages.insert(add.err.trimmed());
        }
        // 100 more cards are then imported onto the full disk, so the import's own refusal path is
        // exercised too.
        QByteArray copies;
        for (int i = 0; i < 100; ++i) {
            const QString title = QStringLiteral("盘%1").arg(i);
            copies += gb::encode(title + QStringLiteral("¨北京¨政治¨2006¨00000001¨") + marker(title) +
                                 QString(800, QChar(0x76D8)) + QStringLiteral("◆"));
        }
        const QString copyFile = dir.path() + QStringLiteral("/copies.txt");
        QVERIFY(TempLibrary::writeFile(copyFile, copies));
        const Run import = jcxh(folder, {"import", copyFile});
        for (const QString& line : import.out.split('\n', Qt::SkipEmptyParts)) {
            const QStringList words = line.split(' ');
            (words.size() == 5 && words[2] == QStringLiteral("政治") ? saved : refused)
                .append(words.value(1));
            // An import line with 未导入 keeps its reason, the text after the full-width colon.
            if (line.contains(QStringLiteral("未导入")))
                messages.insert(line.section(QStringLiteral("未导入："), 1));
        }

        const Run check = jcxh(folder, {"check"});
        const Contents contents = readContents(folder);
        int whole = 0, leftBehind = 0;
        for (const QString& title : std::as_const(saved))
            whole += contents.records.value(title) == 1 && contents.listed.value(title) == 1;
        for (const QString& title : std::as_const(refused))
            leftBehind += contents.records.contains(title) || contents.listed.contains(title);
        qInfo("full disk: %lld reported saved, %d found whole, %lld refused, %d of them left behind; "
              "messages: %s",
              qint64(saved.size()), whole, qint64(refused.size()), leftBehind,
              qPrintable(QStringList(messages.values()).join(QStringLiteral(" | "))));
        QVERIFY(!refused.isEmpty());
        QCOMPARE(whole, int(saved.size()));
        QCOMPARE(leftBehind, 0);
        QCOMPARE(contents.merged, 0);
        QVERIFY2(check.code == 0, qPrintable(check.out + check.err));
        for (const QString& message : std::as_const(messages))
            QVERIFY2(!message.isEmpty() && message != QStringLiteral("Unknown error"), qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
