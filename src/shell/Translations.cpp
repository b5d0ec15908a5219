#include "shell/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Translations {

QString install()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Dates, numbers and the dialogs' own texts follow the program's language, not the session's.
    QLocale::setDefault(chinese);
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
