/*
 * Keeps the custom category table behind four operations: add, rename, remove and code assignment.
 * Each one opens the table afresh and returns a Change or Codes that carries an Outcome. Every
 * write first takes the library's writer lock. Add and rename share checkName for the rules on
 * names, and rename and remove find their record with recordOf by its list entry. New records
 * carry an empty field 1, which assignCodes fills in table order after packing away the records
 * that remove marked deleted. Refusals and failures are kept apart, so callers can show the first
 * as hints and the second as errors.
 */
#include "categories/CustomCategoryTable.h"

#include "library/CategoryCatalog.h"
#include "library/ConfinedFiles.h"
#include "library/FieldRules.h"
#include "library/GbText.h"
#include "library/LibraryLock.h"
#include "library/RecordStore.h"

#include <QDir>

namespace {

// Appended to a new name to form its list entry until it is coded, so the name "宠物" is stored and
// listed as "宠物.v".
const QByteArray kSuffix = ".v";

// Returns the id of the first record whose field 0 equals the entry with its spaces removed, or
// nothing when no record matches.
std::optional<qint64> recordOf(const RecordFile& table, const QByteArray& entry)
{
    const QByteArray wanted = gb::removeSpaces(entry);
    for (const RecordFile::Row& row : table.rows()) {
        if (row.value(0) == wanted)
            return row.id;
    }
    return std::nullopt;
}

const QString kStepOpen = QStringLiteral("打开自定义分类目录表");

// The first refusal becomes the outcome's message and the rest go to furtherRefusals, so
// messages() gives them back in order. An empty list gives a refusal with an empty message, which
// messages() leaves out.
CustomCategoryTable::Change refusedChange(const QStringList& refusals)
{
    CustomCategoryTable::Change change;
    change.outcome = Outcome::refused(refusals.value(0));
    change.furtherRefusals = refusals.mid(1);
    return change;
}

CustomCategoryTable::Change refusedChange(const QString& refusal)
{
    return refusedChange(QStringList{refusal});
}

CustomCategoryTable::Change failedChange(const QString& step, const QString& why)
{
    CustomCategoryTable::Change change;
    change.outcome = Outcome::failure(step, why);
    return change;
}

} // namespace

CustomCategoryTable::CustomCategoryTable(InfoLibrary library) : m_library(std::move(library)) {}

QString CustomCategoryTable::limitMessage()
{
    return QStringLiteral(
        "为提高信息库工作效率和有序工作环境，本程序设定自定义分类目录最多只允许添加70个，现已添满，"
        "不可再加，如确需增加，可使用菜单中的备用分类目录b01-b05。");
}

QString CustomCategoryTable::lengthMessage()
{
    return QStringLiteral("名称必须是4个字符或2个中文字。");
}

QString CustomCategoryTable::builtInMessage()
{
    return QStringLiteral("本目录在系统中已有，请重新命名。");
}

QString CustomCategoryTable::addedBeforeMessage()
{
    return QStringLiteral("本目录已添加过，请重新命名。");
}

QStringList CustomCategoryTable::Change::messages() const
{
    // The outcome's message goes first and the further refusals follow; an empty outcome message
    // is skipped, so a silent refusal yields no box at all.
    QStringList all = furtherRefusals;
    if (!outcome.message.isEmpty())
        all.prepend(outcome.message);
    return all;
}

qint64 CustomCategoryTable::count() const
{
    RecordFile table;
    // A table that cannot be opened counts as empty here, and storedNames then returns an empty
    // list.
    return table.open(m_library.customTablePath()) ? table.count() : 0;
}

QList<QByteArray> CustomCategoryTable::storedNames() const
{
    QList<QByteArray> names;
    RecordFile table;
    if (table.open(m_library.customTablePath())) {
        for (const RecordFile::Row& row : table.rows())
            names.append(row.value(0));
    }
    return names;
}

