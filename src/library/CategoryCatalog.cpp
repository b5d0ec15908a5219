/*
 * Holds the category list: fixed built-in entries and four fixed menu groups, each built once into
 * GB18030 bytes, plus custom categories read from the library's custom table. An entry is a
 * display name followed by a dot and a letter, and a final 'v' marks a custom entry. load takes a
 * stamp of the table before it reads the rows, so a caller that compares stamps later still sees a
 * write made during the read. resolve and entryForName then map list entries to the key and name
 * that filing uses, with built-in entries checked first.
 */
#include "library/CategoryCatalog.h"

#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "library/RecordStore.h"

#include <time.h>

namespace {

// One entry a line, in menu order.
// clang-format off
static const char* const kBuiltIn[] = {
    "政治.z",
    "新闻.x",
    "法律.f",
    "哲学.z",
    "历史.l",
    "文学.w",
    "外交.w",
    "金融.j",
    "经济.j",
    "人才.r",
    "科技.k",
    "天文.t",
    "数理.s",
    "地理.d",
    "生物.s",
    "IT业.a",
    "军事.j",
    "航天.h",
    "社会.s",
    "教育.j",
    "卫生.w",
    "安全.a",
    "环保.h",
    "语言.y",
    "文字.w",
    "体育.t",
    "生活.s",
    "购物.g",
    "传记.c",
    "党建.d",
    "政策.z",
    "宣传.x",
    "文化.w",
    "统战.t",
    "企业.q",
    "产品.c",
    "招商.z",
    "工业.g",
    "三产.s",
    "农业.n",
    "交运.j",
    "房产.f",
    "服务.f",
    "计生.j",
    "规划.g",
    "统计.t",
    "实事.s",
    "社情.s",
    "热点.r",
    "名人.m",
    "明星.m",
    "活动.h",
    "语录.y",
    "宗教.z",
    "唐诗.t",
    "宋词.s",
    "成语.c",
    "俗语.s",
    "典故.d",
    "名言.m",
    "名著.m",
    "音乐.y",
    "电影.d",
    "电视.d",
    "歌曲.g",
    "网址.w",
    "电话.d",
    "伊妹.y",
    "备01.b",
    "备02.b",
    "备03.b",
    "备04.b",
    "备05.b",
    "戏剧.x",
    "股票.g",
};
static const char* const kMenu1[] = {
    "IT业.a",
    "安全.a",
    "",
    "备01.b",
    "备02.b",
    "备03.b",
    "备04.b",
    "备05.b",
    "",
    "产品.c",
    "成语.c",
    "传记.c",
    "",
    "党建.d",
    "地理.d",
    "典故.d",
    "电话.d",
    "电视.d",
    "电影.d",
    "",
    "法律.f",
    "房产.f",
    "服务.f",
};
static const char* const kMenu2[] = {
    "歌曲.g",
    "工业.g",
    "购物.g",
    "股票.g",
    "规划.g",
    "",
    "航天.h",
    "环保.h",
    "活动.h",
    "",
    "计生.j",
    "交运.j",
    "教育.j",
    "金融.j",
    "经济.j",
    "军事.j",
    "",
    "科技.k",
    "",
    "历史.l",
    "",
    "名人.m",
    "名言.m",
    "名著.m",
    "明星.m",
};
static const char* const kMenu3[] = {
    "农业.n",
    "",
    "企业.q",
    "",
    "热点.r",
    "人才.r",
    "",
    "三产.s",
    "社会.s",
    "社情.s",
    "生活.s",
    "生物.s",
    "实事.s",
    "数理.s",
    "宋词.s",
    "俗语.s",
    "",
    "唐诗.t",
    "体育.t",
    "天文.t",
    "统计.t",
    "统战.t",
};
static const char* const kMenu4[] = {
    "外交.w",
    "网址.w",
    "卫生.w",
    "文化.w",
    "文学.w",
    "文字.w",
    "",
    "戏剧.x",
    "新闻.x",
    "宣传.x",
    "伊妹.x",
    "",
    "音乐.y",
    "语录.y",
    "语言.y",
    "",
    "招商.z",
    "哲学.z",
    "政策.z",
    "政治.z",
    "宗教.z",
    "",
};
// clang-format on

QList<QByteArray> encodeAll(const char* const* items, size_t count)
{
    // Converts each UTF-8 literal with gb::u8, keeping the order and the empty separator captions.
    QList<QByteArray> out;
    for (size_t i = 0; i < count; ++i)
        out.append(gb::u8(items[i]));
    return out;
}

} // namespace

const QList<QByteArray>& CategoryCatalog::builtInEntries()
{
    // Built on the first call and kept for the process; the language runs a function-local
    // static's initialisation once, even when threads race to it.
    static const QList<QByteArray> entries = encodeAll(kBuiltIn, std::size(kBuiltIn));
    return entries;
}

const QList<QByteArray>& CategoryCatalog::menuItems(int menu)
{
    static const QList<QByteArray> menus[4] = {
        encodeAll(kMenu1, std::size(kMenu1)),
        encodeAll(kMenu2, std::size(kMenu2)),
        encodeAll(kMenu3, std::size(kMenu3)),
        encodeAll(kMenu4, std::size(kMenu4)),
    };
    // A menu number out of range is clamped rather than refused: 7 gives the last group, -1 the
    // first.
    return menus[qBound(0, menu, 3)];
}

