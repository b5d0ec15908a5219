#include "cli/Cli.h"
#include "shell/GuiMain.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    {
        // Terminal commands need no display.
        QCoreApplication app(argc, argv);
        const int code = cli::run(args);
        if (code >= 0)
            return code;
    }
    return runGui(argc, argv);
}
