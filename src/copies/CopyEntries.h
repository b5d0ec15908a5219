#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The entries of one copy file as the copy windows list them. A copy file may come from another
// machine, so any bytes are accepted: nothing here assumes a well-formed entry.
class CopyEntries final
{
public:
    CopyEntries() = default;
    explicit CopyEntries(const QByteArray& text);
    // Copy files larger than this are refused rather than read: the program writes them up to 150,000
    // bytes, and a merged or exported file stays far below it.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
    // Reads the whole file; a missing or unreadable file gives no entries. problem receives why an existing
    // name could not be read (not a regular file, too large, unreadable); it stays empty for a missing one.
    static CopyEntries read(const QString& path, QString* problem = nullptr);

    bool isEmpty() const { return m_spans.isEmpty(); }
    int count() const { return int(m_spans.size()); }
    // Entry text without its "◆"; positions count from 1; nothing for a position past the ends.
    QByteArray entry(int position) const;
    // The same text looked at in place, valid while these entries are.
    QByteArrayView entryView(int position) const;

    // "001 title": the position with at least three digits (more for a file beyond 999 entries), a space
    // and the text before the first "¨" once leading spaces are removed.
    QByteArray label(int position) const;
    static QByteArray number(int position);

    // The first five "¨" separate title, region, category, year and number; the rest is the content,
    // so content holding "¨" survives.
    static QList<QByteArray> fields(const QByteArray& entry);
    // The content shown for an entry: empty when the entry has fewer than six fields.
    static QByteArray content(const QByteArray& entry);
    // title¨region¨category¨year¨number, or nothing for an entry with fewer than six fields.
    static QByteArray key(const QByteArray& entry);

private:
    // The file's text, read once; an entry is cut from it only when asked for, so a large file is not
    // held twice.
    QByteArray m_text;
    struct Span
    {
        qsizetype start;
        qsizetype size;
    };
    QList<Span> m_spans;
};
