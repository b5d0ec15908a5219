#include "entry/CardSaver.h"

#include "library/GbText.h"
#include "library/HistoryLists.h"
#include "library/LibraryLock.h"

namespace {

SaveOutcome refused(SaveOutcome::Check check, const QByteArray& message)
{
    SaveOutcome outcome;
    outcome.status = SaveOutcome::Status::Refused;
    outcome.check = check;
    outcome.message = message;
    return outcome;
}

SaveOutcome refusedBy(SaveOutcome::Check check)
{
    return refused(check, CardSaver::checkMessage(check));
}

// A mark inside a field would end the field or the record early when the file is read back.
std::optional<QByteArray> forbiddenMark(const QByteArray& value, std::initializer_list<const char*> marks)
{
    for (const char* mark : marks) {
        if (gb::contains(value, QByteArray(mark)))
            return QByteArray(mark);
    }
    return std::nullopt;
}

QByteArray markMessage(const char* whatUtf8, const QByteArray& mark)
{
    return gb::u8(whatUtf8) + gb::u8("中不可含有“") + mark + gb::u8("”字符，请删去后再存档。");
}

std::optional<QByteArray> corruptingInput(const CardForm& form, const QByteArray& yearFolder)
{
    const auto fieldMarks = {gb::kFieldMark, gb::kCardEnd, gb::kCopyFieldMark, gb::kCopyEnd, "&"};
    if (const auto mark = forbiddenMark(form.title, fieldMarks))
        return markMessage("题目", *mark);
    if (const auto mark = forbiddenMark(form.year, fieldMarks))
        return markMessage("年限或年份", *mark);
    if (const auto mark = forbiddenMark(form.region, fieldMarks))
        return markMessage("地区或范围", *mark);
    if (const auto mark = forbiddenMark(form.content, {gb::kCardEnd, gb::kCopyEnd}))
        return markMessage("信息内容", *mark);
    if (const auto message = unsafeNameMessage(yearFolder, "年限或年份"))
        return message;
    if (const auto message = unsafeNameMessage(form.region, "地区或范围"))
        return message;
    return std::nullopt;
}

} // namespace

CardSaver::CardSaver(const QString& programFolder, QByteArray installationNumber,
                     const CategoryCatalog& catalog)
    : m_catalog(catalog), m_storage(InfoLibrary(programFolder), std::move(installationNumber))
{
}

QByteArray CardSaver::checkMessage(SaveOutcome::Check check)
{
    using Check = SaveOutcome::Check;
    switch (check) {
    case Check::CategoryNotChosen:
        return gb::u8("分类项目未被选中，点击想选择的项目，使选择项文本颜色变深。");
    case Check::TitleMissing:
        return gb::u8("请填入录入信息的题目。");
    case Check::YearMissing:
        return gb::u8("请填入事件发生的年限或年份，年份为某一年，年限可为一个时期，如：近代、唐朝等。");
    case Check::YearTooShort:
        return gb::u8("请填足4位数字或中文字2个。");
    case Check::RegionMissing:
        return gb::u8("请填入信息涉及的地区或单位。");
    case Check::ContentMissing:
        return gb::u8("不可输入没内容的信息。");
    case Check::None:
    case Check::UnsafeInput:
        break;
    }
    return {};
}

SaveOutcome CardSaver::save(const CardForm& form, QDate today, const Confirm& confirm) const
{
    using Check = SaveOutcome::Check;
    std::optional<CategoryCatalog::Resolved> category;
    if (!form.entry.isEmpty()) {
        category = m_catalog.resolve(form.entry);
        if (!category) {
            SaveOutcome outcome;
            outcome.status = SaveOutcome::Status::NoCategory;
            return outcome;
        }
    }
    const QByteArray yearFolder = gb::removeSpaces(form.year);
    // Folders and the index database are made only for a card that passed every check and was
    // confirmed, so a refused save leaves the library as it was.
    if (!category)
        return refusedBy(Check::CategoryNotChosen);
    if (gb::trimSpaces(form.title).isEmpty())
        return refusedBy(Check::TitleMissing);
    if (yearFolder.isEmpty())
        return refusedBy(Check::YearMissing);
    if (yearFolder.size() < 4)
        return refusedBy(Check::YearTooShort);
    if (gb::removeSpaces(form.region).isEmpty())
        return refusedBy(Check::RegionMissing);
    if (gb::removeSpaces(form.content).isEmpty())
        return refusedBy(Check::ContentMissing);
    if (const auto message = corruptingInput(form, yearFolder))
        return refused(Check::UnsafeInput, *message);
    if (const auto message = unsafeNameMessage(category->key, "分类目录"))
        return refused(Check::UnsafeInput, *message);
    if (const auto message = CardStorage::tooLongMessage(yearFolder, category->key, form.region))
        return refused(Check::UnsafeInput, *message);

    const PendingCard pending{form.content, yearFolder, form.title, gb::removeSpaces(form.region),
                              category->name};
    if (confirm && !confirm(pending)) {
        SaveOutcome outcome;
        outcome.status = SaveOutcome::Status::Cancelled;
        return outcome;
    }

    SaveOutcome outcome;
    outcome.status = SaveOutcome::Status::Failed;
    // One writer at a time: the number taken here is still free when the entry is written.
    const LibraryLock lock(m_storage.library().programFolder());
    if (!lock.isHeld()) {
        outcome.message = lock.message();
        return outcome;
    }
    const InfoCard card{form.title, form.region, CategoryCatalog::displayName(form.entry),
                        form.year,  {},          form.content};
    const CardStorage::CardPlacement placement = m_storage.appendCard(card, category->key, yearFolder);
    outcome.recordCountLabel = gb::zeroPadded(placement.recordCountBefore + 1, 8);
    if (!placement.ok) {
        outcome.message = placement.message;
        return outcome;
    }
    outcome.cardNumber = placement.cardNumber;
    outcome.cardFile = placement.cardFile;
    QByteArray copyFailure;
    if (form.saveCopy) {
        InfoCard filed = card;
        filed.number = placement.cardNumber;
        const CardStorage::CopyPlacement copy = m_storage.appendCopy(filed, today);
        outcome.copyFile = copy.copyFile;
        if (!copy.ok)
            copyFailure = gb::encode(copy.error.isEmpty() ? QStringLiteral("原因不明") : copy.error);
    }
    HistoryLists(m_storage.library().historyPath()).remember(yearFolder, form.region);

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
    outcome.status = SaveOutcome::Status::Saved;
    return outcome;
}
