/*
 * Checks a card form and files it as a card in the library. The category is resolved first, then
 * the shared field rules run, then the name and length checks. The caller is asked to confirm, and
 * only then is anything written. Writing happens under the library lock: the card is appended, a
 * copy is added if asked for, and the year and region are remembered. Report texts are built at
 * the end. Messages are GB18030 bytes, decoded when they are put into an Outcome.
 */
#include "entry/CardSaver.h"

#include "library/FieldRules.h"
#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/LibraryLock.h"

namespace {

SaveOutcome refused(SaveOutcome::Check check, const QByteArray& message)
{
    SaveOutcome outcome;
    outcome.outcome = Outcome::refused(gb::decode(message));
    outcome.check = check;
    return outcome;
}

SaveOutcome refusedBy(SaveOutcome::Check check)
{
    return refused(check, CardSaver::checkMessage(check));
}

// Field rule checks that have no matching SaveOutcome kind (None, FieldRule) are reported as
// UnsafeInput.
SaveOutcome::Check checkOf(fieldrules::Check check)
{
    using Check = SaveOutcome::Check;
    switch (check) {
    case fieldrules::Check::TitleMissing:
        return Check::TitleMissing;
    case fieldrules::Check::YearMissing:
        return Check::YearMissing;
    case fieldrules::Check::YearTooShort:
        return Check::YearTooShort;
    case fieldrules::Check::RegionMissing:
        return Check::RegionMissing;
    case fieldrules::Check::ContentMissing:
        return Check::ContentMissing;
    case fieldrules::Check::None:
    case fieldrules::Check::FieldRule:
        break;
    }
    return Check::UnsafeInput;
}

} // namespace

CardSaver::CardSaver(const QString& programFolder, QByteArray installationNumber,
                     const CategoryCatalog& catalog)
    : m_catalog(catalog), m_storage(InfoLibrary(programFolder), std::move(installationNumber))
{
}

// CategoryGone, UnsafeInput and None have no fixed text here and give an empty message. Their
// refusals carry an empty message or one built at the point of refusal.
QByteArray CardSaver::checkMessage(SaveOutcome::Check check)
{
    using Check = SaveOutcome::Check;
    switch (check) {
    case Check::CategoryNotChosen:
        return gb::u8("分类项目未被选中，点击想选择的项目，使选择项文本颜色变深。");
    case Check::TitleMissing:
        return fieldrules::checkMessage(fieldrules::Check::TitleMissing);
    case Check::YearMissing:
        return fieldrules::checkMessage(fieldrules::Check::YearMissing);
    case Check::YearTooShort:
        return fieldrules::checkMessage(fieldrules::Check::YearTooShort);
    case Check::RegionMissing:
        return fieldrules::checkMessage(fieldrules::Check::RegionMissing);
    case Check::ContentMissing:
        return fieldrules::checkMessage(fieldrules::Check::ContentMissing);
    case Check::None:
    case Check::CategoryGone:
    case Check::UnsafeInput:
        break;
    }
    return {};
}

SaveOutcome CardSaver::save(const CardForm& form, QDate today, const Confirm& confirm) const
{
    using Check = SaveOutcome::Check;
    std::optional<CategoryCatalog::Resolved> category;
    // An empty entry means no category was chosen. A non-empty entry the catalog no longer
    // resolves is refused as CategoryGone, with no message.
    if (!form.entry.isEmpty()) {
        category = m_catalog.resolve(form.entry);
        if (!category)
            return refused(SaveOutcome::Check::CategoryGone, {});
    }
    // The year with its spaces removed names the year folder.
    const QByteArray yearFolder = gb::removeSpaces(form.year);
    // Folders and the index database are made only for a card that passed every check and was
    // confirmed, so a refused save leaves the library as it was.
    if (!category)
        return refusedBy(Check::CategoryNotChosen);
    // The same checks, with the same messages, as every other way a card comes in.
    if (const auto refusal = fieldrules::refusal({form.title, form.year, form.region, form.content}))
        return refused(checkOf(refusal->check), refusal->message);
    // The category key becomes a folder name, so it must pass the unsafe-name check, labelled
    // "分类目录" in the message.
    if (const auto message = unsafeNameMessage(category->key, "分类目录"))
        return refused(Check::UnsafeInput, *message);
    if (const auto message = CardStorage::tooLongMessage(yearFolder, category->key, form.region))
        return refused(Check::UnsafeInput, *message);

    const PendingCard pending{form.content, yearFolder, form.title, gb::removeSpaces(form.region),
                              category->name};
    SaveOutcome outcome;
    // An empty confirm callback files without asking. A false answer returns a cancelled outcome
    // before anything is written.
    if (confirm && !confirm(pending)) {
        outcome.outcome = Outcome::cancelled();
        return outcome;
    }

    // One writer at a time: the number taken here is still free when the entry is written.
    const LibraryLock lock(m_storage.library().programFolder());
    if (!lock.isHeld()) {
        outcome.outcome = Outcome::failure(QStringLiteral("取得写入权"), gb::decode(lock.message()));
        return outcome;
    }
    // The card number is left empty here. Only the copy receives the number that appendCard
    // assigns.
    const InfoCard card{form.title, form.region, CategoryCatalog::displayName(form.entry),
                        form.year,  {},          form.content};
    const CardStorage::CardPlacement placement = m_storage.appendCard(card, category->key, yearFolder);
    // This is set even when appending fails. Example: 41 records before gives "00000042".
    outcome.recordCountLabel = gb::zeroPadded(placement.recordCountBefore + 1, 8);
    if (!placement.outcome.ok()) {
        outcome.outcome = placement.outcome;
        return outcome;
    }
    outcome.cardNumber = placement.cardNumber;
    outcome.cardFile = placement.cardFile;
    QByteArray copyFailure;
    // A failed copy does not undo the filed card. The failure goes into the report and copyFailed,
    // and an empty reason becomes "原因不明".
    if (form.saveCopy) {
        InfoCard filed = card;
        filed.number = placement.cardNumber;
        const CardStorage::CopyPlacement copy = m_storage.appendCopy(filed, today);
        outcome.copyFile = copy.copyFile;
        if (!copy.outcome.ok())
            copyFailure = gb::encode(copy.outcome.message.isEmpty() ? QStringLiteral("原因不明")
                                                                    : copy.outcome.message);
    }
    // Year and region are remembered only after the card is filed.
    HistoryLists(m_storage.library().historyPath()).remember(yearFolder, form.region);

    // The title, with spaces removed, is cut to 30 bytes for both reports.
    const QByteArray head = gb::u8("  提示：标题为：") + gb::leftBytes(gb::removeSpaces(form.title), 30);
    if (!form.saveCopy)
        outcome.report = head + gb::u8("……的信息已录入到信息库中，没有留存副本。");
    else if (copyFailure.isEmpty())
        outcome.report = head + gb::u8("……的信息已录入到信息库中，并已留存副本。");
    else
        outcome.report =
            head + gb::u8("……的信息已录入到信息库中，但副本未能留存（") + copyFailure + gb::u8("）。");
    outcome.copyFailed = !copyFailure.isEmpty();
    outcome.quickReport = head + gb::u8("……的信息已录入。");
    outcome.outcome = Outcome::done();
    return outcome;
}