// A name that breaks a field rule gets only that rule's message. Otherwise the built-in check and
// the added-before check can both fail, and both messages are returned, built-in first.
QStringList CustomCategoryTable::checkName(const QByteArray& name, const QByteArray& exceptEntry) const
{
    QStringList messages;
    // The name becomes the category field of every card, copy and index entry.
    if (const auto problem = fieldrules::problem(fieldrules::Field::CategoryName, name))
        return {gb::decode(*problem)};
    if (CategoryCatalog::isBuiltInKey(name))
        messages.append(builtInMessage());
    // exceptEntry is the entry being renamed. It is skipped so that its own name can be entered
    // again without counting as added before.
    const QByteArray except = gb::removeSpaces(exceptEntry);
    for (const QByteArray& stored : storedNames()) {
        if (!except.isEmpty() && stored == except)
            continue;
        // Only the first 4 bytes of a stored field are compared, so the stored "宠物.v", or that
        // entry after its code is appended, still matches the name "宠物".
        if (gb::removeSpaces(gb::leftBytes(stored, 4)) == name) {
            messages.append(addedBeforeMessage());
            break;
        }
    }
    return messages;
}

CustomCategoryTable::Change CustomCategoryTable::add(const QByteArray& nameText)
{
    Change change;
    // The table is one of the library's files: one writer at a time, and the count checked under the lock.
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld())
        return refusedChange(gb::decode(lock.message()));
    RecordFile table;
    if (!table.open(m_library.customTablePath()))
        return failedChange(kStepOpen, QStringLiteral("自定义分类目录表无法打开，未能添加。"));
    // The limit is checked before the name, so a full table refuses whatever was typed, with
    // limitMessage.
    if (table.count() >= kLimit)
        return refusedChange(limitMessage());
    // Spaces are dropped before the length check, so "ab cd" is measured as the 4 bytes "abcd".
    const QByteArray name = gb::removeSpaces(nameText);
    if (name.size() != fieldrules::kCategoryNameBytes)
        return refusedChange(lengthMessage());
    if (const QStringList refusals = checkName(name, {}); !refusals.isEmpty())
        return refusedChange(refusals);
    change.entry = name + kSuffix;
    // Field 1, the code, is left empty; assignCodes treats every record with an empty field 1 as
    // new. A result of 0 from append is taken as failure.
    if (table.append({change.entry, QByteArray()}) == 0)
        return failedChange(QStringLiteral("添加自定义分类目录"),
                            QStringLiteral("自定义分类目录未能添加：") + table.lastError());
    return change;
}

CustomCategoryTable::Change CustomCategoryTable::rename(const QByteArray& selectedEntry,
                                                        const QByteArray& nameText)
{
    // The checks that need no table come before the lock, so a missing selection or name is
    // refused without waiting on another writer.
    if (selectedEntry.isEmpty())
        return refusedChange(QStringLiteral("项目还没有选中。"));
    if (nameText.isEmpty())
        return refusedChange(QStringLiteral("更名必须在右上方空格内先填妥要更改的名称。"));
    const QByteArray name = gb::removeSpaces(nameText);
    if (name.size() != fieldrules::kCategoryNameBytes)
        return refusedChange(lengthMessage());
    if (const QStringList refusals = checkName(name, selectedEntry); !refusals.isEmpty())
        return refusedChange(refusals);
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld())
        return refusedChange(gb::decode(lock.message()));
    RecordFile table;
    if (!table.open(m_library.customTablePath()))
        return failedChange(kStepOpen,
                            QStringLiteral("自定义分类目录表无法打开，未能更名：") + table.lastError());
    const std::optional<qint64> id = recordOf(table, selectedEntry);
    // Built from an empty list, this refusal has no message for messages() to return.
    if (!id)
        return refusedChange(QStringList());
    Change change;
    change.entry = name + kSuffix;
    // Only field 0 changes. The record still has no code, so assignCodes codes it under its new
    // name.
    if (!table.update(*id, 0, change.entry))
        return failedChange(QStringLiteral("更改自定义分类目录的名称"),
                            QStringLiteral("自定义分类目录未能更名：") + table.lastError());
    return change;
}

