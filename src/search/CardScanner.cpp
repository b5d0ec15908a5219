#include "search/CardScanner.h"

#include "library/CardFormat.h"
#include "library/GbText.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr unsigned char kEndLead = 0xA1;
constexpr unsigned char kEndTrail = 0xF3;

inline unsigned char byteAt(const char* data, qsizetype pos)
{
    return static_cast<unsigned char>(data[pos]);
}

inline bool isHigh(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

inline bool isDigit(unsigned char b)
{
    return b >= 0x30 && b <= 0x39;
}

// Whether a character certainly ends after the byte at j: it is no lead byte, no second byte of a
// four-byte character, and no third byte of one.
inline bool endsCharacter(const char* data, qsizetype j)
{
    const unsigned char b = byteAt(data, j);
    if (isHigh(b) || isDigit(b))
        return false;
    return !(j >= 2 && isDigit(byteAt(data, j - 1)) && isHigh(byteAt(data, j - 2)));
}

// gb::charLength, inlined for the scan's character walks, which run over every byte of a long run.
inline qsizetype characterLength(const char* data, qsizetype size, qsizetype pos)
{
    const unsigned char lead = byteAt(data, pos);
    if (lead < 0x81 || lead == 0xFF || pos + 1 >= size)
        return 1;
    if (isDigit(byteAt(data, pos + 1)))
        return pos + 3 < size ? 4 : 1;
    return 2;
}

inline char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

inline bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

#if defined(__SSE2__)
// Which of the block at p equal the needle's first byte and, probe bytes further on, its probe byte: a
// bit a position, sixteen or thirty-two at a time.
struct Sse2Lanes
{
    static constexpr qsizetype kWidth = 16;
    static unsigned matches(char first, char last, const char* p, qsizetype probe)
    {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + probe));
        return unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_set1_epi8(first), atFirst),
                                                        _mm_cmpeq_epi8(_mm_set1_epi8(last), atLast))));
    }
};
#endif

#if defined(__x86_64__)
struct Avx2Lanes
{
    static constexpr qsizetype kWidth = 32;
    __attribute__((target("avx2"))) static unsigned matches(char first, char last, const char* p,
                                                            qsizetype probe)
    {
        const __m256i atFirst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i atLast = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + probe));
        return unsigned(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(_mm256_set1_epi8(first), atFirst),
                                                  _mm256_cmpeq_epi8(_mm256_set1_epi8(last), atLast))));
    }
};
#endif

// memmem for needles in long texts: a block of positions at a time is tested on the needle's first byte
// and its probe byte (see Needle::probe), and only those that pass both are compared in full.
// A long needle's full compares can cost its length at every position of a repetitive text; once they
// have cost more than kWorkPerByte times the bytes passed (and kWorkAllowance), the search gives up and
// returns `haystack + size` at once, as a sign to go on with a linear scan.
constexpr qsizetype kWorkPerByte = 4;
constexpr qsizetype kWorkAllowance = 64 * 1024;

} // namespace

bool CardScanner::Work::exceeded(qsizetype length, qsizetype at)
{
    spent += length;
    return spent > kWorkPerByte * (at - origin) + kWorkAllowance;
}

namespace {

template <typename Lanes>
const char* findBytesBy(const char* haystack, qsizetype size, const char* needle, qsizetype length,
                        qsizetype probe, CardScanner::Work* work)
{
    qsizetype i = 0;
    for (; i + length - 1 + Lanes::kWidth <= size; i += Lanes::kWidth) {
        auto mask = Lanes::matches(needle[0], needle[probe], haystack + i, probe);
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (std::memcmp(haystack + i + bit + 1, needle + 1, size_t(length - 1)) == 0)
                return haystack + i + bit;
            mask &= mask - 1;
            if (work && work->exceeded(length, work->base + i))
                return haystack + size;
        }
    }
    // The tail is shorter than a block and a needle: memmem is linear in it.
    return static_cast<const char*>(memmem(haystack + i, size_t(size - i), needle, size_t(length)));
}

