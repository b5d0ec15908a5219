/*
 * Finds one card in a card file without loading the whole file, and rewrites the file with that
 * card's bytes replaced. open duplicates a descriptor from the confined-file layer into m_file,
 * and find, read and splice all use that descriptor, so open must succeed first. find reads the
 * file in chunks, one whole character at a time, and treats each card end mark as a card boundary.
 * It collects each card's header up to its fifth field mark and returns the span of the first card
 * whose header matches. splice assembles the file's bytes before the span, the replacement and the
 * bytes after it, then either writes them back whole or removes the file when nothing but spaces
 * and line breaks would remain.
 */
#include "browse/CardLocator.h"

#include "library/ConfinedFiles.h"
#include "library/GbText.h"

#include <cstring>
#include <unistd.h>

namespace {

// Read size of 1 MiB; the buffer holds at most one chunk plus the under-4-byte tail left from the
// one before.
constexpr qint64 kChunk = 1 << 20;
// A header longer than this is no header of a card the program wrote.
constexpr qsizetype kLongestHeader = 64 * 1024;

// Strips only the CR and LF bytes at the very start: "\r\n\r\nAB" gives "AB", while breaks inside
// the text stay.
QByteArray withoutLeadingBreaks(const QByteArray& text)
{
    qsizetype start = 0;
    while (start < text.size() && (text[start] == '\r' || text[start] == '\n'))
        ++start;
    return text.mid(start);
}

// The header up to its fifth "〃", line breaks before it (between records of older files) ignored; the
// number is unique in its index database, the other fields guard against a stray match.
bool matches(const QByteArray& header, const CardHeader& wanted)
{
    // A full header ends at its fifth field mark, so it splits into exactly six parts; title and
    // year folder are compared with spaces removed, as the index entry stores them.
    const QList<QByteArray> fields = gb::split(withoutLeadingBreaks(header), gb::kFieldMark);
    return fields.size() == 6 && fields[4] == wanted.number &&
           withoutLeadingBreaks(gb::removeSpaces(fields[0])) == withoutLeadingBreaks(wanted.title) &&
           fields[1] == wanted.region && fields[2] == wanted.category &&
           gb::removeSpaces(fields[3]) == wanted.yearFolder;
}

// True for a size of 0, so an empty replacement counts as blank.
bool isBlank(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] != ' ' && data[i] != '\r' && data[i] != '\n')
            return false;
    }
    return true;
}

} // namespace

bool CardLocator::open(const confined::Root& root, const QString& path)
{
    m_problem.clear();
    const confined::Opened opened = confined::openFile(root, path, confined::Access::Read);
    if (!opened.ok()) {
        m_problem = opened.problem;
        return false;
    }
    // dup gives m_file a descriptor of its own, which AutoCloseHandle closes together with m_file;
    // if QFile refuses it, it is closed here instead.
    const int fd = ::dup(opened.fd.get());
    if (fd < 0 || !m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        m_problem = m_file.errorString();
        return false;
    }
    return true;
}

