/*
 * Covers the Qt-backed platform pieces. QtPrompt turns pipe-separated filter strings into Qt's
 * "description (patterns)" form, and the test checks what a non-native QFileDialog then shows.
 * QtModalRunner must return when the window closes or is destroyed. QtClipboard must treat
 * password-manager items as no text and read text offered under several text/plain formats.
 * QTEST_MAIN supplies the QApplication that widgets and the clipboard need.
 */
#include "capture/CaptureBoardWindow.h"
#include "platform/QtClipboard.h"
#include "platform/QtModalRunner.h"
#include "platform/QtPrompt.h"
#include "support/WidgetProbe.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QMimeData>
#include <QTimer>
#include <QWidget>
#include <QtTest>

class TstQtPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filterConversion_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("pair")      << QStringLiteral("文本文档（*.txt)|*.txt") << QStringLiteral("文本文档（*.txt) (*.txt)");
        // Semicolons between patterns become spaces, and pairs are joined with ";;".
        QTest::newRow("two pairs") << QStringLiteral("文本|*.txt;*.text|全部|*.*") << QStringLiteral("文本 (*.txt *.text);;全部 (*.*)");
        // Input already in Qt's form passes through unchanged.
        QTest::newRow("qt form")   << QStringLiteral("文本文档 (*.txt)") << QStringLiteral("文本文档 (*.txt)");
        // clang-format on
    }
    void filterConversion()
    {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(QtPrompt::qtFilter(filter), expected);
    }

    // What the user reads in the file dialog's type box: each pattern once.
    void fileDialogShowsEachPatternOnce_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        // clang-format off
        QTest::newRow("description names its pattern")       << QStringLiteral("文本文档（*.txt)|*.txt") << QStringList{QStringLiteral("文本文档（*.txt)")};
        QTest::newRow("qt form naming its pattern")          << QStringLiteral("文本文档（*.txt) (*.txt)") << QStringList{QStringLiteral("文本文档（*.txt)")};
        QTest::newRow("the board's 读入")                    << CaptureBoardWindow::openFilter() << QStringList{QStringLiteral("所有文件（*.*)"), QStringLiteral("word(*.doc)"), QStringLiteral("文本文档（*.txt)"), QStringLiteral("rtf文件（*.rtf)"), QStringLiteral("Windows Write(*.wri)")};
        QTest::newRow("plain description keeps its pattern") << QStringLiteral("文本|*.txt;*.text|全部|*.*") << QStringList{QStringLiteral("文本 (*.txt *.text)"), QStringLiteral("全部 (*.*)")};
        // clang-format on
    }
    void fileDialogShowsEachPatternOnce()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        QFileDialog dialog;
        // The non-native dialog is needed so its type combo exists as a widget that can be found
        // by its object name.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QtPrompt::setFilter(dialog, filter);
        const auto* types = child<QComboBox>(dialog, QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(itemTexts(types), shown);
    }

    void modalRunReturnsWhenTheWindowCloses()
    {
        QtModalRunner runner;
        QWidget window;
        // The timer fires inside run's event loop: it checks the window is shown
        // application-modal, then closes it; if run did not return on close, the test would hang.
        QTimer::singleShot(50, &window, [&window] {
            QVERIFY(window.isVisible());
            QCOMPARE(window.windowModality(), Qt::ApplicationModal);
            window.close();
        });
        runner.run(window);
        QVERIFY(!window.isVisible());
    }

    void modalRunReturnsWhenTheWindowIsDestroyed()
    {
        QtModalRunner runner;
        auto* window = new QWidget;
        QPointer<QWidget> guard(window);
        // deleteLater deletes the window from within run's loop, and run must return instead of
        // waiting on a window that is gone.
        QTimer::singleShot(50, window, [window] { window->deleteLater(); });
        runner.run(*window);
        // QTRY_VERIFY waits for the deferred deletion to be processed.
        QTRY_VERIFY(guard.isNull());
    }

    void secretClipboardItemsCountAsNoText()
    {
        QtClipboard clipboard;
        clipboard.setText(QStringLiteral("公开"));
        QVERIFY(clipboard.hasText());
        QCOMPARE(clipboard.text(), QStringLiteral("公开"));

        auto* data = new QMimeData;
        data->setText(QStringLiteral("口令"));
        // A password-manager hint format next to the text makes the whole item count as no text.
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        QGuiApplication::clipboard()->setMimeData(data);
        QVERIFY(!clipboard.hasText());
        QVERIFY(clipboard.text().isEmpty());

        clipboard.setText(QStringLiteral("x"));
        // Clearing after a set leaves no text.
        clipboard.clear();
        QVERIFY(!clipboard.hasText());
    }

    void everyPlainTextOfferIsText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        // clang-format off
        QTest::newRow("utf-8 variant")  << "text/plain;charset=utf-8" << QByteArray("北京 新闻");
        QTest::newRow("spaced charset") << "text/plain; charset=UTF-8" << QByteArray("北京 新闻");
        QTest::newRow("gb18030")        << "text/plain;charset=GB18030" << QByteArray("\xb1\xb1\xbe\xa9 \xd0\xc2\xce\xc5");
        // clang-format on
    }

    void everyPlainTextOfferIsText()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QtClipboard clipboard;
        auto* data = new QMimeData;
        data->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
        QVERIFY(clipboard.hasText());
        QCOMPARE(clipboard.text(), QStringLiteral("北京 新闻"));
        // Cleared so the next row starts from an empty clipboard.
        clipboard.clear();
    }
};

QTEST_MAIN(TstQtPlatform)
#include "tst_qtplatform.moc"
