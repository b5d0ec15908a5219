#include "library/GbText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace gb {

QByteArray encode(const QString& text)
{
    // One converter per thread: opening the converter costs far more than a short conversion.
    thread_local QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString decode(const QByteArray& bytes)
{
    thread_local QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray toUtf8(const QByteArray& bytes)
{
    // Each two-byte character's UTF-8 (up to three bytes, its length in the top byte), converted once per
    // thread; 0 until it is known, kOther for a code that does not convert to one character on its own.
    constexpr quint32 kOther = 0xFFFFFFFF;
    thread_local std::unique_ptr<quint32[]> known(new quint32[0x10000]());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    // Three bytes spare: a character's UTF-8 is copied four bytes at a time.
    QByteArray out(size + size / 2 + 3, Qt::Uninitialized);
    char* to = out.data();
    for (qsizetype i = 0; i < size;) {
        if (data[i] < 0x80) {
            *to++ = char(data[i++]);
            continue;
        }
        const bool twoByte = isLeadByte(data[i]) && i + 1 < size && isTwoByteTrail(data[i + 1]);
        if (!twoByte)
            return decode(bytes).toUtf8();
        quint32& entry = known[(data[i] << 8) | data[i + 1]];
        if (entry == 0) {
            const QByteArray one = decode(bytes.mid(i, 2)).toUtf8();
            entry = kOther;
            if (one.size() >= 2 && one.size() <= 3 && one != QByteArrayLiteral("\xEF\xBF\xBD")) {
                entry = quint32(one.size()) << 24;
                for (qsizetype b = 0; b < one.size(); ++b)
                    entry |= quint32(static_cast<unsigned char>(one[b])) << (8 * b);
            }
        }
        if (entry == kOther)
            return decode(bytes).toUtf8();
        const quint32 bytesInOrder = qToLittleEndian(entry);
        std::memcpy(to, &bytesInOrder, 4);
        to += entry >> 24;
        i += 2;
    }
    out.truncate(to - out.constData());
    return out;
}

QString decodeChecked(const QByteArray& bytes, bool* valid)
{
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (valid)
        *valid = !decoder.hasError();
    return text;
}

namespace {

// A 4-byte code's place in the 4-byte range: 81 30 81 30 is 0, FE 39 FE 39 the last.
constexpr qint64 fourByteIndex(unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4)
{
    return ((qint64(b1 - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81)) * 10 + (b4 - 0x30);
}

// The codec maps two runs of the 4-byte range: the rest of the BMP (81 30 81 30 to 84 31 A4 39) and the
// planes above it (90 30 81 30 to E3 32 9A 35); every other 4-byte code decodes to U+FFFD.
// clang-format off
constexpr std::pair<qint64, qint64> kAssignedFourByte[] = {
    {fourByteIndex(0x81, 0x30, 0x81, 0x30), fourByteIndex(0x84, 0x31, 0xA4, 0x39)},
    {fourByteIndex(0x90, 0x30, 0x81, 0x30), fourByteIndex(0xE3, 0x32, 0x9A, 0x35)},
};
// clang-format on

} // namespace

bool isAssignedFourByte(const unsigned char* code)
{
    const qint64 index = fourByteIndex(code[0], code[1], code[2], code[3]);
    for (const auto& [first, last] : kAssignedFourByte) {
        if (index >= first && index <= last)
            return true;
    }
    return false;
}

bool isValidText(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = validCharLength(bytes.constData(), bytes.size(), i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

namespace {

// Whether a character starts at pos, told from the three bytes before it: the byte before is below 0x30,
// so it ends a character, unless a lead byte right before it, or a lead and a digit before those, would
// take it in. False when those bytes cannot tell.
bool startsCharacterHere(const unsigned char* data, qsizetype pos)
{
    if (pos < 3)
        return false;
    const unsigned char before = data[pos - 1];
    const unsigned char second = data[pos - 2];
    return before < 0x30 && !isLeadByte(second) &&
           !(isLeadByte(data[pos - 3]) && second >= 0x30 && second <= 0x39);
}

} // namespace

qsizetype indexOf(const QByteArray& text, const QByteArray& needle, qsizetype from)
{
    if (needle.isEmpty())
        return from <= text.size() ? from : -1;
    const auto* data = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype size = text.size();
    const qsizetype last = needle.size() - 1;
    // Hits are found by their last byte, the rarer one: the marks' first byte leads much punctuation. A hit
    // that a line break or the like stands before starts a character; for any other the characters are
    // walked from the last known start, which a copy file of 100,000 entries would otherwise take whole.
    const auto lastByte = static_cast<unsigned char>(needle.back());
    qsizetype boundary = from; // a character starts here, as far as the walk has come
    for (qsizetype at = from + last; at < size;) {
        const auto* found =
            static_cast<const unsigned char*>(std::memchr(data + at, lastByte, size_t(size - at)));
        if (!found)
            return -1;
        const qsizetype pos = (found - data) - last;
        at = (found - data) + 1;
        if (pos < boundary || std::memcmp(data + pos, needle.constData(), size_t(last)) != 0)
            continue;
        if (pos == boundary || startsCharacterHere(data, pos))
            return pos;
        while (boundary < pos)
            boundary += charLength(text.constData(), size, boundary);
        if (boundary == pos)
            return pos;
    }
    return -1;
}

QList<QByteArray> split(const QByteArray& text, const QByteArray& separator)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    for (qsizetype hit = indexOf(text, separator, 0); hit >= 0; hit = indexOf(text, separator, start)) {
        parts.append(text.mid(start, hit - start));
        start = hit + separator.size();
    }
    parts.append(text.mid(start));
    return parts;
}

QByteArray replaceFirst(const QByteArray& text, const QByteArray& before, const QByteArray& after, int n)
{
    QByteArray out;
    out.reserve(text.size());
    qsizetype start = 0;
    int done = 0;
    for (qsizetype hit = indexOf(text, before, 0); hit >= 0 && done < n; hit = indexOf(text, before, start)) {
        out.append(text.constData() + start, hit - start);
        out.append(after);
        start = hit + before.size();
        ++done;
    }
    out.append(text.constData() + start, text.size() - start);
    return out;
}

namespace {

// Whether the character of len bytes at at is a space: ASCII or ideographic.
bool isSpaceChar(const char* at, int len)
{
    return len == 1 ? *at == ' ' : len == 2 && std::memcmp(at, kIdeographicSpace, 2) == 0;
}

} // namespace

bool isSpaceAt(const QByteArray& text, qsizetype pos, int* length)
{
    const int len = charLength(text, pos);
    if (length)
        *length = len;
    return isSpaceChar(text.constData() + pos, len);
}

QByteArray removeSpaces(const QByteArray& text)
{
    // Most fields hold no space: they come back shared. A text holding neither space's bytes anywhere
    // needs no walk.
    if (!text.contains(' ') && !text.contains(kIdeographicSpace))
        return text;
    return withoutSpaces(text);
}

QByteArray withoutSpaces(QByteArrayView text)
{
    // Copied a run at a time between the spaces.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* to = out.data();
    const char* data = text.data();
    const qsizetype size = text.size();
    qsizetype kept = 0;
    for (qsizetype pos = 0; pos < size;) {
        const int len = charLength(data, size, pos);
        if (isSpaceChar(data + pos, len)) {
            std::memcpy(to, data + kept, size_t(pos - kept));
            to += pos - kept;
            kept = pos + len;
        }
        pos += len;
    }
    if (size > kept)
        std::memcpy(to, data + kept, size_t(size - kept));
    to += size - kept;
    out.truncate(to - out.constData());
    return out;
}

bool isBlank(const QByteArray& text)
{
    int length = 1;
    for (qsizetype pos = 0; pos < text.size(); pos += length) {
        if (!isSpaceAt(text, pos, &length))
            return false;
    }
    return true;
}

QByteArray trimSpaces(const QByteArray& text)
{
    qsizetype start = 0;
    qsizetype end = 0; // end of the last non-space character
    bool leading = true;
    for (qsizetype pos = 0; pos < text.size();) {
        int len = 1;
        const bool space = isSpaceAt(text, pos, &len);
        if (leading && space)
            start = pos + len;
        if (!space) {
            leading = false;
            end = pos + len;
        }
        pos += len;
    }
    return end > start ? text.mid(start, end - start) : QByteArray();
}

QByteArray leftBytes(const QByteArray& text, qsizetype n)
{
    qsizetype pos = 0;
    while (pos < text.size()) {
        const int len = charLength(text, pos);
        if (pos + len > n)
            break;
        pos += len;
    }
    return text.left(pos);
}

QByteArray upperAscii(const QByteArray& text)
{
    QByteArray out = text;
    for (qsizetype pos = 0; pos < out.size();) {
        const int len = charLength(out, pos);
        if (len == 1 && out[pos] >= 'a' && out[pos] <= 'z')
            out[pos] = char(out[pos] - 'a' + 'A');
        pos += len;
    }
    return out;
}

QByteArray toCrLf(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '\r') {
            out.append(kCrLf);
            if (pos + 1 < text.size() && text[pos + 1] == '\n')
                ++pos;
        } else if (c == '\n') {
            out.append(kCrLf);
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray fromCrLf(const QByteArray& text)
{
    QByteArray out = text;
    out.replace("\r\n", "\n");
    return out;
}

qint64 numericValue(const QByteArray& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    qint64 value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        if (value > (INT64_MAX - 9) / 10)
            break;
        value = value * 10 + (text[pos] - '0');
    }
    return value;
}

QByteArray zeroPadded(qint64 value, int width)
{
    if (value < 0)
        return QByteArray::number(value).rightJustified(width, '0');
    // Written out by hand: every card an import files is numbered here.
    char digits[20];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    QByteArray out(std::max(width, count), '0');
    for (int i = 0; i < count; ++i)
        out[out.size() - 1 - i] = digits[i];
    return out;
}

} // namespace gb
