#include "cli/BatchMemory.h"
#include "cli/Cli.h"
#include "copies/CopyEntries.h"
#include "copies/CopyImporter.h"
#include "library/GbText.h"
#include "library/LibrarySetup.h"

#include <QFileInfo>

namespace cli {

namespace {

// A title on one line: a copy file from elsewhere may hold line breaks or any bytes in it.
QByteArray oneLine(const QByteArray& title)
{
    QByteArray line = gb::leftBytes(title, 60);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return line;
}

} // namespace

// Files the entries of a copy file exactly as the copy import window's "导入" does.
int importCommand(Context& context, const QStringList& args)
{
    Arguments arguments;
    QString error;
    if (!arguments.parse(args, {"--entry"}, {}, &error) || arguments.positional().size() != 1) {
        return usageError(context, "import", error);
    }
    QList<int> positions;
    for (const QString& word : arguments.values("--entry")) {
        bool ok = false;
        const int position = word.toInt(&ok);
        if (!ok || position < 1) {
            context.error(QStringLiteral("--entry 后面应是从 1 起的序号，而不是“%1”。").arg(word));
            return Usage;
        }
        positions.append(position);
    }
    const Outcome ready = LibrarySetup::ensure(context.programFolder());
    if (!ready.ok()) {
        context.error(ready.message);
        return Refused;
    }
    const QString path = arguments.positional().first();
    if (!QFileInfo(path).isFile()) {
        context.error(QStringLiteral("没有副本文件“%1”。").arg(path));
        return Refused;
    }
    // The copy file, its card records, their index pages and the outcomes: several times the file's size.
    growHeapForBatch(8 * QFileInfo(path).size());
    QString problem;
    const CopyEntries entries = CopyEntries::read(path, &problem);
    if (!problem.isEmpty()) {
        context.error(path + QStringLiteral("：") + problem);
        return Refused;
    }
    if (positions.isEmpty()) {
        for (int position = 1; position <= entries.count(); ++position)
            positions.append(position);
    }
    const CopyImporter importer(context.programFolder(),
                                LibrarySetup::installationNumber(context.programFolder()));
    bool skipped = false;
    // Printed a block of lines at a time: converting each of 100,000 lines on its own costs more than
    // the import's field checks.
    constexpr qsizetype kBlock = 64 * 1024;
    QByteArray block;
    const QByteArray notImported = gb::u8("未导入：");
    for (const ImportedEntry& outcome : importer.import(entries, positions)) {
        gb::appendPieces(block, {CopyEntries::number(outcome.position), " ", oneLine(outcome.title), " "});
        if (outcome.filed) {
            gb::appendPieces(block,
                             {outcome.categoryKey, " ", outcome.yearFolder, " ", outcome.cardNumber, "\n"});
        } else {
            skipped = true;
            gb::appendPieces(block, {notImported, outcome.reason, "\n"});
        }
        if (block.size() >= kBlock) {
            context.print(block);
            block.clear();
        }
    }
    context.print(block);
    return skipped ? Refused : Success;
}

} // namespace cli
