#include "cli/Cli.h"
#include "library/GbText.h"
#include "library/LibraryCheck.h"

#include <malloc.h>

namespace cli {

// Reads the whole library and reports what is wrong, per kind; with --repair fixes what it can.
int checkCommand(Context& context, const QStringList& args)
{
    Arguments arguments;
    QString error;
    if (!arguments.parse(args, {}, {"--repair"}, &error) || !arguments.positional().isEmpty()) {
        return usageError(context, "check", error);
    }
    const InfoLibrary library(context.programFolder());
    if (confined::kindOf(library.files(), library.cardRoot()) != confined::Kind::Folder) {
        context.error(QStringLiteral("“%1”中没有信息库。").arg(library.programFolder()));
        return Refused;
    }
    const bool repair = arguments.has("--repair");
    // The check takes and frees a folder's worth of memory per card folder; handing it back to the system
    // each time (and faulting it in again) cost more than reading the folder.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    const LibraryCheck::Report report = LibraryCheck::run(library, repair);
    if (!report.lockMessage.isEmpty()) {
        context.error(report.lockMessage);
        return Refused;
    }
    auto line = [&context](const QString& text) { context.printLine(gb::encode(text)); };
    line(QStringLiteral("信息库：%1").arg(library.programFolder()));
    if (!report.unlockedNote.isEmpty())
        line(QStringLiteral("未加写入锁，只读检查（%1）").arg(report.unlockedNote));
    line(QStringLiteral("卡片文件 %1 个，卡片 %2 张；索引数据库 %3 个，索引 %4 条。")
             .arg(report.cardFiles)
             .arg(report.cards)
             .arg(report.databases)
             .arg(report.entries));
    for (int k = 0; k < LibraryCheck::kKinds; ++k) {
        const auto kind = static_cast<LibraryCheck::Kind>(k);
        const int found = report.count(kind);
        const int left = report.count(kind, true);
        line(repair ? QStringLiteral("%1：%2（已修复 %3）")
                          .arg(LibraryCheck::kindName(kind))
                          .arg(found)
                          .arg(found - left)
                    : QStringLiteral("%1：%2").arg(LibraryCheck::kindName(kind)).arg(found));
        for (const LibraryCheck::Problem& problem : report.problems) {
            if (problem.kind == kind)
                line(QStringLiteral("  %1：%2").arg(problem.where, problem.detail));
        }
    }
    const int left = report.remaining();
    line(left == 0
             ? (report.problems.isEmpty() ? QStringLiteral("信息库完好。") : QStringLiteral("已全部修复。"))
             : QStringLiteral("尚有 %1 个问题未能修复%2。")
                   .arg(left)
                   .arg(repair ? QString() : QStringLiteral("，可用“jcxh check --repair”修复能修复的部分")));
    return left == 0 ? Success : Refused;
}

} // namespace cli
