#include "copies/CopyFileEditor.h"

#include "copies/CopyEntries.h"
#include "library/FieldRules.h"
#include "library/GbText.h"
#include "library/LibraryLock.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <optional>

namespace CopyFileEditor {

namespace {

// Rebuilds the file from a fresh reading: each non-empty entry followed by "◆"; `change` gives the new
// text of an entry with the key, or nothing to leave it out.
Outcome rewrite(const QString& path, const QByteArray& key,
                const std::function<std::optional<QByteArray>(const QByteArray&)>& change)
{
    Outcome outcome;
    if (key.isEmpty() || !isEditable(path) || !QFileInfo(path).isFile())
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
        if (CopyEntries::key(entry) == key) {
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

Outcome modify(const QString& path, const QByteArray& key, const QByteArray& content)
{
    // An imported copy becomes a card: the content obeys the card's rules.
    if (const auto problem = fieldrules::problem(fieldrules::Field::Content, content)) {
        Outcome refused;
        refused.refusal = gb::decode(*problem);
        return refused;
    }
    return rewrite(path, key, [&](const QByteArray&) -> std::optional<QByteArray> {
        return key + gb::kCopyFieldMark + content;
    });
}

Outcome remove(const QString& path, const QByteArray& key)
{
    return rewrite(path, key, [](const QByteArray&) -> std::optional<QByteArray> { return std::nullopt; });
}

} // namespace CopyFileEditor
