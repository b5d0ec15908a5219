#include "app/Navigator.h"
#include "support/Fakes.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// A window that answers with what it was asked, plus one.
struct AskRequest
{
    static constexpr WindowId kWindow = WindowId::Confirmation;
    using Answer = int;
    int value = 0;
};

// Another request for the same window: a caller of the wrong type must not reach it.
struct OtherRequest
{
    static constexpr WindowId kWindow = WindowId::Confirmation;
    using Answer = int;
};

} // namespace

class NavigatorTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aRequestReachesItsWindowAndTheAnswerComesBack()
    {
        TestApp app;
        QWidget parent;
        QWidget* seenParent = nullptr;
        app.navigator.registerWindow<AskRequest>([&](AppContext&, const AskRequest& request, QWidget* p) {
            seenParent = p;
            return request.value + 1;
        });
        QCOMPARE(app.navigator.open(AskRequest{41}, app.context, &parent), 42);
        QCOMPARE(seenParent, &parent);
        QVERIFY(app.navigator.canOpen(WindowId::Confirmation));
        QVERIFY(app.prompt.shown.isEmpty());
    }

    // A window opened without its registration, or in a way it was not registered for, is not opened
    // quietly: the failure is logged and shown, and a requested answer is the default one.
    void aWindowThatCannotOpenSaysSo_data()
    {
        QTest::addColumn<QString>("how");
        // clang-format off
        QTest::newRow("never registered, by id")      << "id";
        QTest::newRow("never registered, by request") << "request";
        QTest::newRow("needs a request, by id")       << "typed by id";
        QTest::newRow("another request type")         << "other request";
        QTest::newRow("plain window, by request")     << "plain by request";
        // clang-format on
    }
    void aWindowThatCannotOpenSaysSo()
    {
        QFETCH(QString, how);
        TestApp app;
        int runs = 0;
        if (how == QLatin1String("typed by id") || how == QLatin1String("other request"))
            app.navigator.registerWindow<AskRequest>([&](AppContext&, const AskRequest&, QWidget*) {
                ++runs;
                return 1;
            });
        if (how == QLatin1String("plain by request"))
            app.navigator.registerWindow(WindowId::Confirmation, [&](AppContext&, QWidget*) { ++runs; });

        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("window \\d+ is not registered")));
        int answer = -1;
        if (how == QLatin1String("id") || how == QLatin1String("typed by id"))
            app.navigator.open(WindowId::Confirmation, app.context);
        else if (how == QLatin1String("other request"))
            answer = app.navigator.open(OtherRequest{}, app.context);
        else
            answer = app.navigator.open(AskRequest{7}, app.context);

        QCOMPARE(runs, 0);
        QVERIFY(answer == -1 || answer == 0);
        QCOMPARE(app.prompt.shown.size(), 1);
        QVERIFY2(app.prompt.lastText().startsWith(QStringLiteral("窗口未能打开")),
                 qPrintable(app.prompt.lastText()));
    }
};

QTEST_MAIN(NavigatorTest)
#include "tst_navigator.moc"
