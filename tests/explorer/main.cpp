// The explorer: walks every window of the real program as a restless user would and checks, after
// every step, what must always hold. It prints its seed, and for a failure the shortest sequence of
// steps it could find that still fails, replayed from a fresh start.
//
//   jcxh_explorer [--seed N] [--episodes N] [--steps N] [--window OPENER]... [--no-shrink]
//   jcxh_explorer --replay FILE        (one episode per blank-line separated block)
//
// It runs under an X server with a window manager (tests/explorer/explorer.sh) or offscreen.
#include "Explorer.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "library/LibrarySetup.h"
#include "shell/GuiMain.h"
#include "support/CardFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

WalkSettings g_settings;

void startExplorer()
{
    new Explorer(g_settings);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A library with enough cards for three result pages in each category, remembered years and regions, copy
// files (one with an entry too short to import), files to read in, another installation and a backup folder.
bool seed(const QString& sandbox, const QString& library)
{
    if (!LibrarySetup::create(library).ok() || !LibrarySetup::create(sandbox + "/other/集萃星舟").ok())
        return false;
    const QByteArray body = gb::u8("甲乙 ") + QByteArray(1500, 'x') + gb::u8(" 丙丁");
    const char* regions[] = {"北京", "上海", "Tianjin"};
    for (int i = 0; i < 90; ++i) {
        const QByteArray year = QByteArray::number(2001 + i % 3);
        const SaveOutcome saved =
            fileCard(library, gb::u8(i % 2 ? "政治.z" : "新闻.x"), "card" + QByteArray::number(i), year,
                     gb::u8(regions[i % 3]), body);
        if (!saved.ok())
            return false;
    }
    const QString copies = InfoLibrary(library).copyFolder();
    writeFile(copies + "/n200812150001.txt", gb::u8("短条¨北京¨政治◆完整¨北京¨政治¨2008¨00000001¨内容◆"));
    writeFile(sandbox + "/a.txt", gb::u8("读入的文字\r\n第二行"));
    writeFile(sandbox + "/b.rtf", "{\\rtf1\\ansi {\\b bold} text}");
    QDir().mkpath(sandbox + "/backup");
    return true;
}

QList<QList<Action>> readEpisodes(const QString& path)
{
    QFile file(path);
    QList<QList<Action>> episodes;
    if (!file.open(QIODevice::ReadOnly))
        return episodes;
    QList<Action> current;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            if (!current.isEmpty())
                episodes.append(current);
            current.clear();
            continue;
        }
        current.append(Action::parse(line));
    }
    if (!current.isEmpty())
        episodes.append(current);
    return episodes;
}

void writeEpisode(const QString& path, const QList<Action>& actions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const Action& a : actions)
        file.write(a.line().toUtf8() + '\n');
}

// A replay is one short episode; one that has not ended in this long is stuck where its own stall check
// could not see (or report) it, and counts as the program having stopped answering.
constexpr int kReplayMs = 120000;

// Runs the given steps in a fresh program: whether they still fail.
bool stillFails(const QString& self, const QList<Action>& actions, QString* why)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("steps.txt"));
    writeEpisode(file, actions);
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(self, {QStringLiteral("--replay"), file});
    if (!child.waitForFinished(kReplayMs)) {
        child.kill();
        child.waitForFinished();
        *why = QStringLiteral("the program stopped answering: the replay did not end in %1 s")
                   .arg(kReplayMs / 1000);
        return true;
    }
    const QString out = QString::fromUtf8(child.readAll());
    const qsizetype at = out.indexOf(QStringLiteral("FAIL: "));
    if (at < 0)
        return false;
    *why = out.mid(at + 6).section('\n', 0, 0);
    return true;
}

