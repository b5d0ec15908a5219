#include "cli/Cli.h"

namespace cli {

// One line per command; each command lives in a file of its own.
const QList<Command>& commands()
{
    static const QList<Command> list = {
        {"init", "init", &initCommand},
        {"add",
         "add --category ENTRY --title TEXT --year TEXT --region TEXT [--copy] "
         "[--content TEXT | --content-file FILE]",
         &addCommand},
        {"import", "import FILE [--entry N ...]", &importCommand},
        {"check", "check [--repair]", &checkCommand},
        {"search", "search --category NAME... --keyword TEXT [--keyword TEXT] [--year TEXT] [--region TEXT]",
         &searchCommand},
    };
    return list;
}

} // namespace cli
