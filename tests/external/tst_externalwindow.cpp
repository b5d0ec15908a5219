/*
 * Opens the external numbers window through the navigator with the fake modal runner and works its
 * grid from inside the modal handler. It then builds a second window on the same library to show
 * that the edits were written back to the table.
 */
#include "external/ExternalNumbersWindow.h"
#include "external/ExternalRegistration.h"
#include "support/Fakes.h"
#include "support/TempLibrary.h"
#include "support/WidgetProbe.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

// The external numbers window: its grid over the table and its two buttons.
class TestExternalWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gridShowsAndEditsTheTable()
    {
        TempLibrary lib;
        TestApp app(lib.folder());
        registerExternalWindows(app.navigator);
        // The queued handler is given the window the navigator opens, so the grid checks run while
        // that window is up.
        app.modal.handlers.enqueue([](QWidget& window) {
            auto* grid = child<QTableView>(window, QStringLiteral("grid"));
            QVERIFY(grid);
            QCOMPARE(grid->model()->rowCount(), 50);
            QCOMPARE(window.geometry(), QRect(50, 50, 860, 552));
            QVERIFY(grid->model()->setData(grid->model()->index(0, 0), QStringLiteral("54321")));
            clickButton(window, QStringLiteral("addButton"));
            QCOMPARE(grid->model()->rowCount(), 51);
            for (int i = 0; i < 3; ++i)
                clickButton(window, QStringLiteral("removeButton"));
            QCOMPARE(grid->model()->rowCount(), 48);
        });
        app.navigator.open(WindowId::ExternalNumbers, app.context);
        QCOMPARE(app.modal.opened, QStringList{"externalNumbersWindow"});

        ExternalNumbersWindow again(app.context);
        // A fresh window pads the 48 stored rows back to 50 and still shows the edited first cell.
        QCOMPARE(again.model().rowCount(), 50);
        QCOMPARE(again.model().data(again.model().index(0, 0)).toString(), QStringLiteral("54321"));
        // None of these steps raised a prompt.
        QVERIFY(app.prompt.shown.isEmpty());
    }
};

QTEST_MAIN(TestExternalWindow)
#include "tst_externalwindow.moc"