// Leaves out chunks of steps while the failure remains (the opener of the window stays first).
QList<Action> shrink(const QString& self, QList<Action> actions, const QString& failure)
{
    const QString kindOf = failure.section(':', 0, 0);
    int chunk = int(actions.size()) / 2;
    int runs = 0;
    while (chunk >= 1 && runs < 60) {
        bool removed = false;
        for (int start = 1; start < actions.size() && runs < 60; start += chunk) {
            QList<Action> candidate = actions;
            candidate.remove(start, std::min(chunk, int(candidate.size()) - start));
            QString why;
            ++runs;
            if (stillFails(self, candidate, &why) && why.section(':', 0, 0) == kindOf) {
                actions = candidate;
                removed = true;
                start -= chunk;
            }
        }
        if (!removed)
            chunk /= 2;
    }
    return actions;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startExplorer)

int main(int argc, char** argv)
{
    // Absolute: the program may change its working folder, and the replays start this file again.
    const QString self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    bool doShrink = true;
    QString replayFile;
    g_settings.seed = quint64(QDateTime::currentMSecsSinceEpoch() % 1000000);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const auto next = [&] { return i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString(); };
        if (arg == "--seed")
            g_settings.seed = next().toULongLong();
        else if (arg == "--episodes")
            g_settings.episodes = next().toInt();
        else if (arg == "--steps")
            g_settings.stepsPerEpisode = next().toInt();
        else if (arg == "--window")
            g_settings.onlyWindows.append(next());
        else if (arg == "--replay")
            replayFile = next();
        else if (arg == "--no-shrink")
            doShrink = false;
        else if (arg == "--jcxh")
            g_settings.jcxh = next();
    }
    if (g_settings.jcxh.isEmpty())
        g_settings.jcxh = QStringLiteral(JCXH_BINARY);
    if (!replayFile.isEmpty())
        g_settings.replay = readEpisodes(replayFile);

    // The sandbox is the user's home: dialogs, shortcuts and the default library all land in it.
    QTemporaryDir sandboxDir;
    const QString sandbox = sandboxDir.path();
    const QString home = sandbox + "/home";
    QDir().mkpath(home + "/Documents");
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
    qputenv("JCXH_SPLASH_MS", "0");
    qunsetenv("JCXH_LIBRARY");
    g_settings.sandbox = sandbox;
    g_settings.library = home + "/集萃星舟";
    if (!seed(sandbox, g_settings.library)) {
        std::printf("FAIL: the sandbox library could not be made\n");
        return 2;
    }
    if (replayFile.isEmpty())
        std::printf("-- seed %llu\n", static_cast<unsigned long long>(g_settings.seed));
    std::fflush(stdout);

    QByteArray libraryArg = g_settings.library.toLocal8Bit();
    char program[] = "jcxh";
    char libraryFlag[] = "--library";
    char* guiArgs[] = {program, libraryFlag, libraryArg.data(), nullptr};
    int guiCount = 3;
    runGui(guiCount, guiArgs);

    QString failure = Explorer::failure();
    if (failure.isEmpty() && !Explorer::walked())
        failure = QStringLiteral("the program ended before the walk did");
    if (failure.isEmpty()) {
        if (replayFile.isEmpty())
            std::printf("PASS: explorer seed %llu: %d steps, %d windows reached\n",
                        static_cast<unsigned long long>(g_settings.seed), Explorer::stepsTaken(),
                        int(Explorer::windowsReached().size()));
        return 0;
    }
    if (!replayFile.isEmpty())
        return 1;
    QList<Action> steps = Explorer::failingEpisode();
    if (doShrink && !steps.isEmpty()) {
        std::printf("-- shrinking %d steps\n", int(steps.size()));
        std::fflush(stdout);
        // The replays run as child processes, which need an application object of their own.
        Explorer::stopWatching();
        int appArgc = 1;
        QCoreApplication replays(appArgc, argv);
        steps = shrink(self, steps, failure);
    }
    std::printf("FAIL: explorer seed %llu: %s\nshortest failing sequence (%d steps):\n",
                static_cast<unsigned long long>(g_settings.seed), qPrintable(failure), int(steps.size()));
    for (const Action& a : steps)
        std::printf("  %s\n", qPrintable(a.line()));
    std::fflush(stdout);
    std::_Exit(1);
}
