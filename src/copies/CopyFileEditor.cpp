#include "copies/CopyFileEditor.h"

#include "copies/CopyEntries.h"
#include "library/GbText.h"
#include "library/LibraryLock.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <functional>
#include <optional>

namespace CopyFileEditor {

namespace {

// Rebuilds the file from a fresh reading: each non-empty entry followed by "◆"; `change` gives the new
// text of an entry with the key, or nothing to leave it out.
Outcome rewrite(const QString& path, const std::function<bool(const QByteArray&)>& matches,
                const std::function<std::optional<QByteArray>(const QByteArray&)>& change)
{
    Outcome outcome;
    if (!isEditable(path) || !QFileInfo(path).isFile())
        return outcome;
    // A copy file of a library is rewritten by one writer at a time, as the library's other files are.
    const QDir folder = QFileInfo(path).absoluteDir();
    std::optional<LibraryLock> lock;
    if (folder.dirName() == QStringLiteral("副本备存")) {
        lock.emplace(QFileInfo(folder.absolutePath()).path());
        if (!lock->isHeld()) {
            outcome.error = gb::decode(lock->message());
            return outcome;
        }
    }
    QString problem;
    const CopyEntries entries = CopyEntries::read(path, &problem);
    if (!problem.isEmpty()) {
        outcome.error = problem;
        return outcome;
    }
    QByteArray text;
    for (const QByteArray& entry : entries.entries()) {
        if (entry.isEmpty())
            continue;
        if (matches(entry)) {
            outcome.changed = true;
            if (const std::optional<QByteArray> replaced = change(entry))
                text += *replaced + gb::kCopyEnd;
            continue;
        }
        text += entry + gb::kCopyEnd;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.error = file.errorString();
        return outcome;
    }
    if (file.write(text) != text.size()) {
        outcome.error = file.errorString();
        file.cancelWriting();
        return outcome;
    }
    if (!file.commit()) {
        outcome.error = file.errorString();
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace

bool isEditable(const QString& path)
{
    static const QRegularExpression copyName(QStringLiteral("^n\\d{12,}\\.txt$"));
    const QString name = QFileInfo(path).fileName();
    return copyName.match(name).hasMatch() ||
           (name.startsWith('n') && name.endsWith(QLatin1String(".txt")) && gb::encode(name).size() == 17);
}

namespace {

std::function<bool(const QByteArray&)> byKey(const QByteArray& key)
{
    return [key](const QByteArray& entry) { return !key.isEmpty() && CopyEntries::key(entry) == key; };
}

std::optional<QByteArray> leftOut(const QByteArray&)
{
    return std::nullopt;
}

} // namespace

Outcome modify(const QString& path, const QByteArray& key, const QByteArray& content)
{
    return rewrite(path, byKey(key), [&](const QByteArray&) -> std::optional<QByteArray> {
        return key + gb::kCopyFieldMark + content;
    });
}

Outcome remove(const QString& path, const QByteArray& key)
{
    return rewrite(path, byKey(key), leftOut);
}

Outcome removeShortEntry(const QString& path, const QByteArray& entry)
{
    return rewrite(
        path,
        [entry](const QByteArray& candidate) {
            return !entry.isEmpty() && candidate == entry && CopyEntries::key(candidate).isEmpty();
        },
        leftOut);
}

} // namespace CopyFileEditor
