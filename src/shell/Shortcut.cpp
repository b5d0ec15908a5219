/*
 * Builds the program's desktop entry and writes it into the program folder and, if it is an
 * existing folder, the desktop folder. make builds the bytes once and sorts each target by
 * comparing them with what is on disk. It asks askReplace only about the targets that differ, then
 * writes the missing ones and, on consent, the differing ones through write. write commits via
 * QSaveFile and then adds owner execute permission. The Report's lists become headed blocks in the
 * outcome message.
 */
#include "shell/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Shortcut {

namespace {

// One argument of an Exec line: quoted, with the characters the desktop entry format reserves escaped,
// "%" doubled so that it is not read as a field code, then escaped once more as a string value.
QString execArgument(const QString& argument)
{
    // Worked example: a"b%c becomes a\"b%%c in the loop, then a\\"b%%c after the replace below,
    // and is returned as "a\\"b%%c".
    QString quoted;
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    // This runs after the loop on purpose: it doubles the backslashes the loop inserted as well,
    // which is the second, string-level escape.
    quoted.replace('\\', QStringLiteral("\\\\"));
    return '"' + quoted + '"';
}

// A plain string value: backslashes and line breaks escaped.
QString stringValue(const QString& value)
{
    QString out = value;
    // Backslashes are doubled first; doing it after the line-break replacements would double the
    // backslash of each \n and \r too.
    out.replace('\\', QStringLiteral("\\\\"));
    out.replace('\n', QStringLiteral("\\n"));
    out.replace('\r', QStringLiteral("\\r"));
    return out;
}

// Empty on success, else the failed step and its cause.
QString write(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("不能打开临时文件（%1）").arg(file.errorString());
    // A short write counts as a failure; cancelWriting discards the temporary file, so the
    // shortcut already at path stays as it was.
    if (file.write(content) != content.size()) {
        const QString cause = file.errorString();
        file.cancelWriting();
        return QStringLiteral("写入失败（%1）").arg(cause);
    }
    if (!file.commit())
        return QStringLiteral("不能保存（%1）").arg(file.errorString());
    // Desktops start only entries that are marked executable.
    if (!QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser))
        return QStringLiteral("不能设为可执行");
    return QString();
}

QByteArray currentContent(const QString& path)
{
    QFile file(path);
    // A shortcut is a few hundred bytes; anything else there is not ours to read whole.
    constexpr qint64 kLargest = 64 * 1024;
    // A folder, a dangling link or an unreadable file gives empty bytes, which never equal the
    // entry, so make sorts such a target as differing; a file over the limit is read only in part
    // and also compares unequal.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(kLargest);
}

QString listed(const QString& heading, const QStringList& paths)
{
    // An empty list yields nothing, heading included; heading H with paths a and b gives "H\n  a\n
    // b\n".
    return paths.isEmpty() ? QString()
                           : heading + QStringLiteral("\n  ") + paths.join(QStringLiteral("\n  ")) + '\n';
}

QString reportText(const Report& report)
{
    QString text = listed(QStringLiteral("已创建快捷方式："), report.made) +
                   listed(QStringLiteral("已替换快捷方式："), report.replaced) +
                   listed(QStringLiteral("快捷方式已存在，无需重建："), report.unchanged) +
                   listed(QStringLiteral("保留了原有的快捷方式："), report.kept) +
                   listed(QStringLiteral("不能创建快捷方式："), report.failed);
    if (report.noDesktop)
        text += QStringLiteral("找不到桌面文件夹，桌面上没有创建快捷方式。\n");
    return text.trimmed();
}

} // namespace

QString fileName()
{
    return QStringLiteral("集萃星盒.desktop");
}

QByteArray desktopEntry(const QString& executable, const QString& programFolder)
{
    const QString text =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.0\n"
                       "Name=集萃星盒\n"
                       "Comment=集萃星盒正式版 2.41\n"
                       "Icon=jcxh\n"
                       "Exec=%1 --library %2\n"
                       "Path=%3\n"
                       "Terminal=false\n")
            .arg(execArgument(executable), execArgument(programFolder), stringValue(programFolder));
    return text.toUtf8();
}

Report make(const QString& programFolder, const QString& desktopFolder, const QString& executable,
            const AskReplace& askReplace)
{
    Report report;
    const QByteArray content = desktopEntry(executable, programFolder);
    // The program-folder shortcut is always the first target; an empty or non-existent desktop
    // folder only sets noDesktop.
    QStringList targets{QDir(programFolder).filePath(fileName())};
    if (!desktopFolder.isEmpty() && QFileInfo(desktopFolder).isDir())
        targets.append(QDir(desktopFolder).filePath(fileName()));
    else
        report.noDesktop = true;

    QStringList missing;
    QStringList differing;
    for (const QString& target : targets) {
        // A dangling link is not treated as missing: it is sorted as differing, so it is replaced
        // only with consent.
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
            missing.append(target);
        else if (currentContent(target) == content)
            report.unchanged.append(target);
        else
            differing.append(target);
    }
    // Without a callback, or with no differing target, nothing is asked and every differing
    // shortcut is kept.
    const bool replace = !differing.isEmpty() && askReplace && askReplace(differing);
    if (!replace)
        report.kept = differing;

    const auto writeEach = [&](const QStringList& paths, QStringList& done) {
        for (const QString& target : paths) {
            const QString problem = write(target, content);
            if (problem.isEmpty())
                done.append(target);
            else
                report.failed.append(target + QStringLiteral("：") + problem);
        }
    };
    writeEach(missing, report.made);
    if (replace)
        writeEach(differing, report.replaced);
    if (!report.failed.isEmpty())
        report.outcome = Outcome::failure(QStringLiteral("写入快捷方式"), QString());
    // Set last, so the message is the full report text even when failure set one of its own.
    report.outcome.message = reportText(report);
    return report;
}

} // namespace Shortcut
