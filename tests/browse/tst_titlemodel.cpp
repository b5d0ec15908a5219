#include "browse/BrowserWindow.h"
#include "browse/TitleModel.h"
#include "library/GbText.h"
#include "library/RecordStore.h"
#include "support/Fakes.h"
#include "support/LargeYear.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>

// The title list read a page at a time: the rows it shows, wherever the view goes, are the rows a whole
// read gives, and the last row of a year of a million cards is in sight at once.
class TitleModelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPositionHoldsTheRowAWholeReadGives()
    {
        TempLibrary lib;
        const QString path = lib.path(QStringLiteral("索引数据/kp测试.edb"));
        QVERIFY(QFile::copy(lib.library().indexTemplatePath(), path));
        QStringList expected;
        {
            // Gaps in the record numbers, blank records, records marked deleted, an entry without five
            // parts: each read of a page starts from a different record and skips a different stretch.
            RecordFile index;
            QVERIFY(index.open(path));
            RecordTransaction transaction(index);
            QRandomGenerator random(7);
            for (int i = 1; i <= 3000; ++i) {
                const int roll = int(random.bounded(20));
                const QByteArray entry = gb::u8("题") + QByteArray::number(i) + gb::u8("&北京&政治&") +
                                         gb::zeroPadded(i, 8) + "&/a/n北京0000001.txt";
                if (roll == 0) {
                    index.append({QByteArray()});
                } else if (roll == 1) {
                    index.markDeleted(index.append({entry}));
                } else if (roll == 2) {
                    const qint64 id = index.append({entry});
                    index.markDeleted(id);
                    index.pack();
                } else if (roll == 3) {
                    index.append({gb::u8("残缺的条目")});
                    expected.append(QString());
                } else {
                    index.append({entry});
                    expected.append(QStringLiteral("题") + QString::number(i));
                }
            }
            QVERIFY(transaction.commit());
        }
        TitleModel model(TitleModel::Kind::Browser);
        model.list({path, path});
        const QStringList twice = expected + expected;
        QCOMPARE(model.rowCount(), twice.size());
        QRandomGenerator random(11);
        int row = 0;
        for (int probe = 0; probe < 4000; ++probe) {
            // Jumps anywhere, then short walks either way from there.
            row = probe % 5 == 0 ? int(random.bounded(model.rowCount()))
                                 : std::clamp(row + int(random.bounded(600)) - 300, 0, model.rowCount() - 1);
            QCOMPARE(model.index(row, 0).data().toString(), twice[row]);
        }
        QStringList streamed;
        model.forEachLine([&](const QByteArray& line) {
            streamed.append(gb::decode(line));
            return true;
        });
        QCOMPARE(streamed, twice);
    }

    void theLastRowOfAMillionCardsShowsAtOnce()
    {
        TempLibrary lib;
        constexpr int kCards = 1000000;
        QVERIFY(fillYearIndex(lib.library(), "2008", gb::u8("政治"), kCards));
        TestApp app(lib.folder());
        BrowserWindow window(app.context, BrowserRequest{gb::u8("政治"), false});
        window.show();
        auto* view = child<QTableView>(window, "titleTree");
        QCOMPARE(view->model()->rowCount(), kCards);
        // Nothing is picked until the user picks.
        QVERIFY(view->selectionModel()->selectedRows().isEmpty());

        // The best of three, so that a busy machine does not decide it.
        qint64 best = std::numeric_limits<qint64>::max();
        for (int attempt = 0; attempt < 3; ++attempt) {
            child<QLineEdit>(window, "yearEdit")->setText(QStringLiteral("2007"));
            child<QLineEdit>(window, "yearEdit")->setText(QStringLiteral("2008"));
            QCoreApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            clickButton(window, "lastButton");
            QCoreApplication::processEvents();
            const QModelIndex last = view->currentIndex();
            QCOMPARE(last.row(), kCards - 1);
            QVERIFY(view->viewport()->rect().intersects(view->visualRect(last)));
            QCOMPARE(last.data().toString(), QStringLiteral("第1000000条"));
            best = std::min(best, timer.elapsed());
        }
        QVERIFY2(best <= 100, qPrintable(QStringLiteral("%1 ms").arg(best)));
    }
};

QTEST_MAIN(TitleModelTest)
#include "tst_titlemodel.moc"
