#include "copies/CopyImporter.h"

#include "copies/CardBatch.h"
#include "copies/CopyEntryRules.h"
#include "library/CardStorage.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/IndexEntry.h"
#include "library/LibraryLock.h"
#include "library/RecordStore.h"
#include "library/WriteIntent.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <map>
#include <memory>

namespace {

// Index databases held open at once; beyond this the import commits and starts again, so a file with
// entries for thousands of year folders and categories cannot run out of file handles.
constexpr int kOpenDatabases = 64;
// The longest file name the usual Linux file systems take, in bytes.
constexpr int kLongestName = 255;

QByteArray markMessage(const char* whatUtf8, const char* mark)
{
    return gb::u8(whatUtf8) + gb::u8("中含有“") + QByteArray(mark) + gb::u8("”字符，不能存入信息库。");
}

// A mark inside a field would end the field or the record early when the card file is read back.
std::optional<QByteArray> corruptingMark(const CopyImporter::Prepared& p)
{
    const struct
    {
        const QByteArray& value;
        const char* what;
    } names[] = {
        {p.title, "题目"}, {p.region, "地区或范围"}, {p.category, "分类目录"}, {p.year, "年限或年份"}};
    for (const auto& name : names) {
        for (const char* mark : {gb::kFieldMark, gb::kCardEnd, "&"}) {
            if (gb::contains(name.value, QByteArray(mark)))
                return markMessage(name.what, mark);
        }
    }
    if (gb::contains(p.content, QByteArray(gb::kCardEnd)))
        return markMessage("信息内容", gb::kCardEnd);
    return std::nullopt;
}

// Whether the bytes are whole GB18030 characters. A stray byte would make the card file's marks
// unreadable to the character-aware reader, so such an entry is refused rather than filed.
bool wellFormed(const QByteArray& text)
{
    const auto* data = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype size = text.size();
    auto between = [](unsigned char c, int low, int high) { return c >= low && c <= high; };
    for (qsizetype i = 0; i < size;) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
        } else if (!between(lead, 0x81, 0xFE) || i + 1 >= size) {
            return false;
        } else if (between(data[i + 1], 0x30, 0x39)) {
            if (i + 3 >= size || !between(data[i + 2], 0x81, 0xFE) || !between(data[i + 3], 0x30, 0x39))
                return false;
            i += 4;
        } else if (between(data[i + 1], 0x40, 0x7E) || between(data[i + 1], 0x80, 0xFE)) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

struct OpenIndex
{
    RecordFile file;
    std::unique_ptr<RecordTransaction> transaction;
    qint64 nextNumber = 1;
};

} // namespace

CopyImporter::CopyImporter(const QString& programFolder, QByteArray installationNumber)
    : m_library(programFolder), m_installationNumber(std::move(installationNumber)),
      m_catalog(CategoryCatalog::load(programFolder))
{
}

