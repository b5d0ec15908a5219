/*
 * Splits a copy file's text into entries at each end mark, keeping only start and length spans so
 * that entries are cut from the one stored buffer on request. read loads the file under the size
 * cap. label, fields, content and key then interpret a single entry's text, with the field mark
 * separating five fields from the content.
 */
#include "copies/CopyEntries.h"

#include "library/CardFormat.h"
#include "library/GbText.h"
#include "library/OutsideFile.h"

CopyEntries::CopyEntries(const QByteArray& text) : m_text(text)
{
    const QByteArray end(gb::kCopyEnd);
    qsizetype start = 0;
    // Each end mark closes one entry, so two adjacent marks give an empty entry that still counts.
    // For example, the text A◆◆ yields the entry A and one empty entry.
    for (qsizetype hit = gb::indexOf(text, end, 0); hit >= 0; hit = gb::indexOf(text, end, start)) {
        m_spans.append({start, hit - start});
        start = hit + end.size();
    }
    // Text after the last "◆" that is only white space is not an entry.
    if (!gb::removeSpaces(text.mid(start)).trimmed().isEmpty())
        m_spans.append({start, text.size() - start});
}

QByteArray CopyEntries::entry(int position) const
{
    return entryView(position).toByteArray();
}

QByteArrayView CopyEntries::entryView(int position) const
{
    // A position outside 1..count gives an empty view, and entry() then returns an empty array.
    if (position < 1 || position > m_spans.size())
        return {};
    const Span& span = m_spans.at(position - 1);
    return QByteArrayView(m_text).sliced(span.start, span.size);
}

CopyEntries CopyEntries::read(const QString& path, QString* problem)
{
    const outsidefile::Read file = outsidefile::read(path, kMaxFileBytes);
    if (!file.ok()) {
        // A missing file yields no entries and leaves problem as it was.
        if (problem && file.status != outsidefile::Read::Status::Missing)
            *problem = file.problem;
        return {};
    }
    return CopyEntries(file.bytes);
}

QByteArray CopyEntries::number(int position)
{
    return gb::zeroPadded(position, 3);
}

QByteArray CopyEntries::label(int position) const
{
    const QByteArray text = entry(position);
    qsizetype start = 0;
    int length = 0;
    // Steps by the length isSpaceAt reports, since one space may take more than one byte.
    while (start < text.size() && gb::isSpaceAt(text, start, &length))
        start += length;
    const QByteArray rest = text.mid(start);
    const qsizetype mark = gb::indexOf(rest, gb::kCopyFieldMark);
    return number(position) + ' ' + (mark < 0 ? rest : rest.left(mark));
}

QList<QByteArray> CopyEntries::fields(const QByteArray& entry)
{
    return splitRecordFields(entry, gb::kCopyFieldMark);
}

QByteArray CopyEntries::content(const QByteArray& entry)
{
    const QList<QByteArray> parts = fields(entry);
    // Exactly six parts are required; any other count gives empty content.
    return parts.size() == 6 ? parts.at(5) : QByteArray();
}

QByteArray CopyEntries::key(const QByteArray& entry)
{
    const QList<QByteArray> parts = fields(entry);
    if (parts.size() < 6)
        return {};
    // The first five fields are rejoined with the same mark. Two entries with equal title, region,
    // category, year and number therefore share a key whatever their content.
    return parts.mid(0, 5).join(QByteArray(gb::kCopyFieldMark));
}