CustomCategoryTable::Change CustomCategoryTable::remove(const QByteArray& selectedEntry)
{
    if (selectedEntry.isEmpty())
        return refusedChange(QStringLiteral("项目还没有选中。"));
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld())
        return refusedChange(gb::decode(lock.message()));
    RecordFile table;
    if (!table.open(m_library.customTablePath()))
        return failedChange(kStepOpen,
                            QStringLiteral("自定义分类目录表无法打开，未能删除：") + table.lastError());
    const std::optional<qint64> id = recordOf(table, selectedEntry);
    // A record that is not found counts as removed. The entry is still returned, so the window
    // drops it from its list.
    if (id && !table.markDeleted(*id))
        return failedChange(QStringLiteral("删除自定义分类目录"),
                            QStringLiteral("自定义分类目录未能删除：") + table.lastError());
    Change change;
    change.entry = gb::removeSpaces(selectedEntry);
    return change;
}

CustomCategoryTable::Codes CustomCategoryTable::assignCodes()
{
    Codes codes;
    // One lock covers packing, coding, commit and folder making, and it is held until the function
    // returns.
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld()) {
        codes.outcome = Outcome::refused(gb::decode(lock.message()));
        return codes;
    }
    const QString step = QStringLiteral("给新的自定义分类目录编码");
    // Every failure returns an empty given list, so no caller is told of a code that did not
    // stand.
    const auto failed = [&step](const QString& cause) {
        return Codes{Outcome::failure(step, QStringLiteral("新的自定义分类目录未能编码：") + cause), {}};
    };
    RecordFile table;
    if (!table.open(m_library.customTablePath()))
        return failed(table.lastError());
    RecordTransaction transaction(table);
    // Codes follow table order: a table that cannot be packed or read whole would be given wrong ones.
    if (!table.pack())
        return failed(table.lastError());
    const QList<RecordFile::Row> rows = table.rows();
    if (table.readFailed())
        return failed(table.lastError());
    QByteArray lastCode;
    QList<qint64> used;
    // Collects every number already in use, read from the last two characters of each code (e.g.
    // "vv07" gives 7). It also keeps the table's last code, which seeds the numbering when the
    // first records have no code.
    for (const RecordFile::Row& row : rows) {
        const QByteArray code = gb::removeSpaces(row.value(1));
        if (!code.isEmpty()) {
            lastCode = code;
            used.append(gb::numericValue(code.right(2)));
        }
    }
    // Numbering follows the nearest coded record above. For example, rows coded vv05 and vv06
    // followed by two new rows give vv07 and vv08, and each number is added to used as it is
    // taken.
    for (const RecordFile::Row& row : rows) {
        const QByteArray stored = gb::removeSpaces(row.value(1));
        if (!stored.isEmpty()) {
            lastCode = stored;
            continue;
        }
        qint64 number = gb::numericValue(lastCode.right(2)) + 1;
        // A key has 4 bytes: past vv99, take the lowest number still free.
        if (number > 99) {
            // For example, after vv99, with used holding 1, 2 and 4, the next code is vv03.
            number = 1;
            while (used.contains(number))
                ++number;
        }
        used.append(number);
        const QByteArray code = "vv" + gb::zeroPadded(number, 2);
        // A code that did not reach the table is not given: the whole assignment is rolled back.
        if (!table.update(row.id, 1, code) || !table.update(row.id, 0, gb::removeSpaces(row.value(0)) + code))
            return failed(table.lastError());
        lastCode = code;
        codes.given.append(code);
    }
    if (!transaction.commit())
        return failed(table.lastError());
    // The codes stand; a folder not made now is made by the category's first save, but is said.
    for (const QByteArray& code : codes.given) {
        const confined::Opened folder =
            confined::openFolder(m_library.files(), m_library.categoryFolder(code), true);
        if (!folder.ok()) {
            codes.outcome = Outcome::failure(
                QStringLiteral("建立分类目录的文件夹"),
                QStringLiteral("新的自定义分类目录已编码，但其文件夹未能建立：") + folder.problem);
            break;
        }
    }
    return codes;
}