CopyImporter::Prepared CopyImporter::prepare(const QByteArray& entry) const
{
    Prepared p;
    const QList<QByteArray> parts = CopyEntries::fields(entry);
    if (parts.size() < 6) {
        p.reason = gb::u8("不是完整的副本条目。");
        return p;
    }
    if (!wellFormed(entry)) {
        p.reason = gb::u8("含有无法识别的字符。");
        return p;
    }
    p.title = gb::removeSpaces(parts.at(0));
    p.region = gb::removeSpaces(parts.at(1));
    p.category = gb::removeSpaces(parts.at(2));
    p.year = gb::removeSpaces(parts.at(3));
    p.content = parts.at(5);
    if (p.category.isEmpty() || p.year.isEmpty() || p.region.isEmpty()) {
        p.reason = gb::u8("缺少分类目录、年份或地区。");
        return p;
    }
    if (const auto unreachable = CopyEntryRules::unreachableReason(p.title, p.category, p.year, m_catalog)) {
        p.reason = *unreachable;
        return p;
    }
    if (const auto mark = corruptingMark(p)) {
        p.reason = *mark;
        return p;
    }
    p.key = p.category;
    for (const CategoryCatalog::CustomCategory& custom : m_catalog.customCategories()) {
        if (gb::removeSpaces(gb::leftBytes(custom.nameField, 4)) == p.category) {
            p.key = gb::removeSpaces(custom.code);
            break;
        }
    }
    for (const auto& [value, what] :
         {std::pair{p.region, "地区或范围"}, std::pair{p.year, "年限或年份"}, std::pair{p.key, "分类目录"}}) {
        if (const auto message = unsafeNameMessage(value, what)) {
            p.reason = *message;
            return p;
        }
    }
    const QString folder = m_library.cardFolder(p.key, p.year);
    const QString cardName =
        QStringLiteral("n") + InfoLibrary::hostName(p.region) + QStringLiteral("0000001.txt");
    const QString indexName = QFileInfo(m_library.indexDatabasePath(p.year, p.key)).fileName();
    for (const QString& name :
         {cardName, indexName, InfoLibrary::hostName(p.key), InfoLibrary::hostName(p.year)}) {
        if (QFile::encodeName(name).size() > kLongestName) {
            p.reason = gb::u8("分类目录、年份或地区过长，不能用作文件名。");
            return p;
        }
    }
    const QString cardFile = folder + '/' + cardName;
    if (p.key.isEmpty() || !m_library.contains(cardFile) ||
        !m_library.contains(m_library.indexDatabasePath(p.year, p.key))) {
        p.reason = gb::u8("存放位置不在本程序的安装目录中。");
        return p;
    }
    return p;
}

