#pragma once

#include "library/Outcome.h"

#include <QByteArray>
#include <QString>

// Files read into and saved from the capture board. The board holds text with LF line breaks; files
// hold GB18030 with CR LF.
namespace boardfile {

// Files larger than this are refused: the board is meant for about 50,000 bytes of text.
inline constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024;

// GB18030 as a rule; bytes that are valid UTF-8 (with a BOM, or with any non-ASCII byte) are read as
// UTF-8, since most UTF-8 Chinese text is also a valid but meaningless GB18030 byte string.
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& boardText);

// What the board says when a file is no passage, or could not be saved.
QString notPlainTextMessage();
QString saveErrorMessage();

struct Read
{
    Outcome outcome; // refused: not plain text or too large; failed: the file could not be read
    QString text;    // board form (LF line breaks)
};
// Rich text (RTF) or a binary document (a NUL byte), which the board cannot show as its text.
bool isPlainText(const QByteArray& bytes);
Read read(const QString& path);

// Replaces the file as a whole or leaves the old one untouched.
Outcome write(const QString& path, const QByteArray& bytes);

} // namespace boardfile
