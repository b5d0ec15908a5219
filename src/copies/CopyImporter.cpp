#include "copies/CopyImporter.h"

#include "copies/CopyEntryRules.h"
#include "library/CardBatch.h"
#include "library/CardFormat.h"
#include "library/CardStorage.h"
#include "library/FieldRules.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/IndexEntry.h"
#include "library/LibraryLock.h"
#include "library/OrderedWorker.h"
#include "library/RecordStore.h"
#include "library/WriteIntent.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// Index databases held open at once; beyond this the import commits and starts again, so a file with
// entries for thousands of year folders and categories cannot run out of file handles.
constexpr int kOpenDatabases = 64;
// The longest file name the usual Linux file systems take, in bytes.
constexpr int kLongestName = 255;

// Index databases made, or committed, side by side: each costs a few waits for the disk.
constexpr int kDiskThreads = 16;

// Runs work on every item, several at once when there are several, so that their waits overlap.
template <typename Items, typename Work> void sideBySide(Items& items, const Work& work)
{
    if (items.size() <= 1) {
        std::for_each(items.begin(), items.end(), work);
        return;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(kDiskThreads);
    QtConcurrent::blockingMap(&pool, items, work);
}

struct OpenIndex
{
    RecordFile file;
    std::unique_ptr<RecordTransaction> transaction;
    QString cardFolder;
    // Blank records are taken first; once none is left the import only appends, and makes none.
    bool mayHaveFree = true;
    // Why a record could not be written; the database then commits none of the batch.
    QString writeError;
    bool committed = false;
};

// The title an entry is listed under, also when it cannot be filed.
QByteArray listedTitle(const CopyEntries& entries, int position)
{
    return gb::removeSpaces(CopyEntries::fields(entries.entry(position)).value(0));
}

// Every entry refused with one reason (the writer lock was not to be had).
QList<ImportedEntry> refusedAll(const CopyEntries& entries, const QList<int>& positions,
                                const QByteArray& reason)
{
    QList<ImportedEntry> outcomes;
    for (const int position : positions) {
        ImportedEntry outcome;
        outcome.position = position;
        if (position >= 1 && position <= entries.count())
            outcome.title = listedTitle(entries, position);
        outcome.reason = reason;
        outcomes.append(outcome);
    }
    return outcomes;
}

// One import under the writer lock: the index databases held open with their transactions, the card
// appends planned, and the filed entries whose index records wait for the commit.
class ImportSession final
{
public:
    ImportSession(const InfoLibrary& library, const CardStorage& storage)
        : m_library(library), m_storage(storage), m_cards(storage)
    {
    }

    // Room for every outcome at once: moving thousands of them as the list grows costs more than filing.
    void reserve(qsizetype entries) { m_outcomes.reserve(entries); }
    // An entry that is not filed, with its reason.
    void skip(ImportedEntry outcome) { m_outcomes.append(std::move(outcome)); }
    // Places a checked entry's card and gives its index record to the writer; both wait for the next
    // commitAll.
    void file(const CopyImporter::Prepared& p, ImportedEntry outcome);
    // Makes the card folders and index databases of places not seen before, side by side. Whatever
    // fails here fails again, with its message, when an entry of the place is filed.
    void prepareFolders(const QList<std::pair<QByteArray, QByteArray>>& places);
    // The card files reach the disk before any index entry naming them is committed; the entries of a
    // card file that could not be written are taken out again first.
    void commitAll();
    const QList<ImportedEntry>& outcomes() const { return m_outcomes; }

private:
    // Outcomes whose index records wait for the commit, with the entry that names their card and whether
    // the writer has written it.
    struct Pending
    {
        qsizetype outcome;
        QByteArray entry;
        bool written = false;
    };
    struct Write
    {
        OpenIndex* index;
        Pending* pending; // its entry is what is written
    };
    // On the writer's thread: each database's records are held until a statement's worth is there, or
    // the session drains the writer.
    void write(std::vector<Write>& writes);
    void writeHeld();
    static void writeInto(OpenIndex& index, std::vector<Write>& writes);

    OpenIndex* indexFor(const QByteArray& year, const QByteArray& key, QByteArray* reason);
    std::unique_ptr<OpenIndex> openIndex(const QByteArray& year, const QByteArray& key,
                                         QByteArray* reason) const;
    void place(OpenIndex& index, const CopyImporter::Prepared& p, ImportedEntry& outcome);
    QList<WriteIntent::Item> intentItems() const;
    void unfileUnwritten(const CardBatch::Written& written);
    bool commitIndexes(bool recorded);

    const InfoLibrary& m_library;
    const CardStorage& m_storage;
    QList<ImportedEntry> m_outcomes;
    std::map<std::pair<QByteArray, QByteArray>, std::unique_ptr<OpenIndex>> m_open;
    CardBatch m_cards;
    std::deque<Pending> m_pending; // the writer fills in records by address
    // The last entry placed into each card file: the index holding it proves the file's append. By the
    // file's place in the batch's planned files.
    struct Proof
    {
        QString indexPath;
        QByteArray entry;
        QByteArray storedPath; // the card file as index entries name it, converted once per file
    };
    std::vector<Proof> m_proofs;
    std::set<std::pair<QByteArray, QByteArray>> m_prepared;
    // The index records are written on a thread of their own while the next entries are placed, a fifth
    // of the work; the session waits for it before it commits. Placing reads a database only before the
    // writer has anything for it. Last, so that it stops before what it writes into goes.
    std::map<OpenIndex*, std::vector<Write>> m_held; // the writer's own
    OrderedWorker<Write> m_writer{[this](std::vector<Write>& writes) { write(writes); },
                                  [this] { writeHeld(); }};
};

void ImportSession::prepareFolders(const QList<std::pair<QByteArray, QByteArray>>& places)
{
    std::vector<std::pair<QByteArray, QByteArray>> fresh;
    for (const auto& place : places) {
        if (m_prepared.insert(place).second)
            fresh.push_back(place);
    }
    sideBySide(fresh, [this](const std::pair<QByteArray, QByteArray>& place) {
        m_storage.prepareFolders(place.first, place.second);
    });
}

void ImportSession::file(const CopyImporter::Prepared& p, ImportedEntry outcome)
{
    if (OpenIndex* index = indexFor(p.year, p.key, &outcome.reason))
        place(*index, p, outcome);
    m_outcomes.append(std::move(outcome));
}

void ImportSession::write(std::vector<Write>& writes)
{
    for (Write& write : writes) {
        std::vector<Write>& held = m_held[write.index];
        held.push_back(std::move(write));
        if (qsizetype(held.size()) >= RecordFile::kRowsPerStatement) {
            writeInto(*held.front().index, held);
            held.clear();
        }
    }
}

void ImportSession::writeHeld()
{
    for (auto& [index, held] : m_held)
        writeInto(*index, held);
    m_held.clear();
}

void ImportSession::writeInto(OpenIndex& index, std::vector<Write>& writes)
{
    // After a failure the database's transaction is gone: nothing more of it is written.
    size_t next = 0;
    // Free records are taken first, one at a time, as a save takes them.
    while (next < writes.size() && index.writeError.isEmpty() && index.mayHaveFree) {
        const std::optional<qint64> freeId = index.file.firstFreeId();
        index.mayHaveFree = freeId.has_value();
        if (!freeId)
            break;
        Write& write = writes[next++];
        write.pending->written = index.file.update(*freeId, 0, write.pending->entry);
        if (!write.pending->written)
            index.writeError = index.file.lastError();
    }
    if (next == writes.size() || !index.writeError.isEmpty())
        return;
    QList<QByteArray> entries;
    entries.reserve(qsizetype(writes.size() - next));
    for (size_t i = next; i < writes.size(); ++i)
        entries.append(writes[i].pending->entry);
    const bool appended = index.file.appendAll(entries);
    if (!appended)
        index.writeError = index.file.lastError();
    for (size_t i = next; i < writes.size(); ++i)
        writes[i].pending->written = appended;
}

OpenIndex* ImportSession::indexFor(const QByteArray& year, const QByteArray& key, QByteArray* reason)
{
    const auto where = std::pair{year, key};
    const auto it = m_open.find(where);
    if (it != m_open.end())
        return it->second.get();
    if (int(m_open.size()) >= kOpenDatabases)
        commitAll();
    std::unique_ptr<OpenIndex> index = openIndex(year, key, reason);
    if (!index)
        return nullptr;
    return m_open.emplace(where, std::move(index)).first->second.get();
}

std::unique_ptr<OpenIndex> ImportSession::openIndex(const QByteArray& year, const QByteArray& key,
                                                    QByteArray* reason) const
{
    auto index = std::make_unique<OpenIndex>();
    QByteArray message;
    if (!m_storage.prepareFolders(year, key, &message)) {
        *reason = message;
        return nullptr;
    }
    const QString indexPath = m_library.indexDatabasePath(year, key);
    if (!index->file.open(indexPath) || !index->file.hasNumberCache()) {
        *reason = CardStorage::damagedIndexMessage(indexPath);
        return nullptr;
    }
    // Without it settling the note reads every record; a failure costs only speed.
    index->file.ensureEntryIndex();
    index->transaction = std::make_unique<RecordTransaction>(index->file, true);
    index->cardFolder = m_library.cardFolder(key, year);
    return index;
}

// Places the entry's card and gives its index record to the writer; the reason in the outcome when the card
// cannot be placed.
void ImportSession::place(OpenIndex& index, const CopyImporter::Prepared& p, ImportedEntry& outcome)
{
    const InfoCard card{p.title, p.region, p.category, p.year, {}, p.content};
    const CardBatch::Placed placed = m_cards.place(index.file, card, index.cardFolder);
    if (!placed.outcome.ok()) {
        outcome.reason = gb::encode(placed.outcome.message);
        return;
    }
    if (size_t(placed.file) >= m_proofs.size())
        m_proofs.resize(size_t(placed.file) + 1);
    Proof& proof = m_proofs[size_t(placed.file)];
    if (proof.indexPath.isEmpty())
        proof = {index.file.path(), {}, InfoLibrary::storedPath(placed.cardFile)};
    const QByteArray entry =
        IndexEntry::build(card.title, card.region, card.category, placed.cardNumber, proof.storedPath);
    proof.entry = entry;
    outcome.filed = true;
    outcome.cardNumber = placed.cardNumber;
    outcome.cardFile = placed.cardFile;
    m_pending.push_back({m_outcomes.size(), entry});
    m_writer.give({&index, &m_pending.back()});
}

void ImportSession::commitAll()
{
    m_writer.drain();
    const QList<WriteIntent::Item> items = intentItems();
    WriteIntent intent(m_library);
    QString intentError;
    const bool recorded = items.isEmpty() || intent.record(items, &intentError);
    const CardBatch::Written written =
        recorded ? m_cards.write() : m_cards.discard(QStringLiteral("记录写入步骤"), intentError);
    unfileUnwritten(written);
    const bool committed = commitIndexes(recorded);
    m_pending.clear();
    m_open.clear();
    m_proofs.clear();
    // Every append written and every entry committed: nothing to undo, so the note goes without each
    // card file's entry being looked up again. Otherwise appends whose entries did not reach their index
    // are cut back, so no card is left unnamed.
    if (committed && written.outcome.ok() && intent.clear())
        return;
    intent.settle();
}

QList<WriteIntent::Item> ImportSession::intentItems() const
{
    QList<WriteIntent::Item> items;
    const QList<std::pair<QString, qint64>> planned = m_cards.plannedFiles();
    for (qsizetype i = 0; i < planned.size(); ++i) {
        const Proof proof = size_t(i) < m_proofs.size() ? m_proofs[size_t(i)] : Proof();
        items.append({planned[i].first, planned[i].second, proof.indexPath, proof.entry, {}});
    }
    return items;
}

// Entries whose card file did not reach the disk lose their index record again.
void ImportSession::unfileUnwritten(const CardBatch::Written& written)
{
    for (const Pending& waiting : std::as_const(m_pending)) {
        ImportedEntry& outcome = m_outcomes[waiting.outcome];
        const QString failure = written.failureOf(outcome.cardFile);
        if (!failure.isEmpty() && waiting.written) {
            outcome.filed = false;
            outcome.reason = gb::u8("未能写入信息库：") + gb::encode(failure);
            // The entry holds the card's new number: it names this record alone.
            RecordFile& index = m_open.at({outcome.yearFolder, outcome.categoryKey})->file;
            if (const std::optional<qint64> id = index.idOf(waiting.entry))
                index.markDeleted(*id);
        }
    }
}

// Commits each open index; the entries of one that did not commit are not filed. True when all committed.
bool ImportSession::commitIndexes(bool recorded)
{
    if (recorded) {
        std::vector<OpenIndex*> indexes;
        for (auto& [where, index] : m_open)
            indexes.push_back(index.get());
        // Each commit waits for the disk a few times; the databases are apart, so the waits overlap.
        sideBySide(indexes, [](OpenIndex* index) {
            index->committed = index->writeError.isEmpty() && index->transaction->commit();
        });
    }
    bool all = recorded;
    for (auto& [where, index] : m_open) {
        if (recorded && index->committed)
            continue;
        all = false;
        for (const Pending& waiting : std::as_const(m_pending)) {
            ImportedEntry& outcome = m_outcomes[waiting.outcome];
            if (outcome.filed && std::pair{outcome.yearFolder, outcome.categoryKey} == where) {
                outcome.filed = false;
                outcome.reason =
                    gb::u8("索引未能写入：") +
                    gb::encode(index->writeError.isEmpty() ? index->file.lastError() : index->writeError);
            }
        }
    }
    return all;
}

void rememberFiled(const InfoLibrary& library, const QList<ImportedEntry>& outcomes)
{
    QList<std::pair<QByteArray, QByteArray>> remembered;
    for (const ImportedEntry& outcome : outcomes) {
        if (outcome.filed)
            remembered.append({outcome.yearFolder, outcome.region});
    }
    HistoryLists(library.historyPath()).rememberAll(remembered);
}

} // namespace

