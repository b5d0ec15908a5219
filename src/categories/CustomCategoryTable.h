#pragma once

#include "library/InfoLibrary.h"

#include <QByteArray>
#include <QList>

// The custom category table kp0003.edb: adding, renaming and deleting new categories, and giving them
// their codes (vv01, vv02, ...) when the manager closes.
class CustomCategoryTable final
{
public:
    static constexpr int kLimit = 70;

    explicit CustomCategoryTable(InfoLibrary library);

    struct Outcome
    {
        bool ok = false;
        QList<QByteArray> messages; // every refusal, in order, each for a box titled "提示" (GB18030)
        QByteArray entry;           // the new list entry ("宠物.v")
    };

    qint64 count() const;
    // Field 1 of every record, as stored (the manager's "以前添加过").
    QList<QByteArray> storedNames() const;

    Outcome add(const QByteArray& nameText);
    // Renames the record of a new entry; the same checks as adding, except against the entry itself.
    Outcome rename(const QByteArray& selectedEntry, const QByteArray& nameText);
    // Each change holds the library's writer lock; a refusal to wait for it is among the messages.
    // Marks the record of a new entry deleted (removed for good when the codes are assigned).
    Outcome remove(const QByteArray& selectedEntry);
    // Packs the table and gives every record without a code the next one, making its card folder.
    // Returns the codes given; problem says why none could be (the writer lock was not to be had).
    QList<QByteArray> assignCodes(QByteArray* problem = nullptr);

    static QByteArray limitMessage();
    static QByteArray lengthMessage();
    static QByteArray builtInMessage();
    static QByteArray addedBeforeMessage();

private:
    QList<QByteArray> checkName(const QByteArray& name, const QByteArray& exceptEntry) const;

    InfoLibrary m_library;
};
