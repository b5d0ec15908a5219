#include "cli/Cli.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <dlfcn.h>

namespace {

// The windows module: beside the executable in the build tree, in its private folder under lib/ of an
// installation.
QByteArray windowsModule(const QString& programDir)
{
    const QString beside = programDir + QStringLiteral("/jcxh_windows.so");
    if (QFileInfo::exists(beside))
        return QFile::encodeName(beside);
    return QFile::encodeName(
        QDir::cleanPath(programDir + QStringLiteral("/" JCXH_MODULE_DIR_FROM_BIN "/jcxh_windows.so")));
}

int runWindows(const QString& programDir, int argc, char** argv)
{
    const QByteArray module = windowsModule(programDir);
    void* handle = dlopen(module.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "jcxh：不能载入程序窗口（%s）。\n", dlerror());
        return 1;
    }
    using Entry = int (*)(int, char**);
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, "jcxh_run_windows"));
    if (!entry) {
        std::fprintf(stderr, "jcxh：%s 中没有程序窗口。\n", module.constData());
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
