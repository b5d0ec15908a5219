#include "shell/Translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Translations {

namespace {

// Texts of Qt 6.4's file dialogs that its Chinese catalogue does not carry yet.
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
        };
        return texts.value(QByteArray(context) + '|' + source);
    }
};

} // namespace

void preferChineseFormats()
{
    qputenv("LC_ALL", "zh_CN.UTF-8");
}

QString install()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Dates, numbers and the dialogs' own texts follow the program's language, not the session's.
    QLocale::setDefault(chinese);
    QCoreApplication::installTranslator(new MissingTexts(QCoreApplication::instance()));
    // Owned by the application, so it lives as long as any dialog can ask it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return {};
    }
    QCoreApplication::installTranslator(translator);
    return translator->filePath();
}

} // namespace Translations
