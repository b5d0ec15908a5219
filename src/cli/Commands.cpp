#include "cli/Cli.h"

namespace cli {

// One line per command; each command lives in a file of its own.
const QList<Command>& commands()
{
    // clang-format off
    static const QList<Command> list = {
        {"init", "init", "在文件夹中建立新的信息库（文件夹须为空或不存在）", &initCommand},
        {"add", "add --category 分类 --title 标题 --year 年份 --region 地区 [--copy] [--content 文字 | --content-file 文件]",
         "像录入窗口一样存入一张信息卡", &addCommand},
        {"import", "import 副本文件 [--entry 序号 ...]", "导入副本文件的全部条目或指定条目（序号从 1 数起）", &importCommand},
        {"check", "check [--repair]", "检查整个信息库；加 --repair 修复能修复的部分", &checkCommand},
        {"search", "search --category 分类 [--category 分类 ...] --keyword 关键词 [--keyword 关键词] [--year 年份] [--region 地区]",
         "像主窗口的“搜索查询”一样查找（一至五个分类）", &searchCommand},
    };
    // clang-format on
    return list;
}

} // namespace cli
