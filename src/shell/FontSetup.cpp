/*
 * Registers Qt font substitutions so the three requested Windows font names fall back to Noto CJK
 * fonts: serif first for 宋体, sans first for the others.
 */
#include "shell/FontSetup.h"

#include <QFont>
#include <QStringList>

namespace FontSetup {

void install()
{
    const QString sans = QStringLiteral("Noto Sans CJK SC");
    const QString serif = QStringLiteral("Noto Serif CJK SC");
    QFont::insertSubstitutions(QStringLiteral("宋体"), {serif, sans});
    QFont::insertSubstitutions(QStringLiteral("黑体"), {sans, serif});
    QFont::insertSubstitutions(QStringLiteral("华文彩云"), {sans, serif});
}

} // namespace FontSetup
