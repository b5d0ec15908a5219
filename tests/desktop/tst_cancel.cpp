#include "app/SharedState.h"
#include "backup/BackupWindow.h"
#include "copies/CopyImportWindow.h"
#include "library/CardFormat.h"
#include "library/GbText.h"
#include "library/LibraryCheck.h"
#include "search/SearchEngine.h"
#include "search/SearchPanel.h"
#include "shell/MainControls.h"
#include "shell/MainWindow.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// How late the window's event loop runs while long work goes on beside it: a timer due every few
// milliseconds, and the longest gap between two of its ticks beyond that.
class LoopWatch final
{
public:
    LoopWatch()
    {
        m_timer.setInterval(kIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_worst = std::max(m_worst, m_sinceTick.restart() - kIntervalMs); });
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 worstLatenessMs() const { return m_worst; }

private:
    static constexpr qint64 kIntervalMs = 5;
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_worst = 0;
};

// Lets the window finish what showing it started (laying out a long list) before the watch begins:
// until a short wait comes back on time a few times running.
void settle()
{
    for (int onTime = 0, tries = 0; onTime < 3 && tries < 500; ++tries) {
        QElapsedTimer wait;
        wait.start();
        QTest::qWait(10);
        onTime = wait.elapsed() < 30 ? onTime + 1 : 0;
    }
}

// The window must take input again within this of any moment of the work.
constexpr qint64 kAnswerMs = 200;

bool libraryWhole(const QString& folder, QString* output)
{
    QProcess check;
    check.start(QStringLiteral(JCXH_BINARY), {"--library", folder, "check"});
    if (!check.waitForFinished(120000))
        return false;
    *output = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    return check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}

QByteArray copyEntry(int i)
{
    const QByteArray mark(gb::kCopyFieldMark);
    return gb::u8("题") + QByteArray::number(i) + mark + gb::u8("北京") + mark +
           gb::u8(i % 2 ? "政治" : "经济") + mark + QByteArray::number(2000 + i % 5) + mark + "00000001" +
           mark + gb::u8("内容") + QByteArray(200, 'x') + gb::kCopyEnd;
}

} // namespace