QByteArray CategoryCatalog::customMenuCaption()
{
    return gb::u8("自定义分类");
}

QByteArray CategoryCatalog::displayName(const QByteArray& entry)
{
    // The name is the leading 4 bytes, which is two double-byte GB18030 characters: "政治.z" gives
    // "政治", and "IT业.a" gives "IT业".
    return gb::leftBytes(entry, 4);
}

bool CategoryCatalog::isCustomEntry(const QByteArray& entry)
{
    // Only the final byte decides. No built-in entry ends in 'v', so a built-in entry is never
    // taken for a custom one.
    return entry.endsWith('v');
}

bool CategoryCatalog::isBuiltInKey(const QByteArray& key)
{
    // Linear scan that compares the display name of each built-in entry with key.
    for (const QByteArray& entry : builtInEntries()) {
        if (displayName(entry) == key)
            return true;
    }
    return false;
}

CategoryCatalog::CategoryCatalog(QList<CustomCategory> custom) : m_custom(std::move(custom)) {}

CategoryCatalog::TableStamp CategoryCatalog::tableStamp(const QString& programFolder)
{
    // Looked at by name from the program folder, never opened: closing a descriptor of a database
    // would drop the locks SQLite holds on it in this process.
    const InfoLibrary library(programFolder);
    // Only a table lying directly in the program folder gets a stamp. Any other table gives the
    // default stamp, which reports no table and counts as settled.
    const std::optional<QString> relative = library.files().relative(library.customTablePath());
    if (!relative || relative->contains(QLatin1Char('/'))) // the table lies in the folder itself
        return {};
    const confined::Fd folder(library.files().openSelf());
    const std::optional<confined::Stat> info =
        folder.valid() ? confined::statIn(folder.get(), *relative) : std::nullopt;
    if (!info)
        return {};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    // Two seconds cover a coarse file system clock and a file server's clock a little ahead of ours.
    constexpr qint64 kSettleNs = 2'000'000'000;
    // Both times must be old enough. For example, a table modified 1.5 s ago is not settled; one
    // whose modification and status-change times are both 2 s or more in the past is settled.
    const bool settled = nowNs - info->modifiedNs >= kSettleNs && nowNs - info->changedNs >= kSettleNs;
    return {true, info->size, info->modifiedNs, info->changedNs, info->inode, settled};
}

CategoryCatalog CategoryCatalog::load(const QString& programFolder)
{
    const TableStamp stamp = tableStamp(programFolder);
    QList<CustomCategory> custom;
    RecordFile table;
    const InfoLibrary library(programFolder);
    QString problem;
    if (table.open(library.customTablePath())) {
        if (!table.forEach([&custom](const RecordFile::Row& row) {
                custom.append({row.value(0), row.value(1)});
                return true;
            }))
            problem = table.lastError();
    } else if (confined::kindOf(library.files(), library.customTablePath()) != confined::Kind::Missing) {
        // A table that fails to open counts as a problem only when something stands at its path. A
        // missing table just means there are no custom categories.
        problem = table.lastError();
    }
    // On any problem the rows read so far are dropped, so a catalogue never holds part of a table.
    CategoryCatalog catalog(problem.isEmpty() ? std::move(custom) : QList<CustomCategory>());
    if (!problem.isEmpty())
        catalog.m_problem = QStringLiteral("自定义分类表“kp0003.edb”无法读取：") + problem;
    // The stamp kept is the one taken before opening the table, not one taken after reading it.
    catalog.m_stamp = stamp;
    return catalog;
}

QList<QByteArray> CategoryCatalog::customEntries() const
{
    QList<QByteArray> entries;
    // Six bytes are a 4-byte name followed by ".v".
    for (const CustomCategory& category : m_custom)
        entries.append(gb::leftBytes(category.nameField, 6));
    return entries;
}

QList<QByteArray> CategoryCatalog::allEntries() const
{
    return builtInEntries() + customEntries();
}

std::optional<CategoryCatalog::Resolved> CategoryCatalog::resolve(const QByteArray& entry) const
{
    if (!isCustomEntry(entry)) {
        const QByteArray name = displayName(entry);
        // A built-in entry is filed under its display name, which serves as both the key and the
        // name.
        return Resolved{name, name};
    }
    // Spaces are removed from the entry before cutting 4 bytes, but from the record's name after
    // cutting. The first record that matches wins, and its code, without spaces, becomes the key.
    const QByteArray wanted = gb::leftBytes(gb::removeSpaces(entry), 4);
    for (const CustomCategory& category : m_custom) {
        const QByteArray name = gb::removeSpaces(gb::leftBytes(category.nameField, 4));
        if (name == wanted)
            return Resolved{gb::removeSpaces(category.code), name};
    }
    return std::nullopt;
}

std::optional<QByteArray> CategoryCatalog::entryForName(const QByteArray& nameOrEntry) const
{
    // Built-in entries come first, so a custom category that shares a built-in display name is
    // never returned. The full list is rebuilt on each call.
    for (const QByteArray& entry : allEntries()) {
        if (entry == nameOrEntry || displayName(entry) == nameOrEntry)
            return entry;
    }
    return std::nullopt;
}