#if defined(__x86_64__)
// Flattened so that the AVX2 compares are inlined here, under this function's target, not called per block.
__attribute__((target("avx2"), flatten)) const char* findBytesAvx2(const char* haystack, qsizetype size,
                                                                   const char* needle, qsizetype length,
                                                                   qsizetype probe, CardScanner::Work* work)
{
    return findBytesBy<Avx2Lanes>(haystack, size, needle, length, probe, work);
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

// probe: the needle's byte tested beside its first (-1: its last). With work (a long needle), see
// kWorkPerByte.
const char* findBytes(const char* haystack, qsizetype size, const char* needle, qsizetype length,
                      qsizetype probe = -1, CardScanner::Work* work = nullptr)
{
#if defined(__x86_64__)
    if (kHasAvx2 && length >= 2 && size >= length + 32)
        return findBytesAvx2(haystack, size, needle, length, probe < 0 ? length - 1 : probe, work);
#endif
#if defined(__SSE2__)
    if (length >= 2 && size >= length + 16)
        return findBytesBy<Sse2Lanes>(haystack, size, needle, length, probe < 0 ? length - 1 : probe, work);
#endif
    return static_cast<const char*>(memmem(haystack, size_t(size), needle, size_t(length)));
}

#if defined(__SSE2__)
// Bit i set when byte i of the sixteen at p lies in 0x81..0xFE, the range of lead bytes.
inline unsigned highMask(const char* p)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i shifted = _mm_xor_si128(bytes, _mm_set1_epi8(char(0x80)));
    return unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(shifted, _mm_setzero_si128()),
                                                    _mm_cmplt_epi8(shifted, _mm_set1_epi8(127)))));
}
#endif

// The position after the last byte in [low, high) that is no lead or second byte of a two-byte
// character (low when every byte is one). Long runs of Chinese text are passed sixteen bytes at a time.
qsizetype afterLastNonHigh(const char* data, qsizetype low, qsizetype high)
{
    qsizetype at = high;
#if defined(__SSE2__)
    while (at - 16 >= low) {
        const unsigned other = ~highMask(data + at - 16) & 0xFFFFu;
        if (other)
            return at - 16 + (31 - __builtin_clz(other)) + 1;
        at -= 16;
    }
#endif
    while (at > low && isHigh(byteAt(data, at - 1)))
        --at;
    return at;
}

// Judges positions in increasing order with work linear in the bytes passed: a position's character
// is found by walking back to a byte that surely ends one, but never below the last boundary already
// known, so a long run of double-byte text is walked once however many misaligned matches it holds.
class Boundaries final
{
public:
    Boundaries(const char* data, qsizetype size, qsizetype floor) : m_data(data), m_size(size), m_known(floor)
    {
    }

    bool at(qsizetype pos)
    {
        if (pos <= m_known)
            return pos == m_known;
        // [run, pos) holds only lead and second bytes of two-byte characters: from the first boundary in
        // it, every other byte starts a character, so no walk forward through the run is needed.
        const qsizetype run = afterLastNonHigh(m_data, m_known, pos);
        qsizetype start = run;
        if (!startsCharacter(run)) {
            qsizetype at = run;
            while (at > m_known && !endsCharacter(m_data, at - 1))
                --at;
            qsizetype last = at;
            while (at < run) {
                last = at;
                at += characterLength(m_data, m_size, at);
            }
            start = at;
            if (start >= pos) {
                m_known = start == pos ? pos : last;
                return start == pos;
            }
        }
        const bool boundary = (pos - start) % 2 == 0;
        m_known = boundary ? pos : pos - 1;
        return boundary;
    }

    qsizetype known() const { return m_known; }
    void moveTo(qsizetype boundary) { m_known = boundary; }

private:
    // Whether a character surely starts at pos, from the bytes before it. A digit starts a character of
    // its own, so one after the end of a character ends one too.
    bool startsCharacter(qsizetype pos) const
    {
        if (pos == m_known)
            return true;
        const qsizetype before = pos - 1;
        if (!isDigit(byteAt(m_data, before)))
            return endsCharacter(m_data, before);
        return before == m_known || endsCharacter(m_data, before - 1);
    }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_known; // a boundary at or before every position still to be asked
};