CopyImporter::CopyImporter(const QString& programFolder, QByteArray installationNumber)
    : m_library(programFolder), m_installationNumber(std::move(installationNumber)),
      m_catalog(CategoryCatalog::load(programFolder))
{
}

namespace {

// What one import has found about a category key and year folder; the lock it holds keeps other writers
// from changing them meanwhile.
struct PlaceCheck
{
    QByteArray unsafeKey; // why the key is no usable name
    bool tooLong = false; // a name of the place (key, year, index database) is longer than a file name
    QByteArray outside;   // why the place is not the library's own
};
struct PlaceChecks
{
    QHash<std::pair<QByteArray, QByteArray>, PlaceCheck> places; // (key, year)
    QHash<QByteArray, bool> longRegions; // region -> whether its card file names are too long
};

PlaceCheck checkPlace(const InfoLibrary& library, const QByteArray& key, const QByteArray& year)
{
    PlaceCheck check;
    if (const auto message = unsafeNameMessage(key, "分类目录"))
        check.unsafeKey = *message;
    const QString indexName = QFileInfo(library.indexDatabasePath(year, key)).fileName();
    for (const QString& name : {indexName, InfoLibrary::hostName(key), InfoLibrary::hostName(year)})
        check.tooLong = check.tooLong || QFile::encodeName(name).size() > kLongestName;
    // The card file itself is chosen when the card is placed (past a link or special file at a name);
    // its folder and the index database must be the library's own.
    for (const QString& place : {library.cardFolder(key, year), library.indexDatabasePath(year, key)}) {
        if (key.isEmpty() || !library.contains(place)) {
            check.outside = gb::u8("存放位置不在本程序的安装目录中，或其中有链接：") + gb::encode(place);
            break;
        }
    }
    return check;
}

// The checks of prepare that look at the entry alone; safe on any thread.
CopyImporter::Prepared prepareFields(const CategoryCatalog& catalog, QByteArrayView entry)
{
    CopyImporter::Prepared p;
    // Looked at in place: only the fields kept are copied out of the entry.
    const RecordFieldViews parts = splitRecordFieldViews(entry, gb::kCopyFieldMark);
    if (parts.count < 6) {
        p.reason = gb::u8("不是完整的副本条目。");
        return p;
    }
    // The fields as they will be filed (spaces go from all but the content), by the checks and rules the
    // entry window files a card by, with its messages.
    p.title = gb::withoutSpaces(parts.field[0]);
    p.region = gb::withoutSpaces(parts.field[1]);
    p.category = gb::withoutSpaces(parts.field[2]);
    p.year = gb::withoutSpaces(parts.field[3]);
    p.content = parts.field[5].toByteArray();
    if (const auto refusal = fieldrules::refusal({p.title, p.year, p.region, p.content})) {
        p.reason = refusal->message;
        return p;
    }
    if (p.category.isEmpty()) {
        p.reason = gb::u8("缺少分类目录。");
        return p;
    }
    if (auto problem = fieldrules::problem(fieldrules::Field::CategoryName, p.category)) {
        p.reason = *problem;
        return p;
    }
    if (const auto unreachable = CopyEntryRules::unreachableReason(p.title, p.category, p.year, catalog)) {
        p.reason = *unreachable;
        return p;
    }
    p.key = p.category;
    for (const CategoryCatalog::CustomCategory& custom : catalog.customCategories()) {
        if (gb::removeSpaces(gb::leftBytes(custom.nameField, 4)) == p.category) {
            p.key = gb::removeSpaces(custom.code);
            break;
        }
    }
    return p;
}

// The checks of prepare that look at the place an entry goes; placesChecked remembers the places and
// regions one import has looked at.
void checkPlaceOf(const InfoLibrary& library, CopyImporter::Prepared& p, PlaceChecks& placesChecked)
{
    const std::pair<QByteArray, QByteArray> where{p.key, p.year};
    auto known = placesChecked.places.constFind(where);
    if (known == placesChecked.places.constEnd())
        known = placesChecked.places.insert(where, checkPlace(library, p.key, p.year));
    const PlaceCheck& place = *known;
    // Converting the region's name costs more than the rest of the check: once per region.
    auto longRegion = placesChecked.longRegions.constFind(p.region);
    if (longRegion == placesChecked.longRegions.constEnd()) {
        const QString cardName =
            QStringLiteral("n") + InfoLibrary::hostName(p.region) + QStringLiteral("0000001.txt");
        longRegion =
            placesChecked.longRegions.insert(p.region, QFile::encodeName(cardName).size() > kLongestName);
    }
    if (!place.unsafeKey.isEmpty())
        p.reason = place.unsafeKey;
    else if (place.tooLong || *longRegion)
        p.reason = gb::u8("分类目录、年份或地区过长，不能用作文件名。");
    else
        p.reason = place.outside;
}

} // namespace