QList<ImportedEntry> CopyImporter::import(const CopyEntries& entries, const QList<int>& positions,
                                          const Progress& progress) const
{
    const CardStorage storage(m_library, m_installationNumber);
    QList<ImportedEntry> outcomes;
    // One writer at a time, for the whole import.
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld()) {
        for (const int position : positions) {
            ImportedEntry outcome;
            outcome.position = position;
            if (position >= 1 && position <= entries.count())
                outcome.title = gb::removeSpaces(CopyEntries::fields(entries.entry(position)).value(0));
            outcome.reason = lock.message();
            outcomes.append(outcome);
        }
        return outcomes;
    }
    std::map<std::pair<QByteArray, QByteArray>, std::unique_ptr<OpenIndex>> open;
    CardBatch cards(storage);
    // Outcomes whose index records wait for the commit, with the record that names their card.
    struct Pending
    {
        qsizetype outcome;
        qint64 recordId;
    };
    QList<Pending> pending;
    // The last entry placed into each card file: the index holding it proves the file's append.
    QHash<QString, std::pair<QString, QByteArray>> proofs;

    // The card files reach the disk before any index entry naming them is committed; the entries of a
    // card file that could not be written are taken out again first.
    auto commitAll = [&]() {
        QList<WriteIntent::Item> items;
        for (const auto& [file, sizeBefore] : cards.plannedFiles()) {
            const auto& [indexPath, entry] = proofs.value(file);
            items.append({file, sizeBefore, indexPath, entry, {}});
        }
        WriteIntent intent(m_library);
        QString intentError;
        const bool recorded = items.isEmpty() || intent.record(items, &intentError);
        const CardBatch::Written written = recorded ? cards.write() : cards.discard(intentError);
        for (const Pending& waiting : std::as_const(pending)) {
            ImportedEntry& outcome = outcomes[waiting.outcome];
            const auto failed = written.failures.constFind(outcome.cardFile);
            if (failed != written.failures.constEnd() || !written.synced) {
                outcome.filed = false;
                outcome.reason =
                    gb::u8("未能写入信息库：") +
                    gb::encode(failed != written.failures.constEnd() ? *failed : written.syncError);
                open.at({outcome.yearFolder, outcome.categoryKey})->file.markDeleted(waiting.recordId);
            }
        }
        for (auto& [where, index] : open) {
            if (recorded && index->transaction->commit())
                continue;
            for (const Pending& waiting : std::as_const(pending)) {
                ImportedEntry& outcome = outcomes[waiting.outcome];
                if (outcome.filed && std::pair{outcome.yearFolder, outcome.categoryKey} == where) {
                    outcome.filed = false;
                    outcome.reason = gb::u8("索引未能写入。");
                }
            }
        }
        pending.clear();
        open.clear();
        proofs.clear();
        // Appends whose entries did not reach their index are cut back, so no card is left unnamed.
        intent.settle();
    };

    for (const int position : positions) {
        if (progress)
            progress(position);
        ImportedEntry outcome;
        outcome.position = position;
        if (position < 1 || position > entries.count()) {
            outcome.reason = gb::u8("副本文件中没有这一条。");
            outcomes.append(outcome);
            continue;
        }
        const Prepared p = prepare(entries.entry(position));
        outcome.title = p.title.isEmpty()
                            ? gb::removeSpaces(CopyEntries::fields(entries.entry(position)).value(0))
                            : p.title;
        outcome.categoryKey = p.key;
        outcome.yearFolder = p.year;
        outcome.region = p.region;
        if (!p.reason.isEmpty()) {
            outcome.reason = p.reason;
            outcomes.append(outcome);
            continue;
        }

        const auto where = std::pair{p.year, p.key};
        auto it = open.find(where);
        if (it == open.end()) {
            if (int(open.size()) >= kOpenDatabases)
                commitAll();
            auto index = std::make_unique<OpenIndex>();
            QByteArray message;
            if (!storage.prepareFolders(p.year, p.key, &message)) {
                outcome.reason = message;
                outcomes.append(outcome);
                continue;
            }
            const QString indexPath = m_library.indexDatabasePath(p.year, p.key);
            if (!index->file.open(indexPath) || !index->file.hasNumberCache()) {
                outcome.reason = CardStorage::damagedIndexMessage(indexPath);
                outcomes.append(outcome);
                continue;
            }
            const std::optional<qint64> next = CardStorage::nextNumber(index->file);
            if (!next) {
                outcome.reason = CardStorage::numbersUsedUpMessage(indexPath);
                outcomes.append(outcome);
                continue;
            }
            index->transaction = std::make_unique<RecordTransaction>(index->file);
            index->nextNumber = *next;
            it = open.emplace(where, std::move(index)).first;
        }
        OpenIndex& index = *it->second;
        if (index.nextNumber > 99999999) {
            outcome.reason = CardStorage::numbersUsedUpMessage(index.file.path());
            outcomes.append(outcome);
            continue;
        }
        const InfoCard card{p.title,  p.region, p.category, p.year, gb::zeroPadded(index.nextNumber, 8),
                            p.content};
        const QString cardFile = cards.place(index.file, card, m_library.cardFolder(p.key, p.year));
        const QByteArray entry = IndexEntry::build(card.title, card.region, card.category, card.number,
                                                   InfoLibrary::storedPath(cardFile));
        const std::optional<qint64> freeId = index.file.firstFreeId();
        const qint64 recordId =
            freeId ? (index.file.update(*freeId, 0, entry) ? *freeId : 0) : index.file.append({entry});
        if (recordId == 0) {
            cards.withdraw(cardFile, card);
            outcome.reason = gb::u8("索引未能写入：") + gb::encode(index.file.lastError());
            outcomes.append(outcome);
            continue;
        }
        ++index.nextNumber;
        proofs.insert(cardFile, {index.file.path(), entry});
        outcome.filed = true;
        outcome.cardNumber = card.number;
        outcome.cardFile = cardFile;
        pending.append({outcomes.size(), recordId});
        outcomes.append(outcome);
    }
    commitAll();
    QList<std::pair<QByteArray, QByteArray>> remembered;
    for (const ImportedEntry& outcome : std::as_const(outcomes)) {
        if (outcome.filed)
            remembered.append({outcome.yearFolder, outcome.region});
    }
    HistoryLists(m_library.historyPath()).rememberAll(remembered);
    return outcomes;
}
