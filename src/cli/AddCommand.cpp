/*
 * Saves one card from the terminal. It parses the options, makes sure the library is set up, takes
 * the content from an option or a file, finds the category by name, and hands a CardForm to
 * CardSaver with today's date. The save report is printed on success. Refusals go to standard
 * error and return Refused, and bad options return Usage.
 */
#include "cli/Cli.h"
#include "entry/CardSaver.h"
#include "library/CategoryCatalog.h"
#include "library/GbText.h"
#include "library/LibrarySetup.h"
#include "library/OutsideFile.h"

#include <QDate>
#include <QFile>

namespace cli {

int addCommand(Context& context, const QStringList& args)
{
    Arguments arguments;
    QString error;
    const QStringList valueOptions = {"--category", "--title",   "--year",
                                      "--region",   "--content", "--content-file"};
    // The command takes no positional words, requires --category, and accepts the content from
    // only one of its two sources.
    if (!arguments.parse(args, valueOptions, {"--copy"}, &error) || !arguments.positional().isEmpty() ||
        !arguments.has("--category") || (arguments.has("--content") && arguments.has("--content-file"))) {
        return usageError(context, "add", error);
    }
    const Outcome ready = LibrarySetup::ensure(context.programFolder());
    if (!ready.ok()) {
        context.error(ready.message);
        return Refused;
    }
    QString content = arguments.value("--content");
    if (arguments.has("--content-file")) {
        // A card holds a few kilobytes; the bound keeps a FIFO or /dev/zero from hanging the command.
        constexpr qint64 kLargestContentFile = 16 * 1024 * 1024;
        const outsidefile::Read file =
            outsidefile::read(arguments.value("--content-file"), kLargestContentFile);
        if (!file.ok()) {
            context.error(arguments.value("--content-file") + QStringLiteral("：") + file.problem);
            return Refused;
        }
        // The file is read as UTF-8 and then, like every other text option, converted to library
        // text before it is stored.
        content = QString::fromUtf8(file.bytes);
    }

    const CategoryCatalog catalog = CategoryCatalog::load(context.programFolder());
    const QByteArray name = Context::libraryText(arguments.value("--category"));
    // The name is matched against the catalogue in its library encoding, so an unknown name is
    // refused before anything is written.
    const std::optional<QByteArray> entry = catalog.entryForName(name);
    if (!entry) {
        context.error(gb::u8("没有名为“") + name + gb::u8("”的分类目录。"));
        return Refused;
    }
    CardForm form;
    form.entry = *entry;
    form.title = Context::libraryText(arguments.value("--title"));
    form.year = Context::libraryText(arguments.value("--year"));
    form.region = Context::libraryText(arguments.value("--region"));
    form.content = Context::libraryText(content);
    form.saveCopy = arguments.has("--copy");

    const CardSaver saver(context.programFolder(), LibrarySetup::installationNumber(context.programFolder()),
                          catalog);
    const SaveOutcome outcome = saver.save(form, QDate::currentDate(), {});
    if (!outcome.ok()) {
        // CategoryGone gets its own message; any other failure passes on the saver's outcome
        // message.
        context.error(outcome.check == SaveOutcome::Check::CategoryGone
                          ? gb::u8("该自定义分类已不存在。")
                          : gb::encode(outcome.outcome.message));
        return Refused;
    }
    context.printLine(outcome.report);
    return Success;
}

} // namespace cli
