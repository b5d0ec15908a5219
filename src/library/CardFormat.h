#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <functional>

// One card's six fields as the card and copy formats store them (GB18030 bytes).
struct InfoCard
{
    QByteArray title;    // as typed (the card record stores it with spaces removed)
    QByteArray region;   // as typed
    QByteArray category; // display name, 4 bytes
    QByteArray year;     // as typed
    QByteArray number;   // 8 digits
    QByteArray content;  // CR LF line breaks
};

// A record as read back from a card or copy file.
struct ParsedRecord
{
    QList<QByteArray> fields; // up to six; the last holds the rest of the record
    QByteArray raw;           // the record text without its terminator
    InfoCard card() const;
};

QByteArray formatCardRecord(const InfoCard& card);
// formatCardRecord's bytes, with number in place of card.number, appended to out without a record of
// their own: an import appends thousands.
void appendCardRecord(QByteArray& out, const InfoCard& card, QByteArrayView number);
QByteArray formatCopyRecord(const InfoCard& card);

// Splits at "◇"; in each record the first five "〃" separate the fields. Text after the last "◇"
// that is only white space is not a record.
QList<ParsedRecord> parseCardFile(const QByteArray& text);
// A card file's text cut at each "◇" (only where a character starts): the records without their
// marks, then the text after the last one (empty when the file ends with "◇"). Joined by "◇" the
// pieces give the text back.
QList<QByteArray> splitCardText(const QByteArray& text);
// Splits at "◆"; in each record the first five "¨" separate the fields, so content holding "¨" survives.
QList<ParsedRecord> parseCopyFile(const QByteArray& text);
// The first five marks separate the six fields; the last field holds the rest of the record.
QList<QByteArray> splitRecordFields(const QByteArray& record, const QByteArray& mark);
// The same fields looked at in place in the record: an import checks every entry's fields before it keeps
// any of them.
struct RecordFieldViews
{
    QByteArrayView field[6];
    int count = 0;
};
RecordFieldViews splitRecordFieldViews(QByteArrayView record, QByteArrayView mark);
// Where one card record lies in a card file's text: from start to its "◇", with the first five "〃" in it.
struct CardRecordSpan
{
    qsizetype start = 0;
    qsizetype end = 0; // where its "◇" starts
    int marks = 0;
    qsizetype mark[5] = {};
    // Field i as splitRecordFields gives it, without copying the record.
    QByteArrayView field(const QByteArray& text, int i) const;
};
// The records parseCardFile finds, each character read once and nothing copied: a check of a large
// library reads every card of it. Returns where the text after the last "◇" starts.
qsizetype scanCardRecords(const QByteArray& text, const std::function<void(const CardRecordSpan&)>& visit);
// A record shown to a reader: its first five "〃" become "/".
QByteArray displayCardRecord(const QByteArray& raw);
