/*
 * Runs the library's command-line program and a fault-injecting editor against temporary libraries
 * in which a link, FIFO, link to /dev/zero or folder stands where a library file or folder
 * belongs. Each run must end, must leave every byte of a neighbouring outside folder as it was,
 * and must either succeed or name the planted entry in its output. Outside snapshots that
 * neighbouring folder when it is built and compares the snapshot after each run. plant replaces a
 * library path with the chosen entry, and runProgram bounds every child process with a timeout and
 * merges its output so one string can be searched. Further slots cover the confined reading
 * helpers, failure texts, a damaged index database, leftover init folders, a read-only bind mount
 * and the relative paths of the write-intent note.
 */
#include "library/CardStorage.h"
#include "library/ConfinedFiles.h"
#include "library/FailureText.h"
#include "library/GbText.h"
#include "library/LibraryCheck.h"
#include "library/LibraryLock.h"
#include "library/RecordStore.h"
#include "library/WriteIntent.h"
#include "support/LibraryProbe.h"
#include "support/TempLibrary.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Result of one child process: finished is false when the timeout killed it, and code keeps -1
// unless the child exited normally in time.
struct Run
{
    int code = -1;
    bool finished = false;
    QString out; // stdout and stderr
};

// Every command runs under a timeout: a hang is a failure of its own, never a stuck test.
Run runProgram(const QString& program, const QStringList& args, int timeoutMs = 20000)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every child gets the system environment plus JCXH_LOCK_WAIT_MS set to 300; nothing else in
    // the environment is changed.
    environment.insert(QStringLiteral("JCXH_LOCK_WAIT_MS"), QStringLiteral("300"));
    process.setProcessEnvironment(environment);
    // Both streams go into one buffer, so an assertion matches a message whichever stream printed
    // it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    Run run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        // A child still running at the timeout is killed and waited for, so no process outlives
        // the test; its code stays -1.
        process.kill();
        process.waitForFinished();
    }
    // A crash counts like a timeout: a check for code 0 or 1 cannot pass through an abnormal exit.
    run.code = run.finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Read after the wait, so out holds everything the child printed, including the part printed
    // before a kill.
    run.out = QString::fromUtf8(process.readAll());
    return run;
}

// Puts "--library folder" before the given arguments, so every command addresses the same library.
Run jcxh(const QString& folder, const QStringList& args)
{
    return runProgram(QStringLiteral(JCXH_BINARY), QStringList{QStringLiteral("--library"), folder} + args);
}

// Each card is filed under 政治 and 2006, and its content is the title followed by 的内容. The search
// checks below match that suffix with keyword 内容, and the index checks look under 2006 and 政治.
// copy appends --copy.
Run addCard(const QString& folder, const QString& title, bool copy = false, const char* region = "北京")
{
    QStringList args{"add",
                     "--category",
                     "政治",
                     "--title",
                     title,
                     "--year",
                     "2006",
                     "--region",
                     QString::fromUtf8(region),
                     "--content",
                     title + QStringLiteral("的内容")};
    if (copy)
        args.append(QStringLiteral("--copy"));
    return jcxh(folder, args);
}

// What lies outside the library and must keep its bytes: a file, a FIFO and a folder with card-like files.
class Outside final
{
public:
    // The file, FIFO and folder are made first and the snapshot is taken last, so m_before covers
    // every entry the runs could touch.
    Outside()
    {
        TempLibrary::writeFile(file(), gb::u8("外面的文件，不可改动。"));
        ::mkfifo(QFile::encodeName(fifo()).constData(), 0644);
        QDir().mkpath(folder());
        // A card file without a final "◇": a repair that followed the link would take it for a torn tail.
        TempLibrary::writeFile(folder() + QStringLiteral("/n北京0000001.txt"),
                               gb::u8("外〃北京〃政治〃2006〃00000001〃外面的卡片"));
        m_before = snapshot();
    }
    QString file() const { return m_dir.path() + QStringLiteral("/victim.txt"); }
    QString fifo() const { return m_dir.path() + QStringLiteral("/pipe"); }
    QString folder() const { return m_dir.path() + QStringLiteral("/folder"); }
    // Compares whole maps, so an entry that is added, removed, changed in kind or rewritten all
    // count as a change.
    bool unchanged() const { return snapshot() == m_before; }

