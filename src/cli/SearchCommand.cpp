/*
 * Runs the search command. Command-line options are turned into a SearchForm, and
 * checkSearchRequest checks it against the category catalog. SearchEngine then runs the checked
 * request, and each non-empty result page is printed under its tab caption. Entries the engine
 * skips are written to stderr, but the command still returns Success.
 */
#include "cli/Cli.h"
#include "library/CategoryCatalog.h"
#include "library/GbText.h"
#include "library/LibrarySetup.h"
#include "search/SearchEngine.h"

namespace cli {

int searchCommand(Context& context, const QStringList& args)
{
    Arguments arguments;
    QString error;
    const QStringList valueOptions = {"--category", "--keyword", "--year", "--region"};
    const bool parsed = arguments.parse(args, valueOptions, {}, &error);
    const qsizetype categories = arguments.values("--category").size();
    // Accepted shape: one to five categories, at most two keywords, one year and one region, and
    // no positional word. For example, three --category options give categories 3, which passes
    // and selects multi mode below.
    if (!parsed || !arguments.positional().isEmpty() || categories < 1 || categories > 5 ||
        arguments.values("--keyword").size() > 2 || arguments.values("--year").size() > 1 ||
        arguments.values("--region").size() > 1) {
        return usageError(context, "search", error);
    }
    if (!LibrarySetup::isLibrary(context.programFolder())) {
        context.error(QStringLiteral("“%1”中没有信息库。").arg(context.programFolder()));
        return Refused;
    }

    const CategoryCatalog catalog = CategoryCatalog::load(context.programFolder());
    SearchForm form;
    form.multi = categories > 1;
    for (const QString& category : arguments.values("--category")) {
        const QByteArray name = Context::libraryText(category);
        const std::optional<QByteArray> entry = catalog.entryForName(name);
        // Only single mode refuses a name the catalog lacks; multi mode keeps it.
        if (!form.multi && !entry) {
            context.error(gb::u8("没有名为“") + name + gb::u8("”的分类目录。"));
            return Refused;
        }
        // Single mode names the list entry; several categories go by name, as the panel's box lists
        // them, and a name not in the list counts as well.
        form.categories.append(form.multi ? (entry ? CategoryCatalog::displayName(*entry) : name) : *entry);
    }
    const QStringList keywords = arguments.values("--keyword");
    // keywords.value(1) gives an empty QString when only one --keyword was given, so keyword2 is
    // built from empty text.
    form.keyword1 = Context::libraryText(keywords.value(0));
    form.keyword2 = Context::libraryText(keywords.value(1));
    form.years = searchForm::items(Context::libraryText(arguments.value("--year")));
    form.regions = searchForm::items(Context::libraryText(arguments.value("--region")));

    const QString folder = context.programFolder();
    // The remembered years are passed as a lambda, so the library folder is read for them only if
    // checkSearchRequest calls it.
    const SearchCheck check =
        checkSearchRequest(form, catalog, [&folder] { return rememberedYears(folder); });
    if (!check.ok()) {
        context.error(check.outcome.message);
        return Refused;
    }
    ResultPages pages;
    SearchProgress progress;
    QStringList skipped;
    SearchEngine(InfoLibrary(folder)).run(check.request, pages, progress, &skipped);
    for (const QString& problem : std::as_const(skipped))
        context.error(problem);
    // Empty pages are left out. A page that does not end in a newline gets one, so the next
    // caption starts on a line of its own.
    for (int i = 0; i < ResultPages::kCount; ++i) {
        const QByteArray& page = pages.page(i);
        if (page.isEmpty())
            continue;
        context.print("==== " + ResultPages::tabCaption(i) + '\n');
        context.print(page);
        if (!page.endsWith('\n'))
            context.print("\n");
    }
    return Success;
}

} // namespace cli
