#pragma once

#include "library/Outcome.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The remembered years and regions of kp0002.edb: a year record fills field 1, a region record field 2.
class HistoryLists final
{
public:
    enum class Kind
    {
        Year = 0,
        Region = 1
    };

    explicit HistoryLists(QString databasePath);

    // Adds the year and the region (spaces removed) unless each is already remembered.
    bool remember(const QByteArray& year, const QByteArray& region);
    // The same for many (year, region) pairs in order, in one transaction (copy import).
    bool rememberAll(const QList<std::pair<QByteArray, QByteArray>>& pairs);
    // Values for a picker: in stored order, spaces removed for regions, no empty value, no repeats.
    QList<QByteArray> distinct(Kind kind) const;
    // Every non-empty value exactly as stored, repeats included (the tidy window's list).
    QList<QByteArray> stored(Kind kind) const;
    // Deletes the first record whose value (spaces removed) equals value (spaces removed). Refused with
    // no message when none matched; Failed when the history could not be read or written.
    Outcome removeFirst(Kind kind, const QByteArray& value);

private:
    QString m_path;
};
