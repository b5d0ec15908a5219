/*
 * Exercises the GB18030 byte-string helpers in gb, both against written expectations and against
 * Qt's codec (gb::decode, gb::encode, gb::decodeChecked). Most slots pair a _data table with a
 * body that fetches each row. The search, space, truncation and case helpers are tried on rows
 * where a pattern's bytes would match across a character boundary. The validity check and the
 * direct UTF-8 conversion are then compared with the codec over every two-byte code and every
 * four-byte code shape. gb::u8 gives the GB bytes of a UTF-8 literal, so expected values can be
 * written as readable text.
 */
#include "library/CardFormat.h"
#include "library/GbText.h"

#include <QTest>

// Library text helpers on GB18030 bytes: character-aware, never splitting a character.
class TestGbText final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a text, a needle and the byte offset of the first match that starts on a
    // character boundary, or -1 if there is none. Offsets count bytes, so in the chinese row each
    // hanzi takes two bytes and 新闻 starts at 4.
    void findIsCharacterAware_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("needle");
        QTest::addColumn<int>("expected");
        QTest::newRow("ascii") << gb::u8("abc") << gb::u8("bc") << 1;
        QTest::newRow("chinese") << gb::u8("政治新闻") << gb::u8("新闻") << 4;
        // "啊ò" is B0 A1 A8 B0: the bytes of 〃 (A1 A8) straddle the two characters.
        QTest::newRow("mark not across two characters") << gb::u8("啊ò") << gb::bytes(gb::kFieldMark) << -1;
        // The single character's trail byte has the value of '@'. It must not be found as a
        // character of its own.
        QTest::newRow("trail byte is not an ASCII character") << gb::u8("丂") << QByteArray("@") << -1;
        // The first pair of mark bytes straddles 啊 and ò. The search has to step past them and
        // find the real 〃 at byte 4, after the two two-byte characters.
        QTest::newRow("after a false hit") << gb::u8("啊ò〃") << gb::bytes(gb::kFieldMark) << 4;
        // 😀 takes four bytes, so 'a' is at offset 4 and no byte inside the four-byte code may
        // count as a match.
        QTest::newRow("four-byte character") << gb::u8("😀a") << QByteArray("a") << 4;
        QTest::newRow("missing") << gb::u8("政治") << gb::u8("新") << -1;
        // A line break before a hit ends a character, unless a stray lead or a four-byte code takes it in.
        const QByteArray end(gb::kCopyEnd);
        // 政治 takes four bytes and the line break two, so the copy-end marker starts at 6.
        QTest::newRow("after a line break") << gb::u8("政治\r\n") + end << end << 6;
        // A lone lead byte sits before the line break, and the marker is still found at byte 3,
        // right after the break.
        QTest::newRow("line break after a stray lead") << "a\x81\n" + end << end << 3;
        // \x81\x30 opens a four-byte shape that takes in the line break, so the marker does not
        // start on a boundary and no match is found.
        QTest::newRow("line break inside a four-byte code") << "a\x81\x30\n" + end << end << -1;
    }
    void findIsCharacterAware()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, needle);
        QFETCH(int, expected);
        QCOMPARE(gb::indexOf(text, needle), expected);
    }

    // Each row gives a text, the result of removing every ASCII and ideographic space, and the
    // result of trimming them only at both ends. Inner spaces survive trimming.
    void spaces_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("removed");
        QTest::addColumn<QByteArray>("trimmed");
        // clang-format off
        QTest::newRow("ascii")       << gb::u8(" a b ")          << gb::u8("ab")       << gb::u8("a b");
        QTest::newRow("ideographic") << gb::u8("　两会　召开　") << gb::u8("两会召开") << gb::u8("两会　召开");
        QTest::newRow("mixed")       << gb::u8(" 　北京 ")       << gb::u8("北京")     << gb::u8("北京");
        // A text of spaces alone gives empty results for both helpers. The body then expects
        // isBlank to be true.
        QTest::newRow("only spaces") << gb::u8(" 　 ")           << QByteArray()       << QByteArray();
        QTest::newRow("none")        << gb::u8("北京a")          << gb::u8("北京a")    << gb::u8("北京a");
        // 𠀀 is a four-byte character, and the spaces beside it are dropped without cutting into
        // it.
        QTest::newRow("runs")        << gb::u8("𠀀 a　𠀀b ")      << gb::u8("𠀀a𠀀b")   << gb::u8("𠀀 a　𠀀b");
        // "啊、" is B0 A1 A1 A2: the ideographic space's bytes (A1 A1) straddle the two characters.
        QTest::newRow("no straddle") << gb::u8("啊、")           << gb::u8("啊、")     << gb::u8("啊、");
        // clang-format on
    }
    void spaces()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, removed);
        QFETCH(QByteArray, trimmed);
        QCOMPARE(gb::removeSpaces(text), removed);
        QCOMPARE(gb::trimSpaces(text), trimmed);
        // isBlank must agree with removeSpaces: a text is blank exactly when nothing is left once
        // all spaces are removed.
        QCOMPARE(gb::isBlank(text), removed.isEmpty());
    }

    // n is a byte budget, and the result is the longest prefix of whole characters that fits in
    // it. For example, 一二三 with a budget of 3 keeps only 一, because 二 would end at byte 4.
    void leftBytesKeepsWholeCharacters_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("even") << gb::u8("一二三") << 4 << gb::u8("一二");
        QTest::newRow("odd cuts before") << gb::u8("一二三") << 3 << gb::u8("一");
        QTest::newRow("mixed") << gb::u8("a一b") << 2 << gb::u8("a");
        // 'a' plus the four-byte 😀 needs 5 bytes, so a budget of 4 keeps only 'a'.
        QTest::newRow("four-byte") << gb::u8("a😀") << 4 << gb::u8("a");
        // A budget larger than the text returns the text unchanged.
        QTest::newRow("longer than text") << gb::u8("一") << 30 << gb::u8("一");
    }
    void leftBytesKeepsWholeCharacters()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, n);
        QFETCH(QByteArray, expected);
        QCOMPARE(gb::leftBytes(text, n), expected);
    }

    void upperAsciiOnlyTouchesSingleBytes()
    {
        // "馻" is F1 61: its trail byte is the letter "a" and must stay as it is.
        QCOMPARE(gb::upperAscii(gb::u8("ab馻z")), gb::u8("AB馻Z"));
    }

    // Characters outside GBK must encode without the '?' substitute and decode back to the same
    // string. decodeChecked must clear its out flag for bytes it cannot decode.
    void roundTripOutsideGbk()
    {
        const QString text = QStringLiteral("政治😀𠀀〃◇");
        const QByteArray bytes = gb::encode(text);
        QVERIFY(!bytes.contains('?'));
        QCOMPARE(gb::decode(bytes), text);
        bool valid = false;
        gb::decodeChecked(QByteArray("\xFF\xFF"), &valid);
        QVERIFY(!valid);
    }

    // A row is valid only when it is well-formed GB18030 and its code is assigned. The four-byte
    // rows probe both ends of the assigned ranges, and the code one past 'last code' must be
    // refused.
    void validTextIsWellFormedAndAssigned_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        // clang-format off
        QTest::newRow("ascii and hanzi")        << gb::u8("abc 政治") << true;
        QTest::newRow("emoji and rare hanzi")   << gb::u8("😀𠀀") << true;
        QTest::newRow("last BMP code")          << QByteArray("\x84\x31\xA4\x39") << true;
        QTest::newRow("last code")              << QByteArray("\xE3\x32\x9A\x35") << true;
        QTest::newRow("user-defined area")      << QByteArray("\xAA\xA1") << true;
        QTest::newRow("unassigned after BMP")   << QByteArray("\x84\x32\x81\x30") << false;
        QTest::newRow("unassigned at the top")  << QByteArray("\xFE\x39\xFE\x39") << false;
        QTest::newRow("past the last code")     << QByteArray("\xE3\x32\x9A\x36") << false;
        // A lead byte at the end of the text, with no trail byte after it, is malformed.
        QTest::newRow("stray lead byte")        << QByteArray("a\xB0") << false;
        // 0x80 lies below the lead-byte range 0x81–0xFE.
        QTest::newRow("0x80")                   << QByteArray("\x80") << false;
        // 0x7F is never a trail byte, even though it lies inside the trail range 0x40–0xFE.
        QTest::newRow("bad trail byte")         << QByteArray("\xB0\x7F") << false;
        // These are three bytes of a four-byte shape, cut off by the end of the text.
        QTest::newRow("torn four-byte code")    << QByteArray("\x81\x30\x81") << false;
        // clang-format on
    }

    // The check agrees with the codec: whatever it accepts decodes without loss and encodes back.
    void validTextIsWellFormedAndAssigned()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(gb::isValidText(bytes), valid);
        bool decoded = false;
        const QString text = gb::decodeChecked(bytes, &decoded);
        // Validity must match the codec's round trip: decoded without error and encoded back to
        // identical bytes. A code that the codec decodes but encodes differently counts as
        // invalid.
        QCOMPARE(decoded && gb::encode(text) == bytes, valid);
    }

    // Walks every lead byte 0x81–0xFE with every trail byte 0x40–0xFE, which is 126 × 191 = 24066
    // codes. Each code is checked for isValidText against the codec round trip, and for toUtf8
    // against decode.
    void everyTwoByteCodeAgreesWithTheCodec()
    {
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const QByteArray code{char(lead), char(trail)};
                bool decoded = false;
                const QString text = gb::decodeChecked(code, &decoded);
                QCOMPARE(gb::isValidText(code), decoded && gb::encode(text) == code);
                // The direct conversion agrees with the codec, also beside other text and at a text's end.
                for (const QByteArray& around : {code, "a" + code + "\xA1", code + code})
                    QCOMPARE(gb::toUtf8(around), gb::decode(around).toUtf8());
            }
        }
    }

    // The direct conversion must give the same bytes as decoding with the codec and converting to
    // UTF-8. This must hold for broken input as well as for clean text.
    void toUtf8AgreesWithTheCodec_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ascii") << QByteArray("abc&123\r\n");
        QTest::newRow("chinese") << gb::u8("政治&北京&标题 1&00000001&/信息库/n北京0000001.txt");
        QTest::newRow("four-byte character") << gb::u8("😀北京") + QByteArray("\x81\x30\x81\x30");
        // A four-byte shape with no assigned character, followed by ASCII.
        QTest::newRow("unassigned four-byte") << QByteArray("\x84\x32\x81\x30x");
        QTest::newRow("stray bytes") << QByteArray("\x80\xFF\x81");
        QTest::newRow("lead without trail") << QByteArray("a\xB0");
    }
    void toUtf8AgreesWithTheCodec()
    {
        QFETCH(QByteArray, text);
        QCOMPARE(gb::toUtf8(text), gb::decode(text).toUtf8());
    }

    // The check knows the assigned 4-byte runs without asking the codec: every code must agree with it.
    void everyFourByteCodeAgreesWithTheCodec()
    {
        // One buffer is rewritten in place for each of the 126 × 10 × 126 × 10 = 1,587,600 codes.
        // QFAIL stops at the first disagreement and names its bytes, instead of logging a
        // comparison for every code.
        QByteArray code(4, Qt::Uninitialized);
        for (int b1 = 0x81; b1 <= 0xFE; ++b1) {
            for (int b2 = 0x30; b2 <= 0x39; ++b2) {
                for (int b3 = 0x81; b3 <= 0xFE; ++b3) {
                    for (int b4 = 0x30; b4 <= 0x39; ++b4) {
                        code[0] = char(b1), code[1] = char(b2), code[2] = char(b3), code[3] = char(b4);
                        bool decoded = false;
                        gb::decodeChecked(code, &decoded);
                        if (gb::isValidText(code) != decoded)
                            QFAIL(qPrintable(QStringLiteral("%1: the codec says %2")
                                                 .arg(QString::fromLatin1(code.toHex(' ')))
                                                 .arg(decoded ? "assigned" : "unassigned")));
                    }
                }
            }
        }
    }

    // The record holds seven 〃-separated pieces. replaceFirst with a count of 5 turns only the
    // first five marks into '/', leaving the mark inside the content.
    void splitAndReplace()
    {
        const QByteArray mark = gb::kFieldMark;
        const QByteArray record = gb::u8("题〃北京〃政治〃2006〃00000001〃内〃容");
        QCOMPARE(gb::split(record, mark).size(), 7);
        QCOMPARE(gb::replaceFirst(record, mark, "/", 5), gb::u8("题/北京/政治/2006/00000001/内〃容"));
        // Five fields and the content, which keeps its marks; a mark's bytes across two characters split
        // nothing.
        const QList<QByteArray> fields = splitRecordFields(record, mark);
        // splitRecordFields stops after five fields, so the sixth element is the content with its
        // own mark kept.
        QCOMPARE(fields.size(), 6);
        QCOMPARE(fields.last(), gb::u8("内〃容"));
        // In 啊ò the mark's bytes straddle two characters, so only the real 〃 before b splits the
        // text.
        QCOMPARE(splitRecordFields(gb::u8("啊ò〃b"), mark), (QList<QByteArray>{gb::u8("啊ò"), "b"}));
        // With no real mark, the whole text is one field.
        QCOMPARE(splitRecordFields(gb::u8("啊ò"), mark), QList<QByteArray>{gb::u8("啊ò")});
    }

    // toCrLf turns a lone \n or \r into \r\n and leaves existing pairs alone. numericValue skips
    // leading spaces, reads digits up to the first non-digit, and gives 0 when there are none.
    // zeroPadded pads to the width but never truncates, so 123456789 keeps all nine digits.
    void lineBreaksAndNumbers()
    {
        QCOMPARE(gb::toCrLf("a\nb\r\nc\rd"), QByteArray("a\r\nb\r\nc\r\nd"));
        QCOMPARE(gb::fromCrLf("a\r\nb"), QByteArray("a\nb"));
        QCOMPARE(gb::numericValue("00000012"), 12);
        QCOMPARE(gb::numericValue(" 12x"), 12);
        QCOMPARE(gb::numericValue("x"), 0);
        QCOMPARE(gb::zeroPadded(12, 8), QByteArray("00000012"));
        QCOMPARE(gb::zeroPadded(123456789, 8), QByteArray("123456789"));
        QCOMPARE(gb::zeroPadded(0, 3), QByteArray("000"));
    }
};

QTEST_GUILESS_MAIN(TestGbText)
#include "tst_gbtext.moc"
