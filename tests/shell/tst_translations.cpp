/*
 * Checks that installing the program's translations turns Qt's standard dialogs, a few Qt
 * catalogue strings and the default locale Chinese even when the default locale starts out as US
 * English. The test builds a message box, a non-native save dialog and a non-native font dialog,
 * then compares their texts with fixed Chinese captions.
 */
#include "shell/Translations.h"
#include "support/WidgetProbe.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// Qt's own dialogs speak Chinese whatever the session's locale.
class TstTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Starting from US English means the Chinese results below can only come from
        // Translations::install, not from the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY2(!Translations::install().isEmpty(),
                 "Qt's Chinese catalogue is missing (qt6-translations-l10n)");
    }

    void standardDialogsAreChinese()
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("正文"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        // The & marking a mnemonic is stripped, so the caption compares equal whether or not the
        // catalogue gives the button a shortcut.
        QCOMPARE(box.button(QMessageBox::Ok)->text().remove('&'), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove('&'), QStringLiteral("取消"));

        QFileDialog files;
        // The widget-based dialog is needed here, because the labels below are found by object
        // name among its children, which a native dialog would not have.
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptSave);
        QCOMPARE(child<QLabel>(files, QStringLiteral("lookInLabel"))->text(), QStringLiteral("查找范围："));
        QCOMPARE(child<QLabel>(files, QStringLiteral("fileNameLabel"))->text(),
                 QStringLiteral("文件名称(&N)："));

        QFontDialog fonts;
        fonts.setOption(QFontDialog::DontUseNativeDialog);
        QCOMPARE(fonts.windowTitle(), QStringLiteral("选择字体"));
        // A text the catalogue lacks: the type of a folder in the file list.
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
                 QStringLiteral("文件夹"));
        QCOMPARE(QCoreApplication::translate("QFontDatabase", "Italic"), QStringLiteral("斜体"));
        // The default locale is Chinese again, so install must also replace the US English default
        // set in initTestCase.
        QCOMPARE(QLocale().language(), QLocale::Chinese);
    }
};

QTEST_MAIN(TstTranslations)
#include "tst_translations.moc"
