#include "categories/CustomCategoryTable.h"

#include "library/CategoryCatalog.h"
#include "library/ConfinedFiles.h"
#include "library/FieldRules.h"
#include "library/GbText.h"
#include "library/LibraryLock.h"
#include "library/RecordStore.h"

#include <QDir>

namespace {

const QByteArray kSuffix = ".v";

std::optional<qint64> recordOf(const RecordFile& table, const QByteArray& entry)
{
    const QByteArray wanted = gb::removeSpaces(entry);
    for (const RecordFile::Row& row : table.rows()) {
        if (row.value(0) == wanted)
            return row.id;
    }
    return std::nullopt;
}

} // namespace

CustomCategoryTable::CustomCategoryTable(InfoLibrary library) : m_library(std::move(library)) {}

QByteArray CustomCategoryTable::limitMessage()
{
    return gb::u8("为提高信息库工作效率和有序工作环境，本程序设定自定义分类目录最多只允许添加70个，现已添满，"
                  "不可再加，如确需增加，可使用菜单中的备用分类目录b01-b05。");
}

QByteArray CustomCategoryTable::lengthMessage()
{
    return gb::u8("名称必须是4个字符或2个中文字。");
}

QByteArray CustomCategoryTable::builtInMessage()
{
    return gb::u8("本目录在系统中已有，请重新命名。");
}

QByteArray CustomCategoryTable::addedBeforeMessage()
{
    return gb::u8("本目录已添加过，请重新命名。");
}

qint64 CustomCategoryTable::count() const
{
    RecordFile table;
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

QList<QByteArray> CustomCategoryTable::checkName(const QByteArray& name, const QByteArray& exceptEntry) const
{
    QList<QByteArray> messages;
    // The name becomes the category field of every card, copy and index entry.
    if (const auto problem = fieldrules::problem(fieldrules::Field::CategoryName, name))
        return {*problem};
    if (CategoryCatalog::isBuiltInKey(name))
        messages.append(builtInMessage());
    const QByteArray except = gb::removeSpaces(exceptEntry);
    for (const QByteArray& stored : storedNames()) {
        if (!except.isEmpty() && stored == except)
            continue;
        if (gb::removeSpaces(gb::leftBytes(stored, 4)) == name) {
            messages.append(addedBeforeMessage());
            break;
        }
    }
    return messages;
}

CustomCategoryTable::Outcome CustomCategoryTable::add(const QByteArray& nameText)
{
    Outcome outcome;
    // The table is one of the library's files: one writer at a time, and the count checked under the lock.
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld()) {
        outcome.messages.append(lock.message());
        return outcome;
    }
    RecordFile table;
    if (!table.open(m_library.customTablePath())) {
        outcome.messages.append(gb::u8("自定义分类目录表无法打开，未能添加。"));
        return outcome;
    }
    if (table.count() >= kLimit) {
        outcome.messages.append(limitMessage());
        return outcome;
    }
    const QByteArray name = gb::removeSpaces(nameText);
    if (name.size() != fieldrules::kCategoryNameBytes) {
        outcome.messages.append(lengthMessage());
        return outcome;
    }
    outcome.messages = checkName(name, {});
    if (!outcome.messages.isEmpty())
        return outcome;
    outcome.entry = name + kSuffix;
    if (table.append({outcome.entry, QByteArray()}) == 0) {
        outcome.messages.append(gb::u8("自定义分类目录未能添加：") + gb::encode(table.lastError()));
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

CustomCategoryTable::Outcome CustomCategoryTable::rename(const QByteArray& selectedEntry,
                                                         const QByteArray& nameText)
{
    Outcome outcome;
    if (selectedEntry.isEmpty()) {
        outcome.messages.append(gb::u8("项目还没有选中。"));
        return outcome;
    }
    if (nameText.isEmpty()) {
        outcome.messages.append(gb::u8("更名必须在右上方空格内先填妥要更改的名称。"));
        return outcome;
    }
    const QByteArray name = gb::removeSpaces(nameText);
    if (name.size() != fieldrules::kCategoryNameBytes) {
        outcome.messages.append(lengthMessage());
        return outcome;
    }
    outcome.messages = checkName(name, selectedEntry);
    if (!outcome.messages.isEmpty())
        return outcome;
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld()) {
        outcome.messages.append(lock.message());
        return outcome;
    }
    RecordFile table;
    if (!table.open(m_library.customTablePath()))
        return outcome;
    const std::optional<qint64> id = recordOf(table, selectedEntry);
    if (!id)
        return outcome;
    outcome.entry = name + kSuffix;
    outcome.ok = table.update(*id, 0, outcome.entry);
    return outcome;
}

CustomCategoryTable::Outcome CustomCategoryTable::remove(const QByteArray& selectedEntry)
{
    Outcome outcome;
    if (selectedEntry.isEmpty()) {
        outcome.messages.append(gb::u8("项目还没有选中。"));
        return outcome;
    }
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld()) {
        outcome.messages.append(lock.message());
        return outcome;
    }
    RecordFile table;
    if (!table.open(m_library.customTablePath()))
        return outcome;
    const std::optional<qint64> id = recordOf(table, selectedEntry);
    if (id)
        outcome.ok = table.markDeleted(*id);
    outcome.entry = gb::removeSpaces(selectedEntry);
    return outcome;
}

QList<QByteArray> CustomCategoryTable::assignCodes(QByteArray* problem)
{
    QList<QByteArray> given;
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld()) {
        if (problem)
            *problem = lock.message();
        return given;
    }
    RecordFile table;
    if (!table.open(m_library.customTablePath()))
        return given;
    RecordTransaction transaction(table);
    table.pack();
    QByteArray lastCode;
    QList<qint64> used;
    for (const RecordFile::Row& row : table.rows()) {
        const QByteArray code = gb::removeSpaces(row.value(1));
        if (!code.isEmpty()) {
            lastCode = code;
            used.append(gb::numericValue(code.right(2)));
        }
    }
    for (const RecordFile::Row& row : table.rows()) {
        const QByteArray stored = gb::removeSpaces(row.value(1));
        if (!stored.isEmpty()) {
            lastCode = stored;
            continue;
        }
        qint64 number = gb::numericValue(lastCode.right(2)) + 1;
        // A key has 4 bytes: past vv99, take the lowest number still free.
        if (number > 99) {
            number = 1;
            while (used.contains(number))
                ++number;
        }
        used.append(number);
        const QByteArray code = "vv" + gb::zeroPadded(number, 2);
        // A code that did not reach the table is not given: the whole assignment is rolled back.
        if (!table.update(row.id, 1, code) || !table.update(row.id, 0, gb::removeSpaces(row.value(0)) + code))
            return {};
        lastCode = code;
        given.append(code);
    }
    if (!transaction.commit())
        return {};
    for (const QByteArray& code : given)
        confined::openFolder(m_library.files(), m_library.categoryFolder(code), true);
    return given;
}
