#include "cli/Cli.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <dlfcn.h>

namespace {

// The windows module sits beside the executable.
int runWindows(const QString& programDir, int argc, char** argv)
{
    const QByteArray module = (programDir + QStringLiteral("/jcxh_windows.so")).toLocal8Bit();
    void* handle = dlopen(module.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "jcxh: cannot load the program window: %s\n", dlerror());
        return 1;
    }
    using Entry = int (*)(int, char**);
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, "jcxh_run_windows"));
    if (!entry) {
        std::fprintf(stderr, "jcxh: %s has no program window\n", module.constData());
        return 1;
    }
    return entry(argc, argv); // the module stays loaded until the process ends
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QString programDir;
    {
        // Terminal commands need no display and no widget libraries.
        QCoreApplication app(argc, argv);
        const int code = cli::run(args);
        if (code >= 0)
            return code;
        programDir = QCoreApplication::applicationDirPath();
    }
    return runWindows(programDir, argc, argv);
}