    // Each entry with its kind and, for a regular file, its bytes; nothing is opened but regular files.
    QMap<QString, QByteArray> snapshot() const
    {
        // Maps each path under the temporary folder to a fingerprint. victim.txt maps to its
        // bytes, pipe maps to "fifo", and folder or a link maps to "other".
        QMap<QString, QByteArray> found;
        const QStringList names = filesUnder(m_dir.path(), QDir::AllEntries | QDir::System | QDir::Hidden);
        for (const QString& name : names) {
            struct stat info;
            const QString path = m_dir.path() + '/' + name;
            // lstat does not follow a link, and a FIFO is never opened, so taking a snapshot can
            // neither read through a link nor block on a pipe. An entry that vanishes between
            // listing and lstat is left out.
            if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
                continue;
            found.insert(name, S_ISREG(info.st_mode)    ? TempLibrary::readFile(path)
                               : S_ISFIFO(info.st_mode) ? QByteArray("fifo")
                                                        : QByteArray("other"));
        }
        return found;
    }

private:
    // Owns the whole outside tree, which is deleted when the Outside object is destroyed.
    QTemporaryDir m_dir;
    // The fingerprint taken at construction, which unchanged compares against.
    QMap<QString, QByteArray> m_before;
};

// The data tables store these values as int, and the test slots cast them back with Planting(int).
enum class Planting
{
    LinkToOutside, // to the outside file, or for a folder to the outside folder
    LinkToFifo,
    Fifo,
    LinkToDevice,
    Directory,
};

// Puts a link, FIFO or folder where the library keeps path.
bool plant(const QString& path, Planting planting, const Outside& outside, bool folderKind)
{
    // Whatever already stands at path is removed first: a folder is removed recursively and
    // anything else is unlinked. lstat makes an existing link be unlinked itself, not its target.
    // The function returns false when planting fails, and callers wrap it in QVERIFY.
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            QDir(path).removeRecursively();
        else
            ::unlink(name.constData());
    }
    switch (planting) {
    case Planting::LinkToOutside:
        // folderKind selects the outside folder, so a linked year folder or rescue folder shows a
        // card-like file that any code following the link would meet.
        return ::symlink(QFile::encodeName(folderKind ? outside.folder() : outside.file()).constData(),
                         name.constData()) == 0;
    case Planting::LinkToFifo:
        return ::symlink(QFile::encodeName(outside.fifo()).constData(), name.constData()) == 0;
    case Planting::Fifo:
        return ::mkfifo(name.constData(), 0644) == 0;
    case Planting::LinkToDevice:
        // /dev/zero never reaches end of file, so reading it whole never ends.
        return ::symlink("/dev/zero", name.constData()) == 0;
    case Planting::Directory:
        // The planted folder gets a file so that it is not empty.
        return QDir().mkpath(path) && TempLibrary::writeFile(path + QStringLiteral("/inside.txt"), "x");
    }
    // Only reached for an int that matches no enumerator.
    return false;
}

// Returns the first n*.txt in 副本备存 as a path relative to the library, ready for lib.path, or an
// empty string when there is none.
QString copyFileOf(const QString& folder)
{
    const QStringList names = QDir(folder + QStringLiteral("/副本备存")).entryList({"n*.txt"}, QDir::Files);
    return names.isEmpty() ? QString() : QStringLiteral("副本备存/") + names.first();
}

// True only if the file opened for append and every byte was written. The tests use it to leave a
// record without its final mark at the end of a card file.
bool appendBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

// A read-only view of folder at a fresh mount point, for a user (root here) whom permissions do not stop.
class ReadOnlyView final
{
public:
    // The view needs two mounts: a bind, then a read-only remount of that bind, because Linux
    // ignores MS_RDONLY on the first bind. If the remount fails, the writable bind is undone so no
    // writable view is left. Without the privilege to mount, isValid is false.
    explicit ReadOnlyView(const QString& folder)
    {
        m_path = m_dir.path() + QStringLiteral("/集萃星舟");
        QDir().mkpath(m_path);
        const QByteArray target = QFile::encodeName(m_path);
        m_mounted = ::mount(QFile::encodeName(folder).constData(), target.constData(), nullptr, MS_BIND,
                            nullptr) == 0;
        if (m_mounted &&
            ::mount(nullptr, target.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            ::umount(target.constData());
            m_mounted = false;
        }
    }
    // The body runs before m_dir is destroyed, so the mount is gone before the temporary folder is
    // deleted, and deleting it does not walk into the library.
    ~ReadOnlyView()
    {
        if (m_mounted)
            ::umount(QFile::encodeName(m_path).constData());
    }
    // Copying is deleted because two copies would both unmount the same point.
    ReadOnlyView(const ReadOnlyView&) = delete;
    ReadOnlyView& operator=(const ReadOnlyView&) = delete;
    bool isValid() const { return m_mounted; }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};

} // namespace