// Every byte match of a pattern in increasing order, each byte of the text read once however the pattern
// repeats itself (Knuth-Morris-Pratt over the pattern's borders).
class LinearMatches final
{
public:
    LinearMatches(const QByteArray& pattern, const std::vector<qsizetype>& borders)
        : m_pattern(pattern.constData()), m_length(pattern.size()), m_borders(borders)
    {
    }

    // Start of the next match that ends before end, going on from *at; -1 when none.
    qsizetype next(const char* text, qsizetype* at, qsizetype end)
    {
        for (qsizetype i = *at; i < end; ++i) {
            const char c = text[i];
            while (m_matched > 0 && m_pattern[m_matched] != c)
                m_matched = m_borders[size_t(m_matched - 1)];
            if (m_pattern[m_matched] == c)
                ++m_matched;
            if (m_matched == m_length) {
                m_matched = m_borders[size_t(m_length - 1)];
                *at = i + 1;
                return i + 1 - m_length;
            }
        }
        *at = end;
        return -1;
    }

    static std::vector<qsizetype> bordersOf(const QByteArray& pattern)
    {
        std::vector<qsizetype> borders(size_t(pattern.size()), 0);
        qsizetype k = 0;
        for (qsizetype i = 1; i < pattern.size(); ++i) {
            while (k > 0 && pattern[i] != pattern[k])
                k = borders[size_t(k - 1)];
            if (pattern[i] == pattern[k])
                ++k;
            borders[size_t(i)] = k;
        }
        return borders;
    }

private:
    const char* m_pattern;
    qsizetype m_length;
    const std::vector<qsizetype>& m_borders;
    qsizetype m_matched = 0;
};

// Position of the first "◇" in [from, end) that starts on a boundary; floor is a boundary <= from.
qsizetype nextCardEnd(const char* data, qsizetype size, qsizetype floor, qsizetype from, qsizetype end)
{
    Boundaries boundaries(data, size, floor);
    while (from + 2 <= end) {
        const char* hit = findBytes(data + from, end - from, gb::kCardEnd, 2);
        if (!hit)
            return -1;
        const qsizetype pos = hit - data;
        if (boundaries.at(pos))
            return pos;
        from = pos + 1;
    }
    return -1;
}

// Start of the record holding pos: just after the last boundary "◇" in [floor, pos), else floor.
qsizetype recordStart(const char* data, qsizetype size, qsizetype floor, qsizetype pos)
{
    qsizetype limit = pos; // search for the mark's trail byte below limit
    while (limit > floor + 1) {
        const void* hit = memrchr(data + floor + 1, kEndTrail, size_t(limit - floor - 1));
        if (!hit)
            break;
        const qsizetype trail = static_cast<const char*>(hit) - data;
        if (byteAt(data, trail - 1) != kEndLead) {
            limit = trail;
            continue;
        }
        // Walk forward once from the boundary the candidate's run starts at, settling every candidate of
        // the run together; the next search goes on below that boundary.
        qsizetype anchor = trail - 1;
        while (anchor > floor && !endsCharacter(data, anchor - 1))
            --anchor;
        qsizetype lastMark = -1;
        for (qsizetype at = anchor; at < trail; at += characterLength(data, size, at)) {
            if (byteAt(data, at) == kEndLead && byteAt(data, at + 1) == kEndTrail)
                lastMark = at;
        }
        if (lastMark >= 0)
            return lastMark + 2;
        limit = anchor;
    }
    return floor;
}

} // namespace

