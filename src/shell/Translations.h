#pragma once

#include <QString>

// Qt's own dialogs and buttons in Chinese, whatever the system's locale.
namespace Translations {

// Dates and sizes in the file dialogs follow the system locale, which Qt reads once from the
// environment: call before the application object exists.
void preferChineseFormats();

// Makes Chinese (China) the default locale and loads Qt's Chinese catalogue from the Qt translations
// folder, with the few texts that catalogue lacks; returns the catalogue's file, empty when none was
// found (Qt's dialogs then stay in English).
QString install();

} // namespace Translations