CopyImporter::Prepared CopyImporter::prepare(const QByteArray& entry) const
{
    Prepared p = prepareFields(m_catalog, entry);
    if (p.reason.isEmpty()) {
        PlaceChecks checks;
        checkPlaceOf(m_library, p, checks);
    }
    return p;
}

QList<ImportedEntry> CopyImporter::import(const CopyEntries& entries, const QList<int>& positions,
                                          const Progress& progress, const std::atomic<bool>* cancel) const
{
    const CardStorage storage(m_library, m_installationNumber);
    // One writer at a time, for the whole import.
    const LibraryLock lock(m_library.programFolder());
    if (!lock.isHeld())
        return refusedAll(entries, positions, lock.message());
    ImportSession session(m_library, storage);
    session.reserve(positions.size());
    PlaceChecks placesChecked;
    // Entries are checked a stretch at a time, so that the stretch's new places are made together; the next
    // stretch's fields are checked on another thread meanwhile, a fifth of the work.
    constexpr qsizetype kStretch = 512;
    struct Checked
    {
        ImportedEntry outcome;
        Prepared prepared;
    };
    const auto listed = [&entries](int position) { return position >= 1 && position <= entries.count(); };
    const auto checkStretch = [&](qsizetype from) {
        QList<Checked> stretch;
        stretch.reserve(kStretch);
        for (qsizetype i = from; i < std::min(from + kStretch, positions.size()); ++i) {
            Checked checked;
            checked.outcome.position = positions.at(i);
            if (listed(checked.outcome.position))
                checked.prepared = prepareFields(m_catalog, entries.entryView(checked.outcome.position));
            stretch.append(std::move(checked));
        }
        return stretch;
    };
    QThreadPool checking;
    checking.setMaxThreadCount(1);
    QFuture<QList<Checked>> next = QtConcurrent::run(&checking, checkStretch, 0);
    QList<std::pair<QByteArray, QByteArray>> places;
    for (qsizetype from = 0; from < positions.size(); from += kStretch) {
        QList<Checked> stretch = next.takeResult();
        if (from + kStretch < positions.size())
            next = QtConcurrent::run(&checking, checkStretch, from + kStretch);
        places.clear();
        for (Checked& checked : stretch) {
            if (listed(checked.outcome.position) && checked.prepared.reason.isEmpty()) {
                checkPlaceOf(m_library, checked.prepared, placesChecked);
                if (checked.prepared.reason.isEmpty())
                    places.append({checked.prepared.year, checked.prepared.key});
            }
        }
        session.prepareFolders(places);
        for (Checked& checked : stretch) {
            if (cancel && cancel->load(std::memory_order_relaxed))
                break;
            ImportedEntry& outcome = checked.outcome;
            if (progress)
                progress(outcome.position);
            if (!listed(outcome.position)) {
                outcome.reason = gb::u8("副本文件中没有这一条。");
                session.skip(std::move(outcome));
                continue;
            }
            const Prepared& p = checked.prepared;
            outcome.title = p.title.isEmpty() ? listedTitle(entries, outcome.position) : p.title;
            outcome.categoryKey = p.key;
            outcome.yearFolder = p.year;
            outcome.region = p.region;
            if (!p.reason.isEmpty()) {
                outcome.reason = p.reason;
                session.skip(std::move(outcome));
                continue;
            }
            session.file(p, std::move(outcome));
        }
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
    }
    session.commitAll();
    rememberFiled(m_library, session.outcomes());
    return session.outcomes();
}
