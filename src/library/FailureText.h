#pragma once

#include <QString>

// One place that names why a file or database operation failed: a Chinese cause for the failures a user
// can act on (full disk, no permission, read-only, not a directory, busy, damaged), followed by the
// system's own text, e.g. "磁盘空间已满（No space left on device）".
namespace failure {

// The cause of an OS error number (errno).
QString ofErrno(int error);
// The cause of an SQLite result code (primary or extended) with SQLite's message.
QString ofSqlite(int code, const QString& message);

} // namespace failure
