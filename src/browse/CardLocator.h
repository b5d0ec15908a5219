#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace confined {
class Root;
}

// What identifies a card in its card file: the header fields its index entry names.
struct CardHeader
{
    QByteArray title; // spaces removed, as the index entry holds it
    QByteArray region;
    QByteArray category;
    QByteArray yearFolder;
    QByteArray number;
};

// Where a card lies in its card file now.
struct CardSpan
{
    qint64 start = 0;           // its first byte, just after the previous "◇"
    qint64 end = 0;             // just past its "◇"
    qsizetype headerLength = 0; // bytes up to and including its fifth "〃"
    int position = 0;           // 1-based position among the file's cards
    qint64 recordLength() const { return end - start - 2; }
};

// Reads a card file in pieces, whatever its size, to find one card by its number and header, and writes
// the file anew with that card replaced or left out, every other byte as it is now.
class CardLocator final
{
public:
    // Opens the file for reading (a regular file only); false with problem() when it cannot.
    bool open(const confined::Root& root, const QString& path);
    // The first card whose header matches; nothing when none does or reading failed (problem() says).
    std::optional<CardSpan> find(const CardHeader& wanted);
    // length bytes from start; empty with problem() when they cannot be read.
    QByteArray read(qint64 start, qint64 length);

    struct Spliced
    {
        bool ok = false;
        bool opened = false;  // the temporary file was opened
        bool removed = false; // nothing but line breaks and spaces was left, so the file was removed
        QString error;
    };
    // Rewrites path (confined to root) through a temporary file as the open file's bytes with [start, end)
    // replaced by `replacement`. With removeWhenEmpty, a file left without any card is removed instead.
    Spliced splice(const confined::Root& root, const QString& path, qint64 start, qint64 end,
                   const QByteArray& replacement, bool removeWhenEmpty);

    const QString& problem() const { return m_problem; }

private:
    QFile m_file;
    QString m_problem;
};
