// End-to-end check of backup, restore and relocation on a large library: backs the library up, restores
// the backup into a fresh program folder elsewhere, relocates every year folder there, then compares
// `jcxh search` output and the browser's title lists of the two libraries, and checks that every stored
// card path of the restored index lies inside the restored folder and names an existing file.
//
//   build/bench/jcxh_restore_check [LIBRARY] [--keep]
//
// LIBRARY defaults to the search benchmark corpus (/tmp/jcxh-bench/集萃星舟). The copies go to a
// temporary folder under /tmp, removed at the end unless --keep. Exit 0 on PASS, 1 on a difference,
// 2 when a step could not run.
#include "backup/LibraryBackup.h"
#include "backup/Relocation.h"
#include "browse/BrowseIndex.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "library/LibrarySetup.h"
#include "library/RecordStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Flushing after every line makes progress appear as each long step ends, even when stdout is
// piped.
void say(const QString& line)
{
    std::fputs(qPrintable(line + '\n'), stdout);
    std::fflush(stdout);
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

QString fixed(double value)
{
    return QString::number(value, 'f', 2);
}

// One set of `jcxh search` arguments, run against both libraries.
struct SearchCase
{
    QStringList args;
    bool dependsOnHistory = false; // no year: the years come from the year history, which a backup leaves out
};

struct SearchRun
{
    // -1 stays when the process timed out or did not exit normally; the output is still collected
    // and compared.
    int exitCode = -1;
    QByteArray output;
    double seconds = 0;
};

SearchRun runSearch(const QString& library, const QStringList& args)
{
    SearchRun run;
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(JCXH_EXE), QStringList{"--library", library, "search"} + args);
    // 600000 ms is ten minutes per search.
    if (process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.seconds = seconds(timer);
    // stdout and stderr are joined, so an error message in either run also counts as a difference.
    run.output = process.readAllStandardOutput() + process.readAllStandardError();
    return run;
}

int hits(const QByteArray& output)
{
    // Counts lines of 20 or more asterisks, each taken as one hit; the optional \r allows CRLF
    // output.
    static const QRegularExpression separator(QStringLiteral("^\\*{20,}\\r?$"),
                                              QRegularExpression::MultilineOption);
    return int(QString::fromUtf8(output).count(separator));
}

QByteArray cardPath(const QByteArray& entry)
{
    // The card path is everything after the last '&', e.g. "a&b&/p/c.txt" gives "/p/c.txt"; with
    // no '&', lastIndexOf gives -1 and the whole entry is returned.
    return entry.mid(entry.lastIndexOf('&') + 1);
}

struct ListComparison
{
    int databases = 0;
    // Titles listed by the browser for the restored library, against rawRows, the records in its
    // databases.
    qint64 rows = 0;
    qint64 rawRows = 0;
    // Distinct card paths that passed the checks, each counted once.
    qint64 cardFiles = 0;
    QStringList differences;
    QStringList badPaths;

    void differ(const QString& what)
    {
        // Keeps at most 20 differences plus one "…" marker; later ones are dropped, though the
        // list being non-empty still fails the check.
        if (differences.size() < 20)
            differences.append(what);
        else if (differences.size() == 20)
            differences.append(QStringLiteral("…"));
    }
};

// Files copied over the calls of one backup or restore (each folder copy counts from one again).
struct FileCount
{
    // Each folder copy reports from one again, so a drop in done means the previous folder ended
    // at last. E.g. reports 3, 5, 1, 4 give finished 5, last 4, total 9.
    qint64 finished = 0;
    qint64 last = 0;
    void seen(qint64 done)
    {
        if (done < last)
            finished += last;
        last = done;
    }
    qint64 total() const { return finished + last; }
};

int rawRowCount(const QString& database)
{
    RecordFile file;
    // -1 when the database cannot be opened, which then differs from an openable original.
    return file.open(database) ? int(file.rows().size()) : -1;
}

// Every index database of the original, listed as the browser lists it, against the restored one.
ListComparison compareLists(const InfoLibrary& original, const InfoLibrary& restored, QList<QString>& samples)
{
    // Walks the original's index root: for every year folder, every file named kp<year><key>.edb
    // is compared with the restored database of the same year and key.
    ListComparison result;
    // The trailing '/' keeps prefix tests from matching a sibling folder whose name merely starts
    // the same.
    const QByteArray from = InfoLibrary::storedPath(original.programFolder()) + '/';
    const QByteArray to = InfoLibrary::storedPath(restored.programFolder()) + '/';
    const QByteArray cardRoot = InfoLibrary::storedPath(restored.cardRoot()) + '/';
    // Caches the check per distinct stored path, so each card file is looked up once and counted
    // once.
    QHash<QByteArray, bool> existing;
    const QStringList sampled = {QStringLiteral("体育/2005"), QStringLiteral("政治/2000"),
                                 QStringLiteral("文化/2012"), QStringLiteral("科技/2008")};

    const QDir indexRoot(original.indexRoot());
    for (const QString& yearName : indexRoot.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QByteArray year = InfoLibrary::storedPath(yearName);
        const QString prefix = QStringLiteral("kp") + yearName;
        const QDir folder(indexRoot.filePath(yearName));
        for (const QString& name :
             folder.entryList({prefix + QStringLiteral("*.edb")}, QDir::Files, QDir::Name)) {
            // Strips the "kp"+year prefix and the 4-byte ".edb"; in year 2005, kp2005体育.edb gives
            // 体育.
            const QString keyName = name.mid(prefix.size(), name.size() - prefix.size() - 4);
            const QByteArray key = InfoLibrary::storedPath(keyName);
            const QString pair = keyName + '/' + yearName;
            ++result.databases;
            // Databases are compared both by record count and as the browser lists them.
            const int rawBefore = rawRowCount(original.indexDatabasePath(year, key));
            const int rawAfter = rawRowCount(restored.indexDatabasePath(year, key));
            result.rawRows += rawAfter;
            if (rawBefore != rawAfter)
                result.differ(pair +
                              QStringLiteral(": %1 records, restored %2").arg(rawBefore).arg(rawAfter));

            const QList<TitleRow> before = BrowseIndex::titles(original, year, key);
            const QList<TitleRow> after = BrowseIndex::titles(restored, year, key);
            result.rows += after.size();
            if (before.size() != after.size())
                result.differ(
                    pair + QStringLiteral(": %1 titles, restored %2").arg(before.size()).arg(after.size()));
            // Only the common length is compared row by row; a difference in size is already
            // recorded above.
            for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i) {
                const TitleRow& a = before.at(i);
                const TitleRow& b = after.at(i);
                QByteArray expected = a.entry;
                const QByteArray path = cardPath(a.entry);
                // Only a card path under the original program folder is expected to change: the
                // folder prefix is swapped at the offset where the path starts within the entry,
                // and the rest must match byte for byte.
                if (path.startsWith(from))
                    expected.replace(a.entry.size() - path.size(), from.size(), to);
                QByteArray expectedKey = a.fileKey;
                // The file key must show the same swap, made with spaces removed from both folder
                // strings; replace changes every occurrence.
                expectedKey.replace(gb::removeSpaces(from), gb::removeSpaces(to));
                if (a.title != b.title || expected != b.entry || expectedKey != b.fileKey)
                    result.differ(pair + QStringLiteral(" #%1: “%2” / “%3”")
                                             .arg(i + 1)
                                             .arg(gb::decode(a.entry), gb::decode(b.entry)));
                const QByteArray stored = cardPath(b.entry);
                auto known = existing.constFind(stored);
                if (known == existing.constEnd()) {
                    // A path is good only if it lies under the restored card root, has no "/../"
                    // that could step outside it, and names an existing regular file.
                    const bool ok = stored.startsWith(cardRoot) && !stored.contains("/../") &&
                                    QFileInfo(InfoLibrary::hostName(stored)).isFile();
                    known = existing.insert(stored, ok);
                    if (ok)
                        ++result.cardFiles;
                }
                // A bad path is reported once for every row that uses it, capped at 20 lines with
                // no marker.
                if (!*known && result.badPaths.size() < 20)
                    result.badPaths.append(pair + QStringLiteral(": ") + gb::decode(stored));
            }
            // For the four sampled key/year pairs, the restored title count and first and last
            // titles are printed as a visible spot check.
            if (sampled.contains(pair))
                samples.append(pair + QStringLiteral(": %1 titles both, first “%2”, last “%3”")
                                          .arg(after.size())
                                          .arg(after.isEmpty() ? QString() : gb::decode(after.first().title),
                                               after.isEmpty() ? QString() : gb::decode(after.last().title)));
        }
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The "--keep" flag is removed wherever it appears, so the first remaining argument, if any,
    // is the library whichever order the two are given in.
    QStringList args = app.arguments().mid(1);
    const bool keep = args.removeAll(QStringLiteral("--keep")) > 0;
    const QString source =
        QDir::cleanPath(QDir(args.value(0, QStringLiteral("/tmp/jcxh-bench/集萃星舟"))).absolutePath());
    // A missing or unrecognised library exits with 2 before anything is copied, which keeps "could
    // not run" apart from a real difference.
    if (!LibrarySetup::isLibrary(source)) {
        say(QStringLiteral("no library in %1 (make one with jcxh_make_corpus)").arg(source));
        return 2;
    }
    // QTemporaryDir fills in the XXXXXX, so repeated runs never share a work folder.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/jcxh-restore-XXXXXX"));
    work.setAutoRemove(!keep);
    const QString backupFolder = work.path() + QStringLiteral("/备份盘");
    // Only the backup folder is made here; the program folder is left for LibrarySetup::create,
    // which makes it just before the restore.
    const QString programFolder = work.path() + QStringLiteral("/另一台/集萃星舟");
    if (!QDir().mkpath(backupFolder)) {
        say(QStringLiteral("cannot make %1").arg(backupFolder));
        return 2;
    }
    say(QStringLiteral("library:  %1\nbackup:   %2\nrestored: %3").arg(source, backupFolder, programFolder));

    const InfoLibrary original(source);
    // The restored library object is built before its folder exists; it is only used after
    // LibrarySetup::create and the restore have filled that folder.
    const InfoLibrary restored(programFolder);
    QElapsedTimer timer;

    QElapsedTimer total;
    total.start();
    timer.start();
    FileCount backedUp;
    // The progress callback's second argument is ignored; FileCount stitches the per-folder counts
    // into one total.
    const Outcome backup = LibraryBackup(original).backup(
        backupFolder, [&backedUp](qint64 done, qint64) { backedUp.seen(done); });
    say(QStringLiteral("backup:   %1 s, %2 files; %3")
            .arg(fixed(seconds(timer)))
            .arg(backedUp.total())
            .arg(backup.message));
    if (!backup.ok())
        return 2;

    // The restore goes into a freshly created program folder, so the comparison starts from a new
    // installation rather than a copy of the original.
    const Outcome fresh = LibrarySetup::create(programFolder);
    if (!fresh.ok()) {
        say(QStringLiteral("fresh program folder: ") + fresh.message);
        return 2;
    }
    timer.start();
    FileCount restoredFiles;
    const Outcome restore =
        LibraryBackup(restored).restore(backupFolder + QStringLiteral("/信息库"),
                                        [&restoredFiles](qint64 done, qint64) { restoredFiles.seen(done); });
    say(QStringLiteral("restore:  %1 s, %2 files; %3")
            .arg(fixed(seconds(timer)))
            .arg(restoredFiles.total())
            .arg(restore.message));
    if (!restore.ok())
        return 2;

    timer.start();
    int years = 0;
    int databases = 0;
    int rewritten = 0;
    QStringList failed;
    const QDir indexRoot(restored.indexRoot());
    // Every folder under the restored index root must be taken as a year folder; one that is not
    // is recorded as a failure, and so fails the check.
    for (const QString& name : indexRoot.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const std::optional<QByteArray> year = Relocation::yearFolderOf(restored, indexRoot.filePath(name));
        if (!year) {
            failed.append(name + QStringLiteral(": not taken as a year folder"));
            continue;
        }
        // Only recognised folders reach relocation, so years counts those alone, while each
        // folder's failures are added to the shared list.
        const Relocation::Report outcome = Relocation::relocateYearFolder(restored, *year);
        ++years;
        databases += outcome.databases;
        rewritten += outcome.rewritten;
        failed += outcome.failed;
    }
    say(QStringLiteral("relocate: %1 s, %2 year folders, %3 databases, %4 entries rewritten, %5 failures")
            .arg(fixed(seconds(timer)))
            .arg(years)
            .arg(databases)
            .arg(rewritten)
            .arg(failed.size()));
    for (const QString& line : failed)
        say(QStringLiteral("  ") + line);

    // Any relocation failure makes the result FAIL before any comparison runs.
    bool pass = failed.isEmpty();

    // (a) the same hits from the terminal search
    const QString allYears =
        QStringLiteral("2000，2001，2002，2003，2004，2005，2006，2007，2008，2009，2010，2011，2012");
    // Seven cases in all; only the last one, which has no year, depends on the year history.
    const QList<SearchCase> cases = {
        {{"--category", "体育", "--keyword", "量子", "--year", "2005"}},
        {{"--category", "科技", "--keyword", "敦煌", "--year", "2003", "--region", "南京"}},
        {{"--category", "文化", "--keyword", "量子", "--year", "2012"}},
        {{"--category", "政治", "--category", "经济", "--keyword", "敦煌", "--year", "2000，2001"}},
        {{"--category", "政治", "--category", "经济", "--category", "法律", "--category", "科技",
          "--category", "文化", "--keyword", "量子", "--year", allYears}},
        {{"--category", "政治", "--category", "经济", "--category", "法律", "--category", "科技",
          "--category", "文化", "--keyword", "量子", "--keyword", "敦煌", "--year", allYears}},
        {{"--category", "体育", "--keyword", "量子"}, true},
    };
    for (const SearchCase& c : cases) {
        const SearchRun a = runSearch(source, c.args);
        const SearchRun b = runSearch(programFolder, c.args);
        // Two runs count as the same only if their exit codes match and their combined output is
        // byte for byte identical.
        const bool same = a.exitCode == b.exitCode && a.output == b.output;
        QString line =
            QStringLiteral("search %1: %2 hits / %3 hits, %4 / %5 bytes, %6 s / %7 s, exit %8 / %9 -> %10")
                .arg(c.args.join(' '))
                .arg(hits(a.output))
                .arg(hits(b.output))
                .arg(a.output.size())
                .arg(b.output.size())
                .arg(fixed(a.seconds), fixed(b.seconds))
                .arg(a.exitCode)
                .arg(b.exitCode)
                .arg(same ? QStringLiteral("same") : QStringLiteral("DIFFERENT"));
        // A history-dependent case is still printed with its comparison but never changes pass.
        if (c.dependsOnHistory) {
            line +=
                QStringLiteral(" (not counted: without a year the search takes the remembered years, and the "
                               "year history is not part of a backup)");
        } else if (!same) {
            pass = false;
        }
        say(line);
    }

    // (b) the browser's title lists and the stored card paths
    timer.start();
    QList<QString> samples;
    const ListComparison lists = compareLists(original, restored, samples);
    say(QStringLiteral("lists:    %1 s, %2 databases, %3 records, %4 titles, %5 distinct card files found in "
                       "the restored folder")
            .arg(fixed(seconds(timer)))
            .arg(lists.databases)
            .arg(lists.rawRows)
            .arg(lists.rows)
            .arg(lists.cardFiles));
    for (const QString& sample : samples)
        say(QStringLiteral("  ") + sample);
    for (const QString& difference : lists.differences)
        say(QStringLiteral("  differs: ") + difference);
    for (const QString& bad : lists.badPaths)
        say(QStringLiteral("  outside the restored folder or missing: ") + bad);
    // Zero databases also fails, so an empty or unreadable index root cannot pass unnoticed.
    if (!lists.differences.isEmpty() || !lists.badPaths.isEmpty() || lists.databases == 0)
        pass = false;

    say(QStringLiteral("total:    %1 s").arg(fixed(seconds(total))));
    if (keep)
        say(QStringLiteral("kept: %1").arg(work.path()));
    say(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    return pass ? 0 : 1;
}
