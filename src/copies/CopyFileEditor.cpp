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
Edit rewrite(const QString& path, const std::function<bool(const QByteArray&)>& matches,
             const std::function<std::optional<QByteArray>(const QByteArray&)>& change)
{
    Edit edit;
    const auto failed = [&edit](const QString& step, const QString& why) {
        edit.outcome = Outcome::failure(step, QStringLiteral("副本文件未能改写：") + why);
        return edit;
    };
    if (!isEditable(path)) {
        edit.outcome = Outcome::refused();
        return edit;
    }
    // A copy file of a library is rewritten by one writer at a time, as the library's other files are,
    // and opened confined to it; one elsewhere is opened beneath its own folder, without following a link.
    const QDir folder = QFileInfo(path).absoluteDir();
    std::optional<LibraryLock> lock;
    std::optional<confined::Root> root;
    if (folder.dirName() == QStringLiteral("副本备存")) {
        const InfoLibrary library(QFileInfo(folder.absolutePath()).path());
        root = library.files();
        lock.emplace(library.programFolder());
        if (!lock->isHeld())
            return failed(QStringLiteral("取得信息库的写入权"), gb::decode(lock->message()));
    } else {
        root.emplace(folder.absolutePath());
    }
    const confined::Read file = confined::readWhole(*root, path, CopyEntries::kMaxFileBytes);
    if (!file.ok) {
        if (file.found != confined::Kind::Missing || file.error != ENOENT)
            return failed(QStringLiteral("读取副本文件"), file.problem);
        edit.outcome = Outcome::refused();
        return edit;
    }
    const CopyEntries entries(file.bytes);
    QByteArray text;
    for (int position = 1; position <= entries.count(); ++position) {
        const QByteArray entry = entries.entry(position);
        if (entry.isEmpty())
            continue;
        if (matches(entry)) {
            edit.changed = true;
            if (const std::optional<QByteArray> replaced = change(entry))
                text += *replaced + gb::kCopyEnd;
            continue;
        }
        text += entry + gb::kCopyEnd;
    }
    if (QString problem; !confined::writeWhole(*root, path, text, &problem))
        return failed(QStringLiteral("写入副本文件"), problem);
    return edit;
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

Edit modify(const QString& path, const QByteArray& key, const QByteArray& content)
{
    // An imported copy becomes a card: the content obeys the card's rules.
    if (const auto problem = fieldrules::problem(fieldrules::Field::Content, content))
        return {Outcome::refused(gb::decode(*problem)), false};
    return rewrite(path, byKey(key), [&](const QByteArray&) -> std::optional<QByteArray> {
        return key + gb::kCopyFieldMark + content;
    });
}

Edit remove(const QString& path, const QByteArray& key)
{
    return rewrite(path, byKey(key), leftOut);
}

Edit removeShortEntry(const QString& path, const QByteArray& entry)
{
    return rewrite(
        path,
        [entry](const QByteArray& candidate) {
            return !entry.isEmpty() && candidate == entry && CopyEntries::key(candidate).isEmpty();
        },
        leftOut);
}

} // namespace CopyFileEditor
