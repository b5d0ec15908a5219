#include "copies/CopyFileEditor.h"

#include "copies/CopyEntries.h"
#include "library/ConfinedFiles.h"
#include "library/FieldRules.h"
#include "library/GbText.h"
#include "library/InfoLibrary.h"
#include "library/LibraryLock.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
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
    if (!isEditable(path))
        return outcome;
    // A copy file of a library is rewritten by one writer at a time, as the library's other files are,
    // and opened confined to it; one elsewhere is opened beneath its own folder, without following a link.
    const QDir folder = QFileInfo(path).absoluteDir();
    std::optional<LibraryLock> lock;
    std::optional<confined::Root> root;
    if (folder.dirName() == QStringLiteral("副本备存")) {
        const InfoLibrary library(QFileInfo(folder.absolutePath()).path());
        root = library.files();
        lock.emplace(library.programFolder());
        if (!lock->isHeld()) {
            outcome.error = gb::decode(lock->message());
            return outcome;
        }
    } else {
        root.emplace(folder.absolutePath());
    }
    const confined::Read file = confined::readWhole(*root, path, CopyEntries::kMaxFileBytes);
    if (!file.ok) {
        if (file.found != confined::Kind::Missing || file.error != ENOENT)
            outcome.error = file.problem;
        return outcome;
    }
    const CopyEntries entries(file.bytes);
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
    if (!confined::writeWhole(*root, path, text, &outcome.error))
        return outcome;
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
    // An imported copy becomes a card: the content obeys the card's rules.
    if (const auto problem = fieldrules::problem(fieldrules::Field::Content, content)) {
        Outcome refused;
        refused.refusal = gb::decode(*problem);
        return refused;
    }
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
