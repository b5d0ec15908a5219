#pragma once

// What the benchmarks share: a program run with its wall time and peak memory, a median, a corpus made by
// jcxh_make_corpus beside the benchmark.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace bench {

struct Run
{
    bool ok = false;
    double ms = 0;
    long peakKb = 0; // the process's own peak resident memory
};

// Runs program with arguments, its output to /dev/null; ok when it exits with one of the codes.
inline Run runTimed(const QString& program, const QStringList& arguments, QList<int> codes = {0})
{
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return run;
    timespec end{};
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    run.ms = double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && codes.contains(WEXITSTATUS(status));
    return run;
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// A corpus of the given size ("cards-per-region [categories]") in folder, made by the generator.
inline bool makeCorpus(const QString& folder, const QStringList& size)
{
    const QString generator = QCoreApplication::applicationDirPath() + QStringLiteral("/jcxh_make_corpus");
    return runTimed(generator, QStringList{folder} + size).ok;
}

} // namespace bench
