#pragma once

#include "library/CardFormat.h"
#include "library/CardStorage.h"
#include "library/CategoryCatalog.h"
#include "library/Outcome.h"

#include <QDate>
#include <functional>

// What the entry form holds when "存档" is pressed.
struct CardForm
{
    QByteArray entry; // highlighted category entry ("政治.z", "宠物.v"); empty when none is highlighted
    QByteArray title;
    QByteArray year;
    QByteArray region;
    QByteArray content; // CR LF line breaks
    bool saveCopy = true;
};

// The values the confirmation window shows.
struct PendingCard
{
    QByteArray content;
    QByteArray yearFolder;
    QByteArray title;
    QByteArray region; // spaces removed
    QByteArray categoryName;
};

struct SaveOutcome
{
    // The check that refused the card, in the order they run.
    enum class Check
    {
        None,
        CategoryGone, // a custom entry the table no longer holds: nothing happens, no message
        CategoryNotChosen,
        TitleMissing,
        YearMissing,
        YearTooShort,
        RegionMissing,
        ContentMissing,
        UnsafeInput, // characters or names that would corrupt the files; its message names them
    };
    // Done: the card is filed. Refused: `check` failed, its message is shown under "提示". Cancelled:
    // "返回" in the confirmation window. Failed: the card could not be written, shown under "错误".
    Outcome outcome = Outcome::refused();
    Check check = Check::None;
    QByteArray report;      // entry window's report (content box)
    QByteArray quickReport; // quick-record window's report (hint line)
    QByteArray cardNumber;
    QByteArray recordCountLabel; // record count of the index database plus one, 8 digits
    QString cardFile;
    QString copyFile;
    bool copyFailed = false; // the card is filed, its copy could not be written (said in the report)
    bool ok() const { return outcome.ok(); }
};

// Files one card: checks in their fixed order, confirmation, card file, index entry, copy, histories.
class CardSaver final
{
public:
    using Confirm = std::function<bool(const PendingCard&)>;

    CardSaver(const QString& programFolder, QByteArray installationNumber, const CategoryCatalog& catalog);

    SaveOutcome save(const CardForm& form, QDate today, const Confirm& confirm) const;

    // The fixed message of a form check (empty for UnsafeInput, whose message depends on the input).
    static QByteArray checkMessage(SaveOutcome::Check check);

private:
    const CategoryCatalog& m_catalog;
    CardStorage m_storage;
};