CardScanner::Needle CardScanner::makeNeedle(const QByteArray& keyword)
{
    Needle needle;
    needle.bytes = keyword;
    needle.folded = keyword;
    for (char& c : needle.folded) {
        if (c >= 'A' && c <= 'Z') {
            c = lowerAscii(c);
            needle.hasLetters = true;
        } else if (c >= 'a' && c <= 'z') {
            needle.hasLetters = true;
        }
    }
    needle.possible = !gb::contains(keyword, gb::kCardEnd);
    const QByteArray& pattern = needle.hasLetters ? needle.folded : needle.bytes;
    needle.probe = pattern.size() - 1;
    // A keyword that starts as a repeated run ("中中中…兄…") is probed where the run breaks: over text
    // that repeats the same run, no position passes both bytes.
    constexpr qsizetype kRunStart = 8;
    if (pattern.size() > kRunStart) {
        qsizetype period = 1;
        while (period < kRunStart && std::memcmp(pattern.constData(), pattern.constData() + period,
                                                 size_t(kRunStart - period)) != 0)
            ++period;
        for (qsizetype k = period; k < pattern.size(); ++k) {
            if (pattern[k] != pattern[k - period]) {
                needle.probe = k;
                break;
            }
        }
    }
    if (keyword.size() > kLongKeyword)
        needle.borders = LinearMatches::bordersOf(pattern);
    return needle;
}

CardScanner::CardScanner(QByteArray keyword1, QByteArray keyword2)
{
    if (keyword1.isEmpty())
        std::swap(keyword1, keyword2);
    m_primary = makeNeedle(keyword1);
    if (!keyword2.isEmpty()) {
        m_secondary = makeNeedle(keyword2);
        m_secondaryPossible = m_secondary.possible;
    }
}

qsizetype CardScanner::leadingSpaces(const char* data, qsizetype size)
{
    qsizetype pos = 0;
    while (pos < size) {
        if (data[pos] == ' ') {
            ++pos;
        } else if (pos + 1 < size && std::memcmp(data + pos, gb::kIdeographicSpace, 2) == 0) {
            pos += 2;
        } else {
            break;
        }
    }
    return pos;
}

bool CardScanner::matchesAt(const Needle& needle, const char* data, qsizetype size, qsizetype pos,
                            qsizetype end)
{
    const qsizetype length = needle.bytes.size();
    if (pos + length > end)
        return false;
    const char* key = needle.bytes.constData();
    qsizetype i = 0;
    while (i < length) {
        const int charLength = gb::charLength(data, size, pos + i);
        if (i + charLength > length)
            return false; // the match would end inside a character
        if (charLength == 1) {
            const char c = data[pos + i];
            if (c != key[i] && !(isAsciiLetter(c) && lowerAscii(c) == lowerAscii(key[i])))
                return false;
        } else if (std::memcmp(data + pos + i, key + i, size_t(charLength)) != 0) {
            return false;
        }
        i += charLength;
    }
    return true;
}

qsizetype CardScanner::findByCharacters(const Needle& needle, const char* data, const char* haystack,
                                        qsizetype size, qsizetype from, qsizetype end, qsizetype* reached,
                                        qsizetype stop, Work* work)
{
    const QByteArray& pattern = needle.hasLetters ? needle.folded : needle.bytes;
    const qsizetype length = pattern.size();
    qsizetype pos = *reached;
    // A long needle compared in full at many positions: give up for the linear scan (see kWorkPerByte).
    auto overBudget = [&] { return work && work->exceeded(length, pos); };
    while (pos <= stop) {
#if defined(__SSE2__)
        // Sixteen bytes that are all lead or second bytes of two-byte characters, starting on a
        // boundary: the characters start at every even offset, tested all at once.
        if (pos + 16 + length - 1 <= end) {
            if (highMask(data + pos) == 0xFFFFu) {
                const __m128i first =
                    _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + pos)),
                                   _mm_set1_epi8(pattern[0]));
                const __m128i last = _mm_cmpeq_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + pos + length - 1)),
                    _mm_set1_epi8(pattern[length - 1]));
                auto mask = unsigned(_mm_movemask_epi8(_mm_and_si128(first, last))) & 0x5555u;
                while (mask) {
                    const qsizetype candidate = pos + __builtin_ctz(mask);
                    mask &= mask - 1;
                    if (candidate >= from && matchesAt(needle, data, size, candidate, end))
                        return candidate;
                    if (overBudget()) {
                        *reached = pos;
                        return kGaveUp;
                    }
                }
                pos += 16;
                continue;
            }
        }
