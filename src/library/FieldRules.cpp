#include "library/FieldRules.h"

#include "library/GbText.h"
#include "library/InfoLibrary.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace fieldrules {

namespace {

const char* caption(Field field)
{
    switch (field) {
    case Field::Title:
        return "题目";
    case Field::Year:
        return "年限或年份";
    case Field::Region:
        return "地区或范围";
    case Field::CategoryName:
        return "分类名称";
    case Field::Content:
        return "信息内容";
    }
    return "";
}

// Inside a field these would end it or its record early when a card, copy or index entry is read back;
// the content, the last field, ends only at a record's end mark.
constexpr const char* kFieldMarks[] = {gb::kFieldMark, gb::kCardEnd, gb::kCopyFieldMark, gb::kCopyEnd, "&"};
constexpr const char* kContentMarks[] = {gb::kCardEnd, gb::kCopyEnd};

struct Scan
{
    bool invalid = false; // a character the codec does not map; nothing after it is looked at
    bool control = false;
    const char* mark = nullptr; // the first of the field's marks, in their order, that the value holds
};

// One walk over the characters finds an invalid one, control characters and every mark at once; every
// imported entry's fields pass through here. The content keeps its line breaks and tabs; a one-line field
// holds no control character at all.
Scan scan(Field field, std::span<const char* const> marks, const QByteArray& value)
{
    const char* data = value.constData();
    const qsizetype size = value.size();
    std::array<bool, 256> startsMark{};
    for (const char* mark : marks)
        startsMark[static_cast<unsigned char>(mark[0])] = true;
    std::size_t first = marks.size(); // the lowest of the marks found
    Scan result;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype pos = 0; pos < size;) {
        // Most characters are two-byte ones: they are neither controls nor invalid, and only a mark's lead
        // byte needs a closer look.
        if (gb::isLeadByte(bytes[pos]) && pos + 1 < size && !startsMark[bytes[pos]] &&
            gb::isTwoByteTrail(bytes[pos + 1])) {
            pos += 2;
            continue;
        }
        const int length = gb::validCharLength(data, size, pos);
        if (length == 0) {
            result.invalid = true;
            return result;
        }
        if (length == 1) {
            const char c = data[pos];
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 || byte == 0x7F) &&
                !(field == Field::Content && (c == '\t' || c == '\r' || c == '\n')))
                result.control = true;
        }
        for (std::size_t i = 0; startsMark[static_cast<unsigned char>(data[pos])] && i < marks.size(); ++i) {
            if (qstrlen(marks[i]) == std::size_t(length) && std::memcmp(data + pos, marks[i], length) == 0)
                first = std::min(first, i);
        }
        pos += length;
    }
    if (first < marks.size())
        result.mark = marks[first];
    return result;
}

QByteArray limitMessage(Field field, int limit)
{
    if (field == Field::Year || field == Field::CategoryName)
        return field == Field::Year ? yearShapeMessage() : gb::u8("名称必须是4个字符或2个中文字。");
    return gb::u8(caption(field)) +
           gb::encode(
               QStringLiteral("不可超过%1个字节（%2个中文字），请改短后再试。").arg(limit).arg(limit / 2));
}

} // namespace

int byteLimit(Field field)
{
    switch (field) {
    case Field::Title:
        return kTitleBytes;
    case Field::Year:
        return kYearBytes;
    case Field::Region:
        return kRegionBytes;
    case Field::CategoryName:
        return kCategoryNameBytes;
    case Field::Content:
        break;
    }
    return 0;
}

std::optional<QByteArray> problem(Field field, const QByteArray& value)
{
    // Encoded only for a refusal: every field of every imported entry passes through here.
    auto what = [field] { return gb::u8(caption(field)); };
    const auto marks = field == Field::Content ? std::span<const char* const>(kContentMarks)
                                               : std::span<const char* const>(kFieldMarks);
    const Scan found = scan(field, marks, value);
    if (found.invalid)
        return what() + gb::u8("中含有无法识别的字符，请删去后再试。");
    if (found.control)
        return what() + gb::u8("中不可含有控制字符，请删去后再试。");
    if (found.mark)
        return what() + gb::u8("中不可含有“") + QByteArray(found.mark) + gb::u8("”字符，请删去后再试。");
    if (field != Field::Title && field != Field::Content) {
        if (const auto unsafe = unsafeNameMessage(value, caption(field)))
            return unsafe;
    }
    const int limit = byteLimit(field);
    if (limit > 0 && value.size() > limit)
        return limitMessage(field, limit);
    return std::nullopt;
}

QByteArray checkMessage(Check check)
{
    switch (check) {
    case Check::TitleMissing:
        return gb::u8("请填入录入信息的题目。");
    case Check::YearMissing:
        return gb::u8("请填入事件发生的年限或年份，年份为某一年，年限可为一个时期，如：近代、唐朝等。");
    case Check::YearTooShort:
        return gb::u8("请填足4位数字或中文字2个。");
    case Check::RegionMissing:
        return gb::u8("请填入信息涉及的地区或单位。");
    case Check::ContentMissing:
        return gb::u8("不可输入没内容的信息。");
    case Check::None:
    case Check::FieldRule:
        break;
    }
    return {};
}

std::optional<Refusal> refusal(const CardFields& card)
{
    auto refused = [](Check check, QByteArray message = {}) {
        return Refusal{check, message.isEmpty() ? checkMessage(check) : std::move(message)};
    };
    const QByteArray yearFolder = gb::removeSpaces(card.year);
    if (gb::isBlank(card.title))
        return refused(Check::TitleMissing);
    if (yearFolder.isEmpty())
        return refused(Check::YearMissing);
    if (yearFolder.size() < kYearBytes)
        return refused(Check::YearTooShort);
    if (gb::isBlank(card.region))
        return refused(Check::RegionMissing);
    if (gb::isBlank(card.content))
        return refused(Check::ContentMissing);
    for (const auto& [field, value] :
         {std::pair{Field::Title, &card.title}, std::pair{Field::Year, &card.year},
          std::pair{Field::Region, &card.region}, std::pair{Field::Content, &card.content}}) {
        if (auto message = problem(field, *value))
            return refused(Check::FieldRule, std::move(*message));
    }
    // The year as typed fits its 4 bytes and has 4 without spaces: it holds none, and is its own folder.
    return std::nullopt;
}

bool isYearFolder(const QByteArray& yearFolder)
{
    return yearFolder.size() == kYearBytes;
}

QByteArray yearShapeMessage()
{
    return gb::u8("年限或年份必须为4个字符或2个中文字。");
}

QByteArray steppedYear(const QByteArray& year, int delta)
{
    qsizetype pos = 0;
    while (pos < year.size() && year[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < year.size() && (year[pos] == '-' || year[pos] == '+')) {
        negative = year[pos] == '-';
        ++pos;
    }
    const qint64 value = gb::numericValue(year.mid(pos));
    return QByteArray::number((negative ? -value : value) + delta);
}

} // namespace fieldrules
