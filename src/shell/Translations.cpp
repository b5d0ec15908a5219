#include "shell/Translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Translations {

namespace {

// Texts of Qt 6.4's dialogs that its Chinese catalogue lacks, or gives with the English beside them
// ("标准 (Normal)"); asked before the catalogue.
class MissingTexts final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        static const QHash<QByteArray, QString> texts{
            {"QAbstractFileIconProvider|Folder", QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider|Drive", QStringLiteral("驱动器")},
            {"QAbstractFileIconProvider|Shortcut", QStringLiteral("快捷方式")},
            {"QAbstractFileIconProvider|Alias", QStringLiteral("替身")},
            {"QAbstractFileIconProvider|Unknown", QStringLiteral("未知")},
            {"QFontDatabase|Normal", QStringLiteral("标准")},
            {"QFontDatabase|Italic", QStringLiteral("斜体")},
            {"QFontDatabase|Oblique", QStringLiteral("伪斜体")},
            {"QFontDatabase|Bold", QStringLiteral("粗体")},
        };
        return texts.value(QByteArray(context) + '|' + source);
    }
};

} // namespace

void preferChineseFormats()
{
    // Qt reads the system locale from the environment once and keeps it; the environment goes back as
    // it was, so programs started from here keep the user's own locale.
    const bool wasSet = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray was = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    const QString chinese = QLocale::system().name();
    Q_UNUSED(chinese);
    if (wasSet)
        qputenv("LC_ALL", was);
    else
        qunsetenv("LC_ALL");
}

QString install()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Dates, numbers and the dialogs' own texts follow the program's language, not the session's.
    QLocale::setDefault(chinese);
    // Owned by the application, so they live as long as any dialog can ask them.
    auto* catalogue = new QTranslator(QCoreApplication::instance());
    QString file;
    if (catalogue->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(catalogue);
        file = catalogue->filePath();
    } else {
        delete catalogue;
    }
    QCoreApplication::installTranslator(new MissingTexts(QCoreApplication::instance()));
    return file;
}

} // namespace Translations
