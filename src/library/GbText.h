#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstring>
#include <initializer_list>

// Library text is held as GB18030 bytes: byte-identical to GBK for every GBK character, and able to
// store every other character as a 4-byte code. All lengths and limits count these bytes, and no
// operation here ever starts or ends inside a character.
namespace gb {

// Separator marks of the card, copy and index formats.
inline constexpr char kFieldMark[] = "\xA1\xA8";     // 〃
inline constexpr char kCardEnd[] = "\xA1\xF3";       // ◇
inline constexpr char kCopyFieldMark[] = "\xA1\xA7"; // ¨
inline constexpr char kCopyEnd[] = "\xA1\xF4";       // ◆
inline constexpr char kIdeographicSpace[] = "\xA1\xA1";
inline constexpr char kFullWidthComma[] = "\xA3\xAC"; // ，
inline constexpr char kCrLf[] = "\r\n";

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// decode(bytes).toUtf8(), without the detour through UTF-16 for the usual text: every index entry an import
// stores goes through it.
QByteArray toUtf8(const QByteArray& bytes);
// Decodes bytes that may not be GB18030 at all (files from elsewhere); reports whether they were valid.
QString decodeChecked(const QByteArray& bytes, bool* valid);
// Whether the bytes are whole GB18030 characters that the codec maps to a character. A stray byte or an
// unassigned 4-byte code (84 32 81 30, FE 39 FE 39) would be stored as it is but decoded as U+FFFD, so
// its card, folder or index entry would never match again.
bool isValidText(const QByteArray& bytes);
bool isAssignedFourByte(const unsigned char* code);
inline bool isLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}
// The second byte of a two-byte character.
inline bool isTwoByteTrail(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE);
}
// The length of the character at pos (1, 2 or 4, as charLength gives it) when the codec maps it, 0 when
// it does not: isValidText over one character, for walks that check other things on the way.
inline int validCharLength(const char* text, qsizetype size, qsizetype pos)
{
    const auto* data = reinterpret_cast<const unsigned char*>(text);
    const unsigned char lead = data[pos];
    if (lead < 0x80)
        return 1;
    if (!isLeadByte(lead) || pos + 1 >= size)
        return 0;
    const unsigned char second = data[pos + 1];
    if (second >= 0x30 && second <= 0x39) {
        const bool whole =
            pos + 3 < size && isLeadByte(data[pos + 2]) && data[pos + 3] >= 0x30 && data[pos + 3] <= 0x39;
        return whole && isAssignedFourByte(data + pos) ? 4 : 0;
    }
    // Every well-formed 2-byte code is assigned (the user-defined areas map to private use).
    return isTwoByteTrail(second) ? 2 : 0;
}
// Bytes below 0x80 only: the same text in GB18030, UTF-8 and Latin-1.
bool isAscii(QByteArrayView bytes);
inline QByteArray bytes(const char* literal)
{
    return QByteArray(literal);
}
// UTF-8 source literal to library bytes, for captions and messages built in code.
inline QByteArray u8(const char* utf8)
{
    return encode(QString::fromUtf8(utf8));
}

// Length in bytes of the character that starts at pos (1, 2 or 4; 1 for a stray byte).
// Inline: every walk over characters (searches, the field checks, splitting a file) steps through it.
inline int charLength(const char* data, qsizetype size, qsizetype pos)
{
    if (!isLeadByte(static_cast<unsigned char>(data[pos])) || pos + 1 >= size)
        return 1;
    const auto second = static_cast<unsigned char>(data[pos + 1]);
    if (second >= 0x30 && second <= 0x39)
        return pos + 3 < size ? 4 : 1;
    return 2;
}
inline int charLength(const QByteArray& text, qsizetype pos)
{
    return charLength(text.constData(), text.size(), pos);
}

// Character-aware search: a hit always starts on a character boundary of text.
qsizetype indexOf(const QByteArray& text, const QByteArray& needle, qsizetype from = 0);
inline bool contains(const QByteArray& text, const QByteArray& needle)
{
    return indexOf(text, needle) >= 0;
}
QList<QByteArray> split(const QByteArray& text, const QByteArray& separator);
// Replaces the first n occurrences only.
QByteArray replaceFirst(const QByteArray& text, const QByteArray& before, const QByteArray& after, int n);

bool isSpaceAt(const QByteArray& text, qsizetype pos, int* length);
QByteArray removeSpaces(const QByteArray& text);
// The text without its spaces, always a copy of its own: for text looked at in place in a larger buffer.
QByteArray withoutSpaces(QByteArrayView text);
QByteArray trimSpaces(const QByteArray& text);
// Whether text holds nothing but spaces (or nothing): the same as removeSpaces(text).isEmpty(), without a
// copy.
bool isBlank(const QByteArray& text);

// The whole characters that fit into the first n bytes.
QByteArray leftBytes(const QByteArray& text, qsizetype n);
// Upper-cases single-byte ASCII letters only; a trail byte in the letter range is left alone.
QByteArray upperAscii(const QByteArray& text);

QByteArray toCrLf(const QByteArray& text);
QByteArray fromCrLf(const QByteArray& text);

// Numeric value of leading digits (after leading spaces), as the card and file numbers are read.
qint64 numericValue(const QByteArray& text);
QByteArray zeroPadded(qint64 value, int width);

// Appends the pieces with one growth of out and plain copies; out grows by doubling, as builders of card
// records and index entries append to one buffer per card.
inline void appendPieces(QByteArray& out, std::initializer_list<QByteArrayView> pieces)
{
    qsizetype total = 0;
    for (const QByteArrayView piece : pieces)
        total += piece.size();
    const qsizetype at = out.size();
    if (at + total > out.capacity())
        out.reserve(std::max(at + total, 2 * out.capacity()));
    out.resize(at + total);
    char* to = out.data() + at;
    for (const QByteArrayView piece : pieces) {
        if (!piece.isEmpty())
            std::memcpy(to, piece.data(), size_t(piece.size()));
        to += piece.size();
    }
}

} // namespace gb