// Long work cancelled midway in each window that runs it: the window answers meanwhile and at the
// click, the work stops, and the library checks whole afterwards.
class TestCancel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchStops()
    {
        TempLibrary lib;
        const QString folder = lib.library().cardFolder(gb::u8("政治"), gb::u8("2006"));
        QVERIFY(QDir().mkpath(folder));
        for (int file = 1; file <= 100; ++file) {
            QByteArray cards;
            for (int i = 0; i < 100; ++i)
                cards += formatCardRecord({gb::u8("题"), gb::u8("北京"), gb::u8("政治"), gb::u8("2006"),
                                           gb::zeroPadded(i + 1, 8),
                                           gb::u8(i ? "无" : "关键") + QByteArray(250, 'x')});
            QVERIFY(TempLibrary::writeFile(
                folder + QStringLiteral("/n北京%1.txt").arg(file, 7, 10, QChar('0')), cards));
        }
        TestApp app(lib.folder());
        MainWindow window(app.context);
        SearchPanel* panel = &window.searchPanel();
        window.show();
        window.action(MenuMap::QuickSearchStart)->trigger();
        // A library far larger than a test can write: the real scan over the fixture, again and again,
        // until it is stopped.
        panel->session().setScan([library = lib.library()](const SearchRequest& request, ResultPages& pages,
                                                           SearchProgress& progress, QStringList* skipped,
                                                           const std::atomic<bool>* stop) {
            while (SearchEngine(library).run(request, pages, progress, skipped, stop))
                pages.clear();
            return false;
        });
        MainControls& c = window.controls();
        clickRow(c.categoryList(), 0);
        c.keyword1Edit()->setText(QStringLiteral("关键"));
        c.yearEdit()->setText(QStringLiteral("2006"));

        settle();
        LoopWatch watch;
        QTest::mouseClick(c.searchButton(), Qt::LeftButton);
        QVERIFY(panel->searching());
        QTest::qWait(500);
        QVERIFY(panel->searching());
        QElapsedTimer sinceClick;
        sinceClick.start();
        QTest::mouseClick(c.searchButton()->parentWidget()->findChild<QPushButton*>("stopButton"),
                          Qt::LeftButton);
        QTRY_VERIFY(!panel->searching());
        const qint64 stoppedAfter = sinceClick.elapsed();
        qInfo("search: worst lateness %lld ms, stopped %lld ms after the click", watch.worstLatenessMs(),
              stoppedAfter);
        QVERIFY2(watch.worstLatenessMs() < kAnswerMs, qPrintable(QString::number(watch.worstLatenessMs())));
        QVERIFY(stoppedAfter < kAnswerMs);
        // Stopped within a pass (the hits so far, then the notice) or between two (nothing yet).
        const QString shown = c.resultPage(1)->toPlainText();
        QVERIFY2(shown.endsWith(gb::decode(gb::fromCrLf(ResultPages::stoppedNotice()))) ||
                     shown == gb::decode(ResultPages::stoppedEmptyText()),
                 qPrintable(shown.right(80)));
    }

    void backupStops()
    {
        TempLibrary lib;
        // Files the check does not read but a backup copies: enough of them that it is still copying.
        const QString filler = lib.path(QStringLiteral("信息库/附件"));
        QVERIFY(QDir().mkpath(filler));
        const QByteArray bytes(4096, 'x');
        for (int i = 0; i < 20000; ++i)
            QVERIFY(TempLibrary::writeFile(filler + QStringLiteral("/%1.dat").arg(i), bytes));
        QTemporaryDir target;
        TestApp app(lib.folder());
        BackupWindow window(app.context, BackupRequest{BackupMode::Backup});
        window.show();
        window.chooseFolder(target.path());

        settle();
        LoopWatch watch;
        clickButton(window, "backupButton");
        QVERIFY(window.copying());
        auto* bar = child<QProgressBar>(window, "progressBar");
        QTRY_VERIFY(bar->value() > 0);
        QVERIFY2(window.copying(), "the backup ended before it could be cancelled");
        QElapsedTimer sinceClick;
        sinceClick.start();
        clickButton(window, "cancelButton");
        // The files written aside are removed before the copy ends; the window answers meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(!window.copying(), 30000);
        const qint64 stoppedAfter = sinceClick.elapsed();
        qInfo("backup: worst lateness %lld ms, stopped %lld ms after the click", watch.worstLatenessMs(),
              stoppedAfter);
        QVERIFY2(watch.worstLatenessMs() < kAnswerMs, qPrintable(QString::number(watch.worstLatenessMs())));
        // Nothing of the copy is left at the target.
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QString output;
        QVERIFY2(libraryWhole(lib.folder(), &output), qPrintable(output));
    }

    void importStops()
    {
        TempLibrary lib;
        QTemporaryDir copies;
        QByteArray text;
        constexpr int kEntries = 20000;
        for (int i = 1; i <= kEntries; ++i)
            text += copyEntry(i);
        QVERIFY(TempLibrary::writeFile(copies.filePath(QStringLiteral("n081299999001.txt")), text));
        TestApp app(lib.folder());
        CopyImportWindow window(app.context);
        window.show();
        app.prompt.folderAnswers.enqueue(copies.path());
        clickButton(window, "browseButton");
        clickRow(child<QListWidget>(window, "fileList"), 0);
        auto* entries = child<QListWidget>(window, "entryList");
        QCOMPARE(entries->count(), kEntries);
        child<QCheckBox>(window, "allCheck")->setChecked(true);

        settle();
        LoopWatch watch;
        clickButton(window, "importButton");
        QVERIFY(window.importing());
        auto* bar = child<QProgressBar>(window, "progressBar");
        QVERIFY(bar->isVisible());
        QTRY_VERIFY(bar->value() > 0);
        QVERIFY2(window.importing(), "the import ended before it could be cancelled");
        QElapsedTimer sinceClick;
        sinceClick.start();
        QVERIFY(entries->isEnabled());
        clickButton(window, "cancelButton");
        QTRY_VERIFY_WITH_TIMEOUT(!window.importing(), 30000);
        const qint64 stoppedAfter = sinceClick.elapsed();
        qInfo("import: worst lateness %lld ms, stopped %lld ms after the click", watch.worstLatenessMs(),
              stoppedAfter);
        QVERIFY2(watch.worstLatenessMs() < kAnswerMs, qPrintable(QString::number(watch.worstLatenessMs())));

        int unchecked = 0;
        for (int row = 0; row < entries->count(); ++row)
            unchecked += entries->item(row)->checkState() == Qt::Unchecked ? 1 : 0;
        QVERIFY2(unchecked > 0 && unchecked < kEntries, qPrintable(QString::number(unchecked)));
        QCOMPARE(app.prompt.lastText(), QStringLiteral("导入已取消：已导入%1条，未导入的%2条仍保持勾选。")
                                            .arg(unchecked)
                                            .arg(kEntries - unchecked));
        QString output;
        QVERIFY2(libraryWhole(lib.folder(), &output), qPrintable(output));
        QCOMPARE(LibraryCheck::run(lib.library(), false).cards, unchecked);
    }
};

QTEST_MAIN(TestCancel)
#include "tst_cancel.moc"