std::optional<CardSpan> CardLocator::find(const CardHeader& wanted)
{
    // Each call scans again from offset 0.
    if (!m_file.isOpen() || !m_file.seek(0)) {
        m_problem = m_file.errorString();
        return std::nullopt;
    }
    QByteArray buffer; // bytes not yet looked at start at buffer[pos], file offset base + pos
    qint64 base = 0;
    qsizetype pos = 0;
    bool atEnd = false;
    // span describes the card being scanned: start is just past the previous end mark, and
    // position counts the end marks seen so far.
    CardSpan span;
    QByteArray header;
    // marks counts field marks in the current header; once headerDone is set, no more bytes are
    // collected until the next card.
    int marks = 0;
    bool headerDone = false;
    for (;;) {
        // Whole characters only: a character is at most 4 bytes.
        if (!atEnd && buffer.size() - pos < 4) {
            // Drops the consumed bytes and moves base forward so that base + pos is still the file
            // offset. Example: pos 1048574 in a 1048576-byte buffer leaves 2 bytes, base grows by
            // 1048574, and the next chunk is appended after them.
            base += pos;
            buffer.remove(0, pos);
            pos = 0;
            const QByteArray more = m_file.read(kChunk);
            // An empty read with no error means end of file; the last bytes left in the buffer are
            // still scanned after that.
            if (more.isEmpty()) {
                if (m_file.error() != QFileDevice::NoError) {
                    m_problem = m_file.errorString();
                    return std::nullopt;
                }
                atEnd = true;
            }
            buffer += more;
            continue;
        }
        // The end was reached without a match; bytes after the last end mark never form a returned
        // card.
        if (pos >= buffer.size())
            return std::nullopt;
        const int length = gb::charLength(buffer, pos);
        const char* at = buffer.constData() + pos;
        // Marks are compared only at character starts, so the trailing byte of one character and
        // the lead byte of the next are never taken for a mark. Example: a card at 0 whose end
        // mark sits at 10 gives end 12 and recordLength 10.
        if (length == 2 && std::memcmp(at, gb::kCardEnd, 2) == 0) {
            ++span.position;
            span.end = base + pos + 2;
            if (headerDone && matches(header, wanted)) {
                span.headerLength = header.size();
                return span;
            }
            span.start = span.end;
            header.clear();
            marks = 0;
            headerDone = false;
        } else if (!headerDone && header.size() <= kLongestHeader) {
            header.append(at, length);
            // Because of short-circuiting, ++marks runs only on a field mark, so headerDone turns
            // true exactly on the fifth one.
            headerDone = length == 2 && std::memcmp(at, gb::kFieldMark, 2) == 0 && ++marks == 5;
        }
        pos += length;
    }
}

QByteArray CardLocator::read(qint64 start, qint64 length)
{
    if (!m_file.seek(start)) {
        m_problem = m_file.errorString();
        return {};
    }
    // A short read, including one past the end of the file, is treated as a failure.
    QByteArray bytes = m_file.read(length);
    if (bytes.size() != length) {
        m_problem = m_file.errorString();
        return {};
    }
    return bytes;
}

CardLocator::Spliced CardLocator::splice(const confined::Root& root, const QString& path, qint64 start,
                                         qint64 end, const QByteArray& replacement, bool removeWhenEmpty)
{
    Spliced result;
    result.opened = true;
    // blank starts from the replacement and is ANDed with every copied piece, so it ends true only
    // if the whole new content is spaces and line breaks.
    bool blank = isBlank(replacement.constData(), replacement.size());
    QByteArray after;
    // Appends [from, to) of the open file, to = -1 for its end.
    auto copy = [&](qint64 from, qint64 to) {
        if (!m_file.seek(from))
            return false;
        // With to < 0 the loop reads until an empty read, which is a success only if it was plain
        // end of file; a bounded range that runs dry early fails.
        for (qint64 at = from; to < 0 || at < to;) {
            const QByteArray piece = m_file.read(to < 0 ? kChunk : std::min(kChunk, to - at));
            if (piece.isEmpty())
                return to < 0 && m_file.error() == QFileDevice::NoError;
            blank = blank && isBlank(piece.constData(), piece.size());
            after.append(piece);
            at += piece.size();
        }
        return true;
    };
    // Example: start 100 and end 150 give bytes 0–99, then the replacement, then byte 150 to the
    // end; an empty replacement drops the card. The whole new file is held in memory.
    if (!copy(0, start)) {
        result.error = m_file.errorString();
        return result;
    }
    after.append(replacement);
    if (!copy(end, -1)) {
        result.error = m_file.errorString();
        return result;
    }
    if (removeWhenEmpty && blank) {
        // When the file is removed, ok follows the result of the removal.
        result.removed = confined::removeFile(root, path, &result.error);
        result.ok = result.removed;
        return result;
    }
    result.ok = confined::writeWhole(root, path, after, &result.error);
    return result;
}
