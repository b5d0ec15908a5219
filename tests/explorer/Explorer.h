#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QMessageBox;
class QWidget;

// One step of a walk, in a form that can be printed and replayed: what was done (kind), to which
// window (objectName, else class and title), to which control (a path of objectNames or Class#n from
// the window) and with what (a row, a text, a key, a file).
struct Action
{
    QString kind;
    QString window;
    QString target;
    QString arg;

    QString line() const;
    static Action parse(const QString& line);
};

// What the walk is told from outside: the sandbox it may touch and how it walks.
struct WalkSettings
{
    quint64 seed = 1;
    int episodes = 20; // one per window opener, round and round
    int stepsPerEpisode = 25;
    QString library;             // the program folder watched on disk
    QString sandbox;             // every file the walk chooses in a dialog lies here
    QString jcxh;                // the terminal program, for "jcxh check"
    QStringList onlyWindows;     // openers to walk; empty: all
    QList<QList<Action>> replay; // replays these episodes instead of walking at random
};

// The restless user: lives inside the running program (started with the real Qt platform), takes
// one action per timer tick on the window on top, and checks after each what must always hold.
class Explorer final : public QObject
{
    Q_OBJECT
public:
    explicit Explorer(WalkSettings settings);

    // The verdict, once the program has ended: empty when every check held.
    static QString failure();
    static QList<Action> failingEpisode();
    static int stepsTaken();
    static bool walked(); // every episode ran to its end
    static QStringList windowsReached();
    // The program has ended: the watchdog rests while the failure is shrunk in replays.
    static void stopWatching();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    void startEpisode();
    void endEpisode();
    void takeStep();
    bool chooseAndRun();
    void makePlan(QWidget* window);
    void run(const Action& action);
    void fail(const QString& why);
    void stalled();

    // The checks.
    void checkAfterStep();
    void checkShownNames();
    void checkDisk(bool atEnd);
    bool closeEverything();
    void checkMainWindow();

    // Choosing.
    QWidget* topWindow() const;
    QList<QWidget*> controlsOf(QWidget* window) const;
    Action actionFor(QWidget* window, QWidget* control);
    Action actionForBox(QMessageBox* box);
    Action actionForDialog(QWidget* dialog);
    QString someText();
    QString windowName(const QWidget* window) const;
    QString pathOf(const QWidget* window, const QWidget* control) const;
    QWidget* resolveWindow(const QString& name) const;
    QWidget* resolve(QWidget* window, const QString& path) const;
    QWidget* mainWindow() const;
    bool quickRecordOn() const;

    WalkSettings m_settings;
    QRandomGenerator m_random;
    int m_episode = -1;
    int m_stepInEpisode = 0;
    bool m_closing = false;
    bool m_finished = false;
    bool m_settled = false; // the episode's last step has had its moment
    QList<Action> m_episodeActions;
    // Steps a restless user takes in a row on one window, taken before any other choice while that
    // window stays on top: the paths where one step's state meets the next (a hostile year before a
    // category is picked, a new search while a later result page has the focus).
    QList<Action> m_plan;
    QList<QPointer<QWidget>> m_recent; // controls acted on lately: a restless user goes back to them
    QSet<QWidget*> m_seenVisible;      // controls visible before the last step: new ones draw the eye
    QSet<QWidget*> m_newlyVisible;

    // Message boxes: what the last action closed, and the boxes shown since the last step.
    QString m_lastDismissed;
    QHash<QString, int> m_boxShows;

    // Disk: the library as it was, and whether an action since may write.
    QHash<QString, QString> m_disk;
    bool m_writeAsked = false;
    int m_writersRunning = 0; // actions that may write and have not returned yet
    // A write asked for in the custom category manager lands when the manager closes (codes and folders).
    bool m_writeOnManagerClose = false;
    bool m_listActed = false; // the last action was on a category list

    // What the next check compares: a remembered-value pick of the search panel.
    struct HistoryPick
    {
        bool pending = false;
        bool years = false;
        bool single = true;
        QString value;
    } m_historyPick;
    QString m_lastProbe;
};