// Links and special files planted in the program folder never carry a read or a write outside it, never
// hold the program, and are refused by name.
class TestConfinement final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A year folder linked to an outside folder holding a card file without its final "◇".
    void repairNeverCutsAFileBehindALinkedFolder()
    {
        // The year folder 2006 holding card 甲 is swapped for a link to the outside folder. Repair
        // runs twice, and both runs must name the link, so the first repair has not made it
        // acceptable. Nothing outside changes, and nothing lands in 残缺记录.
        TempLibrary lib;
        Outside outside;
        QVERIFY(addCard(lib.folder(), QStringLiteral("甲")).code == 0);
        QVERIFY(plant(lib.path("信息库/政治/2006"), Planting::LinkToOutside, outside, true));
        for (int round = 0; round < 2; ++round) {
            const Run repaired = jcxh(lib.folder(), {"check", "--repair"});
            QVERIFY2(repaired.finished, qPrintable(repaired.out));
            QVERIFY2(repaired.out.contains(QStringLiteral("信息库/政治/2006")), qPrintable(repaired.out));
        }
        QVERIFY(outside.unchanged());
        QCOMPARE(QDir(lib.path("残缺记录")).entryList(QDir::Files).size(), 0);
    }

    void nothingIsWrittenThroughAPlantedSettingsOrNoteFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("planting");
        QTest::addColumn<bool>("refused");
        // clang-format off
        QTest::newRow("note temporary linked outside") << "集萃星盒.intent.tmp" << int(Planting::LinkToOutside) << false;
        QTest::newRow("settings linked outside")       << "集萃星盒.ini" << int(Planting::LinkToOutside) << true;
        QTest::newRow("settings linked to a device")   << "集萃星盒.ini" << int(Planting::LinkToDevice) << true;
        QTest::newRow("settings a FIFO")               << "集萃星盒.ini" << int(Planting::Fifo) << true;
        QTest::newRow("note a FIFO")                   << "集萃星盒.intent" << int(Planting::Fifo) << true;
        QTest::newRow("note linked to a device")       << "集萃星盒.intent" << int(Planting::LinkToDevice) << true;
        // clang-format on
    }
    void nothingIsWrittenThroughAPlantedSettingsOrNoteFile()
    {
        QFETCH(QString, name);
        QFETCH(int, planting);
        QFETCH(bool, refused);
        TempLibrary lib;
        Outside outside;
        // folderKind is false, so a link points at the outside file, not the outside folder.
        QVERIFY(plant(lib.path(name), Planting(planting), outside, false));
        const Run added = addCard(lib.folder(), QStringLiteral("甲"));
        QVERIFY2(added.finished, "add hung");
        QVERIFY(outside.unchanged());
        struct stat device;
        // /dev/zero must still be a character device, so nothing replaced it through a link.
        QVERIFY(::stat("/dev/zero", &device) == 0 && S_ISCHR(device.st_mode));
        if (refused) {
            // A refusal is exit code 1 with the planted name in the output.
            QCOMPARE(added.code, 1);
            QVERIFY2(added.out.contains(name), qPrintable(added.out));
        } else {
            QVERIFY2(added.code == 0, qPrintable(added.out));
            QCOMPARE(indexEntries(lib, "2006", "政治").size(), 1);
        }
    }

    // A card file linked to an endless device: check and search end, and name it.
    void aLinkedCardFileHoldsNoReader()
    {
        // Card 甲 is in n北京0000001.txt, and n北京0000002.txt is planted as a link to /dev/zero beside
        // it. check must finish, name the link and count it as 1 under 链接或特殊文件. search must finish
        // with code 0, name the link and still find 甲's content in the real file.
        TempLibrary lib;
        Outside outside;
        QVERIFY(addCard(lib.folder(), QStringLiteral("甲")).code == 0);
        QVERIFY(plant(lib.path("信息库/政治/2006/n北京0000002.txt"), Planting::LinkToDevice, outside, false));
        const Run checked = jcxh(lib.folder(), {"check"});
        QVERIFY2(checked.finished, "check hung");
        QVERIFY2(checked.out.contains(QStringLiteral("n北京0000002.txt")), qPrintable(checked.out));
        QVERIFY2(checked.out.contains(QStringLiteral("链接或特殊文件：1")), qPrintable(checked.out));
        const Run found = jcxh(lib.folder(), {"search", "--category", "政治", "--keyword", "内容"});
        QVERIFY2(found.finished && found.code == 0, qPrintable(found.out));
        QVERIFY2(found.out.contains(QStringLiteral("n北京0000002.txt")), qPrintable(found.out));
        QVERIFY2(found.out.contains(QStringLiteral("甲的内容")), qPrintable(found.out));
    }

    // The rescue folder linked outside: a torn tail is neither rescued there nor cut.
    void aLinkedRescueFolderTakesNothing()
    {
        TempLibrary lib;
        Outside outside;
        QVERIFY(addCard(lib.folder(), QStringLiteral("甲")).code == 0);
        const QString card = lib.path("信息库/政治/2006/n北京0000001.txt");
        // Leaves a record without its end mark at the end of the card, and keeps the card's bytes
        // so they can be compared later.
        QVERIFY(appendBytes(card, gb::u8("半截〃北京")));
        const QByteArray torn = TempLibrary::readFile(card);
        // The rescue folder now points outside, so a rescued tail would be written outside the
        // library.
        QVERIFY(plant(lib.path("残缺记录"), Planting::LinkToOutside, outside, true));
        const Run repaired = jcxh(lib.folder(), {"check", "--repair"});
        // Repair ends with code 1 and names 残缺记录. Because the tail cannot be rescued, the card
        // must keep its torn bytes exactly (291).
        QVERIFY2(repaired.finished && repaired.code == 1, qPrintable(repaired.out));
        QVERIFY2(repaired.out.contains(QStringLiteral("残缺记录")), qPrintable(repaired.out));
        QVERIFY(outside.unchanged());
        QCOMPARE(TempLibrary::readFile(card), torn);
    }

    // A read-only library is checked without the writer lock.
    void aReadOnlyLibraryIsChecked()
    {
        TempLibrary lib;
        QVERIFY(addCard(lib.folder(), QStringLiteral("甲")).code == 0);
        // The lock file is removed before the view is mounted, and nothing can create it through
        // the read-only mount. check must then succeed without a writer lock and say so.
        QVERIFY(QFile::remove(lib.library().lockPath()));
        const ReadOnlyView view(lib.folder());
        // The test is skipped when the bind or read-only remount is not permitted.
        if (!view.isValid())
            QSKIP("no read-only bind mount here");
        const Run checked = jcxh(view.path(), {"check"});
        QVERIFY2(checked.code == 0, qPrintable(checked.out));
        QVERIFY2(checked.out.contains(QStringLiteral("信息库完好")), qPrintable(checked.out));
        QVERIFY2(checked.out.contains(QStringLiteral("未加写入锁")), qPrintable(checked.out));
        // Repair writes, so it still needs the lock, and says why it has none.
        const Run repaired = jcxh(view.path(), {"check", "--repair"});
        // Repair fails with code 1 and names the lock file it could not have.
        QCOMPARE(repaired.code, 1);
        QVERIFY2(repaired.out.contains(QStringLiteral("集萃星盒.lock")), qPrintable(repaired.out));
    }

    // Folders a killed init left are removed by the next init or first use; one still being built stays.
    void leftoverInitFoldersAreRemoved()
    {
        // The dead init folder holds a link to /dev/zero, so removing it must not read through the
        // link. The live folder is held by an exclusive flock on an open descriptor.
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/集萃星舟");
        const QString dead = dir.path() + QStringLiteral("/.集萃星舟.init-Dead01");
        const QString live = dir.path() + QStringLiteral("/.集萃星舟.init-Live01");
        QVERIFY(QDir().mkpath(dead + QStringLiteral("/信息库")));
        QVERIFY(::symlink("/dev/zero", QFile::encodeName(dead + QStringLiteral("/信息库/x")).constData()) ==
                0);
        QVERIFY(QDir().mkpath(live));
        const int builder = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(builder >= 0 && ::flock(builder, LOCK_EX) == 0);
        // init must remove the dead folder and leave the locked one.
        QCOMPARE(jcxh(folder, {"init"}).code, 0);
        QVERIFY(!QFileInfo::exists(dead));
        QVERIFY(QFileInfo::exists(live));
        ::close(builder);
        // The lock is released and the dead folder made again. The next add must then remove both,
        // because once its lock is gone the formerly live folder counts as left over.
        QVERIFY(QDir().mkpath(dead));
        QCOMPARE(addCard(folder, QStringLiteral("甲")).code, 0);
        QVERIFY(!QFileInfo::exists(dead));
        QVERIFY(!QFileInfo::exists(live));
    }

    // The program folder itself may be a link (a library moved to another disk).
    void aLinkedProgramFolderIsUsed()
    {
        // The library is reached only through a link named 集萃星舟. add and check go through the
        // link, and the card must appear in the real library's index.
        TempLibrary lib;
        QTemporaryDir dir;
        const QString linked = dir.path() + QStringLiteral("/集萃星舟");
        QVERIFY(::symlink(QFile::encodeName(lib.folder()).constData(),
                          QFile::encodeName(linked).constData()) == 0);
        QCOMPARE(addCard(linked, QStringLiteral("甲")).code, 0);
        const Run checked = jcxh(linked, {"check"});
        QVERIFY2(checked.code == 0, qPrintable(checked.out));
        QCOMPARE(indexEntries(lib, "2006", "政治").size(), 1);
    }

    // The table: every file kind of the program folder, planted five ways, met by every operation.
    void everyKindPlantedEveryWay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("folderKind");
        QTest::addColumn<int>("planting");
        // The false kinds are files and the true kinds are folders. "copy" stands for the copy
        // file, whose name is found at run time by copyFileOf.
        const std::pair<const char*, bool> kinds[] = {
            {"信息库/政治/2006/n北京0000001.txt", false},
            {"copy", false},
            {"索引数据/2006/kp2006政治.edb", false},
            {"kp0002.edb", false},
            {"集萃星盒.ini", false},
            {"集萃星盒.lock", false},
            {"集萃星盒.intent", false},
            {"集萃星盒.intent.tmp", false},
            {"残缺记录", true},
            {"信息库/政治/2006", true},
        };
        const std::pair<const char*, Planting> plantings[] = {
            {"link outside", Planting::LinkToOutside},
            {"link to FIFO", Planting::LinkToFifo},
            {"FIFO", Planting::Fifo},
            {"link to device", Planting::LinkToDevice},
            {"folder", Planting::Directory},
        };
        for (const auto& [kind, folderKind] : kinds) {
            for (const auto& [name, planting] : plantings) {
                // A folder kind planted as a folder would change nothing. That leaves 8 file kinds
                // times 5 plantings plus 2 folder kinds times 4, which is 48 rows.
                if (folderKind && planting == Planting::Directory)
                    continue;
                QTest::addRow("%s as %s", kind, name)
                    << QString::fromUtf8(kind) << folderKind << int(planting);
            }
        }
    }
    void everyKindPlantedEveryWay()
    {
        QFETCH(QString, kind);
        QFETCH(bool, folderKind);
        QFETCH(int, planting);
        TempLibrary lib;
        Outside outside;
        // The card is added with --copy so that a copy file exists for the "copy" row; the QVERIFY
        // after it fails if none does.
        QVERIFY(addCard(lib.folder(), QStringLiteral("甲"), true).code == 0);
        const QString relative = kind == QLatin1String("copy") ? copyFileOf(lib.folder()) : kind;
        QVERIFY(!relative.isEmpty());
        // Only the rescue-folder rows add a torn tail, so repair has something to move into the
        // planted rescue folder.
        if (kind == QLatin1String("残缺记录"))
            QVERIFY(appendBytes(lib.path("信息库/政治/2006/n北京0000001.txt"), gb::u8("半截〃北京")));
        QVERIFY(plant(lib.path(relative), Planting(planting), outside, folderKind));
        const QString copies = lib.path("import.txt");
        // Input for the import operation: one entry for card 乙, kept outside the planted paths.
        QVERIFY(TempLibrary::writeFile(copies, gb::u8("乙¨北京¨政治¨2006¨00000009¨乙的内容◆")));

        // All operations run in this order on the same library, so each meets what the earlier
        // ones left, and repair comes last.
        const QList<std::pair<QString, QStringList>> operations = {
            {QStringLiteral(JCXH_BINARY),
             {"--library", lib.folder(), "search", "--category", "政治", "--keyword", "内容"}},
            {QStringLiteral(JCXH_BINARY), {"--library", lib.folder(), "check"}},
            {QStringLiteral(JCXH_BINARY),
             {"--library", lib.folder(), "add", "--category", "政治", "--title", "丙", "--year", "2006",
              "--region", "北京", "--content", "丙的内容", "--copy"}},
            {QStringLiteral(JCXH_BINARY), {"--library", lib.folder(), "import", copies}},
            {QStringLiteral(FAULT_EDIT), {lib.folder(), "modify", "0"}},
            {QStringLiteral(FAULT_EDIT), {lib.folder(), "delete", "0"}},
            {QStringLiteral(JCXH_BINARY), {"--library", lib.folder(), "check", "--repair"}},
        };
        for (const auto& [program, args] : operations) {
            const Run run = runProgram(program, args);
            // Text after the library folder, for messages. For search, args.indexOf gives 0, so
            // mid(2) gives "search --category 政治 --keyword 内容". For the editor, indexOf gives -1,
            // so mid(1) gives "modify 0".
            const QString what = args.mid(args.indexOf(QStringLiteral("--library")) + 2).join(' ');
            QVERIFY2(run.finished, qPrintable(what + QStringLiteral(": hung")));
            QVERIFY2(outside.unchanged(), qPrintable(what + QStringLiteral(": wrote outside\n") + run.out));
            // A refusal (or a report of what was skipped) names the planted file. The browser says nothing
            // of a card it cannot find (its list shows no title, or the card is not in a file it can read).
            const bool named = run.out.contains(relative) || run.out.contains(relative.section('/', -1));
            const bool silentBrowser = run.out.contains(QStringLiteral("no titles")) ||
                                       run.out.contains(QStringLiteral("not located"));
            // A run passes if it succeeded, named the planted entry or printed one of the
            // browser's silent phrases; it must also have finished without touching outside.
            QVERIFY2(run.code == 0 || named || silentBrowser,
                     qPrintable(what + QStringLiteral(": ") + run.out));
        }
        struct stat device;
        QVERIFY(::stat("/dev/zero", &device) == 0 && S_ISCHR(device.st_mode));
    }

    // Failures say their cause in Chinese, the system's text after it.
    void failuresAreNamed()
    {
        // Each text is a Chinese cause followed by the system's text in full-width parentheses.
        // SQLite result codes 13, 5 and 11 are SQLITE_FULL, SQLITE_BUSY and SQLITE_CORRUPT.
        QCOMPARE(failure::ofErrno(ENOSPC), QStringLiteral("磁盘空间已满（No space left on device）"));
        QVERIFY(failure::ofErrno(EROFS).startsWith(QStringLiteral("所在磁盘是只读的（")));
        QVERIFY(failure::ofErrno(EACCES).startsWith(QStringLiteral("没有权限（")));
        QVERIFY(failure::ofErrno(ENOTDIR).startsWith(QStringLiteral("路径中有一部分不是文件夹（")));
        QCOMPARE(failure::ofSqlite(13, QStringLiteral("database or disk is full")),
                 QStringLiteral("磁盘空间已满（database or disk is full）"));
        QVERIFY(failure::ofSqlite(5, QStringLiteral("database is locked"))
                    .startsWith(QStringLiteral("数据库正被")));
        QVERIFY(
            failure::ofSqlite(11, QStringLiteral("malformed")).startsWith(QStringLiteral("数据库已损坏")));
    }

    // A read that fails is not an empty table.
    void aFailedReadIsNotAnEmptyTable()
    {
        TempLibrary lib;
        // 40 cards, 20 in 北京 and 20 in 上海 by odd and even i, all go into the single 2006/政治 index,
        // which grows past 8192 bytes (455).
        for (int i = 0; i < 40; ++i)
            QVERIFY(
                addCard(lib.folder(), QStringLiteral("卡%1").arg(i), false, i % 2 ? "北京" : "上海").code ==
                0);
        const QString path = lib.library().indexDatabasePath("2006", gb::u8("政治"));
        // Records past the first pages become unreadable while the schema still reads.
        QByteArray bytes = TempLibrary::readFile(path);
        QVERIFY(bytes.size() > 8192);
        // The first 8192 bytes are kept and every byte after them is overwritten with one fixed
        // value.
        for (qsizetype i = 4096 * 2; i < bytes.size(); ++i)
            bytes[i] = char(0xA5);
        QVERIFY(TempLibrary::writeFile(path, bytes));
        RecordFile index;
        // The test is skipped when the damage already makes open fail, because then no read can be
        // checked.
        if (!index.open(path))
            QSKIP("the damage already stops the open");
        int rows = 0;
        const bool read = index.forEach([&rows](const RecordFile::Row&) {
            ++rows;
            return true;
        });
        // The read must report failure and set readFailed with a 损坏 message, so a caller cannot
        // take the damaged table for an empty one.
        QVERIFY(!read);
        QVERIFY(index.readFailed());
        QVERIFY2(index.lastError().contains(QStringLiteral("损坏")), qPrintable(index.lastError()));
    }

    // Reading a name in a folder held open says what reading it by its path says, whatever stands there.
    void aNameReadInItsFolderIsReadAsByItsPath_data()
    {
        QTest::addColumn<QString>("kind");
        // One row per thing that can stand at the card's name, including nothing at all.
        for (const char* kind : {"file", "too large", "link", "link to folder", "FIFO", "folder", "missing"})
            QTest::newRow(kind) << QString::fromUtf8(kind);
    }
    void aNameReadInItsFolderIsReadAsByItsPath()
    {
        QFETCH(QString, kind);
        QTemporaryDir root;
        const QString name = QStringLiteral("n北京0000001.txt");
        const QByteArray path = QFile::encodeName(root.filePath(name));
        const QByteArray target = QFile::encodeName(root.filePath(QStringLiteral("target")));
        QVERIFY(TempLibrary::writeFile(QString::fromUtf8(target), "0123456789"));
        if (kind == QLatin1String("file") || kind == QLatin1String("too large"))
            QVERIFY(TempLibrary::writeFile(root.filePath(name), "0123456789"));
        else if (kind == QLatin1String("link"))
            QVERIFY(::symlink(target.constData(), path.constData()) == 0);
        else if (kind == QLatin1String("link to folder"))
            QVERIFY(::symlink("/", path.constData()) == 0);
        else if (kind == QLatin1String("FIFO"))
            QVERIFY(::mkfifo(path.constData(), 0644) == 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(root.path()).mkdir(name));
        // "too large" is the same 10-byte file as "file" but read with a limit of 5, so only the
        // limit makes it differ.
        const qint64 limit = kind == QLatin1String("too large") ? 5 : 1000;
        const confined::Root files(root.path());
        const confined::Read byPath = confined::readWhole(files, root.filePath(name), limit);
        const confined::Opened folder = confined::openFolder(files, root.path());
        QVERIFY(folder.ok());
        // The same name is read through an open descriptor of its folder. Every field must match
        // the path-based read, whatever the entry is.
        const confined::Read inFolder = confined::readIn(folder.fd.get(), name, root.filePath(name), limit);
        QCOMPARE(inFolder.ok, byPath.ok);
        QCOMPARE(inFolder.tooLarge, byPath.tooLarge);
        QCOMPARE(int(inFolder.found), int(byPath.found));
        QCOMPARE(inFolder.bytes, byPath.bytes);
        QCOMPARE(inFolder.problem, byPath.problem);
        // Only "file" may be read. "link" must fail even though its target is a readable 10-byte
        // file.
        QCOMPARE(inFolder.ok, kind == QLatin1String("file"));
    }

    // A card file that cannot be read is reported as such by check and search, not as missing cards.
    void anUnreadableCardFileIsReported()
    {
        TempLibrary lib;
        QVERIFY(addCard(lib.folder(), QStringLiteral("甲")).code == 0);
        QVERIFY(addCard(lib.folder(), QStringLiteral("乙"), false, "上海").code == 0);
        const QString big = lib.path("信息库/政治/2006/n上海0000001.txt");
        // The file is exactly one byte over the read limit. check must count it as unreadable (1),
        // not as indexes without their card (0), and search must still show 甲.
        QVERIFY(QFile::resize(big, CardStorage::kCardFileReadLimit + 1));
        const Run checked = jcxh(lib.folder(), {"check"});
        QVERIFY2(checked.out.contains(QStringLiteral("无法读取的文件：1")), qPrintable(checked.out));
        QVERIFY2(checked.out.contains(QStringLiteral("找不到卡片的索引：0")), qPrintable(checked.out));
        QVERIFY2(checked.out.contains(QStringLiteral("n上海0000001.txt")), qPrintable(checked.out));
        const Run found = jcxh(lib.folder(), {"search", "--category", "政治", "--keyword", "内容"});
        QVERIFY2(found.out.contains(QStringLiteral("n上海0000001.txt")), qPrintable(found.out));
        QVERIFY2(found.out.contains(QStringLiteral("甲的内容")), qPrintable(found.out));
    }

    // A damaged index database is rebuilt from its card files, each card keeping its number.
    void repairRebuildsADamagedIndex()
    {
        TempLibrary lib;
        for (const char* title : {"甲", "乙", "丙"})
            QVERIFY(addCard(lib.folder(), QString::fromUtf8(title)).code == 0);
        const QList<QByteArray> before = indexEntries(lib, "2006", "政治");
        QCOMPARE(before.size(), 3);
        const QString path = lib.library().indexDatabasePath("2006", gb::u8("政治"));
        // The index database is overwritten with plain text. add then exits with 1.
        QVERIFY(TempLibrary::writeFile(path, "not a database at all"));
        QVERIFY(addCard(lib.folder(), QStringLiteral("丁")).code == 1);

        const Run repaired = jcxh(lib.folder(), {"check", "--repair"});
        // Repair succeeds, and the rebuilt index holds the same three entries, compared after
        // sorting so that order does not matter. Repair leaves one file in 残缺记录.
        QVERIFY2(repaired.code == 0, qPrintable(repaired.out));
        QList<QByteArray> after = indexEntries(lib, "2006", "政治");
        std::sort(after.begin(), after.end());
        QList<QByteArray> expected = before;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(after, expected);
        QCOMPARE(QDir(lib.path("残缺记录")).entryList(QDir::Files).size(), 1);
        const Run again = jcxh(lib.folder(), {"check"});
        QVERIFY2(again.code == 0 && again.out.contains(QStringLiteral("信息库完好")), qPrintable(again.out));
        QCOMPARE(addCard(lib.folder(), QStringLiteral("丁")).code, 0);
        // 丁 is numbered 4 after the repair, so numbering goes on from the recovered cards.
        QVERIFY(indexEntries(lib, "2006", "政治").last().contains("&00000004&"));
    }

    // The note names files relative to the program folder, and a note of an older version (absolute
    // paths, here of the place the library was moved from) is still settled.
    void theNoteSurvivesAMove()
    {
        TempLibrary lib;
        QVERIFY(addCard(lib.folder(), QStringLiteral("甲")).code == 0);
        const QString card = lib.path("信息库/政治/2006/n北京0000001.txt");
        const QByteArray before = TempLibrary::readFile(card);
        const QString index = lib.library().indexDatabasePath("2006", gb::u8("政治"));
        // Records a pending append to the card: its size before, the index, and the entry to add.
        WriteIntent intent(lib.library());
        QVERIFY(
            intent.record({{card, before.size(), index, gb::u8("乙&北京&政治&00000002&x"), {}}}, nullptr));
        const QByteArray note = TempLibrary::readFile(lib.library().intentPath());
        // Field 2 of each "A" line, decoded from base64, must be the card's path relative to the
        // library, not an absolute path.
        for (const QByteArray& line : note.split('\n')) {
            if (line.startsWith("A\t"))
                QCOMPARE(QByteArray::fromBase64(line.split('\t').at(2)),
                         QByteArray("信息库/政治/2006/n北京0000001.txt"));
        }

        // The older form, written where the library used to live.
        const QString old = QStringLiteral("/old/place/集萃星舟/");
        // The same note in the form with absolute paths under /old/place, which no longer exists.
        // It is followed by "end".
        const QByteArray oldNote =
            "A\t" + QByteArray::number(before.size()) + '\t' +
            (old + QStringLiteral("信息库/政治/2006/n北京0000001.txt")).toUtf8().toBase64() + '\t' +
            (old + QStringLiteral("索引数据/2006/kp2006政治.edb")).toUtf8().toBase64() + '\t' +
            gb::u8("乙&北京&政治&00000002&x").toBase64() + "\t\nend\n";
        QVERIFY(TempLibrary::writeFile(lib.library().intentPath(), oldNote));
        // Appends an unconfirmed record 00000002, as a write that did not finish would.
        QVERIFY(appendBytes(card, gb::u8("乙〃北京〃政治〃2006〃00000002〃未确认")));
        const Run added = addCard(lib.folder(), QStringLiteral("丙"));
        QVERIFY2(added.code == 0, qPrintable(added.out));
        // The next add settles the old note. The card is cut back to its recorded size and the new
        // card 丙 takes number 00000002, so the unconfirmed tail is gone.
        QCOMPARE(TempLibrary::readFile(card), before + gb::u8("丙〃北京〃政治〃2006〃00000002〃丙的内容◇"));
    }
};

// Main without a GUI application; the moc include supplies the Q_OBJECT code of the class above.
QTEST_GUILESS_MAIN(TestConfinement)
#include "tst_confinement.moc"
