#pragma once

#include <QByteArray>
#include <optional>

// What a card's fields may hold, whichever way the card comes in: the entry and quick-record windows,
// `jcxh add`, copy import, the browser, copy management and the custom category names. A window may
// refuse earlier for a better message (its boxes take no more than the limit), never differently.
namespace fieldrules {

enum class Field
{
    Title,
    Year,
    Region,
    CategoryName, // a custom category's name, or a category named by a copy entry
    Content,
};

// Bytes the field may hold as typed (the form's boxes take no more); 0 when unbounded.
inline constexpr int kTitleBytes = 56;
inline constexpr int kYearBytes = 4;
inline constexpr int kRegionBytes = 10;
inline constexpr int kCategoryNameBytes = 4;
int byteLimit(Field field);

// The refusal (GB18030) for a value of the field, or nothing. A value must be valid GB18030, hold no
// control character (content: tab and line breaks only), none of the marks that would end its field or
// record early, and fit the field's byte limit; a year, region or category name, which become folder
// and file names, must also be a usable name.
std::optional<QByteArray> problem(Field field, const QByteArray& value);

// A card's fields as typed (the content with CR LF line breaks).
struct CardFields
{
    QByteArray title;
    QByteArray year;
    QByteArray region;
    QByteArray content;
};

// The form's checks in their fixed order, each with its own message.
enum class Check
{
    None,
    TitleMissing,   // the title, trimmed at both ends, is empty
    YearMissing,    // the year with spaces removed is empty
    YearTooShort,   // ... shorter than 4 bytes
    RegionMissing,  // the region with spaces removed is empty
    ContentMissing, // the content with spaces removed is empty
    FieldRule,      // a field broke one of problem()'s rules; the message names the field and the rule
};
QByteArray checkMessage(Check check); // empty for None and FieldRule

struct Refusal
{
    Check check = Check::None;
    QByteArray message;
};
// Every check of a card's fields, in order: the checks above, then problem() for the title, year,
// region and content. Nothing when the card may be filed (its category is checked by the caller).
std::optional<Refusal> refusal(const CardFields& card);

// A year folder (the year with spaces removed) has exactly 4 bytes: 4 digits or 2 Chinese characters.
bool isYearFolder(const QByteArray& yearFolder);
QByteArray yearShapeMessage();

// "←" / "→" beside a year box: the year's numeric value (0 when it is not a number, so 近代 counts as
// 0) plus delta. The result may be longer than a year box holds; the caller checks.
QByteArray steppedYear(const QByteArray& year, int delta);

} // namespace fieldrules
