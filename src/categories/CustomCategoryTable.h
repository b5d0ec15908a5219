#pragma once

#include "library/InfoLibrary.h"
#include "library/Outcome.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// The custom category table kp0003.edb: adding, renaming and deleting new categories, and giving them
// their codes (vv01, vv02, ...) when the manager closes.
class CustomCategoryTable final
{
public:
    static constexpr int kLimit = 70;

    explicit CustomCategoryTable(InfoLibrary library);

    // A name can break two rules at once: the outcome's message is the first refusal, the others follow
    // it, and each gets its own box.
    struct Change
    {
        Outcome outcome;
        QStringList furtherRefusals;
        QByteArray entry; // the new list entry ("宠物.v")

        QStringList messages() const;
    };
    struct Codes
    {
        Outcome outcome;
        QList<QByteArray> given; // in table order
    };

    qint64 count() const;
    // Field 1 of every record, as stored (the manager's "以前添加过").
    QList<QByteArray> storedNames() const;

    Change add(const QByteArray& nameText);
    // Renames the record of a new entry; the same checks as adding, except against the entry itself. An
    // entry no longer in the table is refused with nothing to say.
    Change rename(const QByteArray& selectedEntry, const QByteArray& nameText);
    // Each change holds the library's writer lock; a refusal to wait for it is the outcome's message.
    // Marks the record of a new entry deleted (removed for good when the codes are assigned); an entry no
    // longer in the table is already gone.
    Change remove(const QByteArray& selectedEntry);
    // Packs the table and gives every record without a code the next one, making its card folder. On
    // any failure no code is given.
    Codes assignCodes();

    static QString limitMessage();
    static QString lengthMessage();
    static QString builtInMessage();
    static QString addedBeforeMessage();

private:
    QStringList checkName(const QByteArray& name, const QByteArray& exceptEntry) const;

    InfoLibrary m_library;
};
