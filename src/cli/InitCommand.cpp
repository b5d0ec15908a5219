/*
 * Creates a new library in the program folder for the init command. It refuses when any word
 * follows the command or a library already exists there, and prints the folder on success.
 */
#include "cli/Cli.h"
#include "library/GbText.h"
#include "library/LibrarySetup.h"

namespace cli {

int initCommand(Context& context, const QStringList& args)
{
    if (!args.isEmpty()) {
        return usageError(context, "init");
    }
    // Checked first, so create is only reached for a folder that holds no library.
    if (LibrarySetup::isLibrary(context.programFolder())) {
        context.error(QStringLiteral("“%1”中已有信息库。").arg(context.programFolder()));
        return Refused;
    }
    const Outcome outcome = LibrarySetup::create(context.programFolder());
    if (!outcome.ok()) {
        context.error(outcome.message);
        return Refused;
    }
    context.print(gb::encode(QStringLiteral("信息库已建立：%1\n").arg(context.programFolder())));
    return Success;
}

} // namespace cli