#endif
        if (pos >= from && haystack[pos] == pattern[0]) {
            if (std::memcmp(haystack + pos, pattern.constData(), size_t(length)) == 0 &&
                matchesAt(needle, data, size, pos, end))
                return pos;
            if (overBudget()) {
                *reached = pos;
                return kGaveUp;
            }
        }
        pos += characterLength(data, size, pos);
    }
    *reached = pos;
    return -1;
}

qsizetype CardScanner::find(const Needle& needle, const char* data, const char* folded, qsizetype size,
                            qsizetype floor, qsizetype from, qsizetype end)
{
    const QByteArray& pattern = needle.hasLetters ? needle.folded : needle.bytes;
    const char* haystack = needle.hasLetters ? folded : data;
    const qsizetype length = pattern.size();
    Boundaries boundaries(data, size, floor);
    // Where byte matches come thick and all fall inside characters (one character repeated), stepping
    // from character to character is far cheaper than a byte search restarted after each of them.
    constexpr int kDenseMisses = 4;
    constexpr qsizetype kStepWindow = 4096;
    const bool isLong = length > kLongKeyword;
    Work work{0, from, from};
    int misses = 0;
    while (from + length <= end) {
        if (misses >= kDenseMisses) {
            const qsizetype stop = std::min(end - length, boundaries.known() + kStepWindow);
            qsizetype at = boundaries.known();
            const qsizetype found = findByCharacters(needle, data, haystack, size, from, end, &at, stop,
                                                     isLong ? &work : nullptr);
            if (found >= 0)
                return found;
            if (found == kGaveUp) {
                boundaries.moveTo(at);
                from = std::max(from, at);
                break;
            }
            boundaries.moveTo(at);
            from = std::max(from, at);
            misses = 0;
            continue;
        }
        const char* hit = findBytes(haystack + from, end - from, pattern.constData(), length, needle.probe,
                                    isLong ? &work : nullptr);
        if (!hit)
            return -1;
        const qsizetype pos = hit - haystack;
        if (pos == end)
            break; // the quick filter stopped paying off
        if (boundaries.at(pos)) {
            if (matchesAt(needle, data, size, pos, end))
                return pos;
            misses = 0;
        } else {
            ++misses;
        }
        from = pos + 1;
    }
    if (!isLong || from + length > end)
        return -1;
    // A long keyword over repetitive text: every byte read once from here on.
    LinearMatches matches(pattern, needle.borders);
    for (qsizetype at = from;;) {
        const qsizetype pos = matches.next(haystack, &at, end);
        if (pos < 0)
            return -1;
        if (boundaries.at(pos) && matchesAt(needle, data, size, pos, end))
            return pos;
    }
}

void CardScanner::scan(const char* data, qsizetype size, const RecordVisitor& visit) const
{
    if (matchesNothing())
        return;
    thread_local std::vector<char> foldBuffer;
    const char* folded = nullptr;
    if (m_primary.hasLetters || m_secondary.hasLetters) {
        foldBuffer.resize(size_t(size));
        for (qsizetype i = 0; i < size; ++i)
            foldBuffer[size_t(i)] = lowerAscii(data[i]);
        folded = foldBuffer.data();
    }
    qsizetype floor = leadingSpaces(data, size); // a boundary; every record before it is done
    const qsizetype primaryLength = m_primary.bytes.size();
    for (;;) {
        const qsizetype hit = find(m_primary, data, folded, size, floor, floor, size);
        if (hit < 0)
            return;
        const qsizetype begin = recordStart(data, size, floor, hit);
        const qsizetype end = nextCardEnd(data, size, hit, hit + primaryLength, size);
        if (end < 0)
            return; // the piece after the last "◇" is no record
        const bool both =
            m_secondary.bytes.isEmpty() || find(m_secondary, data, folded, size, begin, begin, end) >= 0;
        if (both && !visit(data + begin, data + end))
            return;
        floor = end + 2;
    }
}

QByteArray CardScanner::hitText(const char* begin, const char* end)
{
    QByteArray text = displayCardRecord(QByteArray::fromRawData(begin, end - begin));
    text.reserve(text.size() + 62);
    text += gb::kCrLf;
    text += QByteArray(60, '*');
    return text;
}
