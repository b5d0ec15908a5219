#pragma once

#include <QByteArray>
#include <functional>
#include <vector>

// Finds the card records of one card file's text that hold the keywords. A keyword matches only on
// whole characters; ASCII letters match without regard to case where they are single-byte characters.
// The first keyword is searched over the whole text before any record is split off, so a file without
// it costs one pass of memmem.
class CardScanner final
{
public:
    // Keywords with their spaces removed; both empty matches nothing.
    CardScanner(QByteArray keyword1, QByteArray keyword2);

    bool matchesNothing() const
    {
        return m_primary.bytes.isEmpty() || !m_primary.possible || !m_secondaryPossible;
    }

    // Called with each matching record [begin, end) of the text, in order; returning false stops.
    using RecordVisitor = std::function<bool(const char* begin, const char* end)>;
    // Scans one file's whole text. The text before the first record is trimmed of spaces; the piece
    // after the last "◇" is not a record.
    void scan(const char* data, qsizetype size, const RecordVisitor& visit) const;

    // The record as a result page shows it: first five "〃" as "/", then CR LF and 60 "*".
    static QByteArray hitText(const char* begin, const char* end);
    // Offset of the first character that is not a space.
    static qsizetype leadingSpaces(const char* data, qsizetype size);

    // The full compares a long keyword's search has made since `origin`; beyond a few per byte passed the
    // search goes on by a scan linear in the bytes.
    struct Work
    {
        qsizetype spent = 0;
        qsizetype origin = 0;
        qsizetype base = 0; // where the text handed to the byte search begins
        bool exceeded(qsizetype length, qsizetype at);
    };

private:
    struct Needle
    {
        QByteArray bytes;
        QByteArray folded; // bytes with every 'A'..'Z' byte lowered, for a first pass that may overmatch
        bool hasLetters = false;
        bool possible = true; // false when the keyword holds "◇", which no record contains
        // The byte tested beside the first one before a position is compared in full: the last one, or
        // where a keyword that starts with a repeated run breaks the run.
        qsizetype probe = 0;
        // For a long keyword: the longest proper border of each prefix of the searched pattern, so that a
        // scan never steps back (Knuth-Morris-Pratt).
        std::vector<qsizetype> borders;
    };
    // Keywords longer than this are checked in full by a scan linear in the bytes passed whenever the
    // quick filter on their first and last byte stops paying off; shorter ones cost at most this many
    // byte compares per position.
    static constexpr qsizetype kLongKeyword = 32;
    static Needle makeNeedle(const QByteArray& keyword);
    // Position of the first match in [from, end) whose start is a boundary at or after floor; -1 if none.
    static qsizetype find(const Needle& needle, const char* data, const char* folded, qsizetype size,
                          qsizetype floor, qsizetype from, qsizetype end);
    static bool matchesAt(const Needle& needle, const char* data, qsizetype size, qsizetype pos,
                          qsizetype end);
    // find() where byte matches come thick and fall inside characters: steps from the boundary *reached
    // character by character up to stop, leaving *reached on the boundary where it ended.
    // With work (a long keyword), it returns kGaveUp once full compares stop paying off, *reached on a
    // boundary from which the linear scan goes on.
    static qsizetype findByCharacters(const Needle& needle, const char* data, const char* haystack,
                                      qsizetype size, qsizetype from, qsizetype end, qsizetype* reached,
                                      qsizetype stop, Work* work = nullptr);
    static constexpr qsizetype kGaveUp = -2;

    Needle m_primary;
    Needle m_secondary; // empty with one keyword
    bool m_secondaryPossible = true;
};
