#pragma once

#include <QString>

// Qt's own dialogs and buttons in Chinese, whatever the system's locale.
namespace Translations {

// Makes Chinese (China) the default locale and loads Qt's Chinese catalogue from the Qt translations
// folder; returns the catalogue's file, empty when none was found (the dialogs then stay in English).
QString install();

} // namespace Translations
