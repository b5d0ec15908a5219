/*
 * Turns an OS error number or an SQLite result code into text for the user: a short Chinese cause
 * for the failures it knows, joined by withOriginal to the system's or SQLite's own wording. Codes
 * it does not know leave only that wording.
 */
#include "library/FailureText.h"

#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace failure {

namespace {

// Joins a cause with the original text, e.g. "没有权限" and "Permission denied" give "没有权限（Permission
// denied）". With no cause the original stands alone, and with neither the result is "原因不明".
QString withOriginal(const QString& cause, const QString& original)
{
    if (cause.isEmpty())
        return original.isEmpty() ? QStringLiteral("原因不明") : original;
    return original.isEmpty() ? cause : cause + QStringLiteral("（") + original + QStringLiteral("）");
}

QString errnoCause(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("磁盘空间已满");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case EROFS:
        return QStringLiteral("所在磁盘是只读的");
    case ENOTDIR:
        return QStringLiteral("路径中有一部分不是文件夹");
    case EISDIR:
        return QStringLiteral("是文件夹，不是文件");
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return QStringLiteral("文件正忙");
    case EIO:
        return QStringLiteral("磁盘读写出错，文件可能已损坏");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ELOOP:
        return QStringLiteral("路径中有符号链接");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("同时打开的文件太多");
    case ENOMEM:
        return QStringLiteral("内存不足");
    // An empty cause lets withOriginal show the system's text alone.
    default:
        return {};
    }
}

QString sqliteCause(int code)
{
    // Extended codes keep their primary code in the low byte, e.g. SQLITE_IOERR_READ (266) & 0xFF
    // = 10, SQLITE_IOERR.
    switch (code & 0xFF) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间已满");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有权限");
    case SQLITE_READONLY:
        return QStringLiteral("数据库是只读的");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被另一个程序使用");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库已损坏");
    case SQLITE_IOERR:
        return QStringLiteral("磁盘读写出错");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据不合数据库的约束");
    default:
        return {};
    }
}

} // namespace

QString ofErrno(int error)
{
    // Error 0 has no system text and no cause, so the result is "原因不明".
    return withOriginal(errnoCause(error), error ? QString::fromLocal8Bit(std::strerror(error)) : QString());
}

QString ofSqlite(int code, const QString& message)
{
    return withOriginal(sqliteCause(code), message);
}

} // namespace failure
