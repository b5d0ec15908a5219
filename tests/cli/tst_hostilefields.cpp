/*
 * Checks one table of hostile field values against the shared field check and then against each
 * entry path that can carry the field. The paths are the card saver, jcxh add, copy import,
 * browser modify, copy-file modify and custom category add. Each run uses a fresh temporary
 * library that first receives one good card, so the browser and the copy manager have something to
 * change. Each refusal must match the check's own message. Afterwards the index entries, the
 * category folder and the custom category table must be unchanged.
 */
#include "browse/BrowseIndex.h"
#include "browse/CardFileEditor.h"
#include "categories/CustomCategoryTable.h"
#include "copies/CopyEntries.h"
#include "copies/CopyFileEditor.h"
#include "copies/CopyImporter.h"
#include "entry/CardSaver.h"
#include "library/FieldRules.h"
#include "library/GbText.h"
#include "support/LibraryProbe.h"
#include "support/TempLibrary.h"

#include <QProcess>
#include <QTest>

using fieldrules::Field;
// Registers Field with the meta-type system so that it can serve as a column type in the
// data-driven tables.
Q_DECLARE_METATYPE(fieldrules::Field)

namespace {

// A card every way in accepts; each row of the table replaces one of its fields.
struct Card
{
    QByteArray title = gb::u8("题目");
    QByteArray year = gb::u8("2006");
    QByteArray region = gb::u8("北京");
    QByteArray category = gb::u8("政治");
    // The content uses CR LF line breaks. viaAdd converts them with gb::fromCrLf before passing
    // the text as an argument.
    QByteArray content = gb::u8("内容\r\n第二行");
};

// Returns the default card with only the named field replaced, so each row tests a single hostile
// value.
Card with(Field field, const QByteArray& value)
{
    Card card;
    switch (field) {
    case Field::Title:
        card.title = value;
        break;
    case Field::Year:
        card.year = value;
        break;
    case Field::Region:
        card.region = value;
        break;
    case Field::CategoryName:
        card.category = value;
        break;
    case Field::Content:
        card.content = value;
        break;
    }
    return card;
}

// Builds one copy-file entry with the fields in this order: title, region, category, year, a fixed
// eight-digit field, then content. Field marks separate the fields and the copy end mark closes
// the entry, so a value holding either mark would split the entry.
QByteArray copyEntry(const Card& card)
{
    const QByteArray mark(gb::kCopyFieldMark);
    return card.title + mark + card.region + mark + card.category + mark + card.year + mark + "00000001" +
           mark + card.content + gb::kCopyEnd;
}

} // namespace

// One table of hostile field values, run through every way a card or a field comes in: the entry and
// quick-record save, `jcxh add`, copy import, the browser's modify, copy management and the custom
// category names. Each way that can carry the value refuses it with the same message and writes nothing.
class TestHostileFields final : public QObject
{
    Q_OBJECT

private:
    // Saves through CardSaver under the fixed category 政治.z and a fixed date, so card.category is
    // not used. It returns the refusal message, or "filed" for any other status.
    static QString viaSaver(const TempLibrary& lib, const Card& card)
    {
        const CategoryCatalog catalog = CategoryCatalog::load(lib.folder());
        CardForm form{gb::u8("政治.z"), card.title, card.year, card.region, card.content, true};
        const SaveOutcome outcome =
            CardSaver(lib.folder(), lib.installationNumber(), catalog).save(form, QDate(2008, 12, 15), {});
        return outcome.outcome.status == Outcome::Status::Refused ? outcome.outcome.message
                                                                  : QStringLiteral("filed");
    }

    // Runs jcxh add with each field decoded to text. Any exit code other than 1 comes back as
    // "exit N", which fails the comparison; on exit 1 the result is standard error with its
    // trailing newline trimmed.
    static QString viaAdd(const TempLibrary& lib, const Card& card)
    {
        QProcess process;
        process.start(QStringLiteral(JCXH_BINARY),
                      {"--library", lib.folder(), "add", "--category", gb::decode(card.category), "--title",
                       gb::decode(card.title), "--year", gb::decode(card.year), "--region",
                       gb::decode(card.region), "--content", gb::decode(gb::fromCrLf(card.content))});
        process.waitForFinished(60000);
        if (process.exitCode() != 1)
            return QStringLiteral("exit %1").arg(process.exitCode());
        return QString::fromUtf8(process.readAllStandardError()).trimmed();
    }

    // Parses the built entry. If it does not yield exactly one entry, the result is a string that
    // no expected message matches. Otherwise it imports entry 1 and returns "filed" or the decoded
    // reason.
    static QString viaImport(const TempLibrary& lib, const Card& card)
    {
        const CopyEntries entries(copyEntry(card));
        if (entries.count() != 1)
            return QStringLiteral("not one entry");
        const QList<ImportedEntry> outcomes =
            CopyImporter(lib.folder(), lib.installationNumber()).import(entries, {1});
        return outcomes.value(0).filed ? QStringLiteral("filed") : gb::decode(outcomes.value(0).reason);
    }

    // Opens the 政治 card file at the first title listed for year 2006, which is the good card filed
    // at the start of the test, and tries to replace its content.
    static QString viaBrowser(const TempLibrary& lib, const QByteArray& content)
    {
        const CardFileEditor editor(lib.library(), gb::u8("政治"));
        const QList<TitleRow> rows = BrowseIndex::titles(lib.library(), "2006", gb::u8("政治"));
        QByteArray shown;
        BrowserSelection selection = editor.pick(rows.value(0).entry, &shown);
        const Outcome outcome = editor.modify(selection, content).outcome;
        // Any outcome other than a refusal comes back as its numeric status, so the comparison
        // with a message fails.
        return outcome.status == Outcome::Status::Refused
                   ? outcome.message
                   : QStringLiteral("status %1").arg(int(outcome.status));
    }

    // Takes the first file listed under the copy folder and tries to change the content of entry
    // 1, which it finds by that entry's key.
    static QString viaCopyManager(const TempLibrary& lib, const QByteArray& content)
    {
        const QStringList copies = filesUnder(lib.library().copyFolder());
        const QString path = lib.library().copyFolder() + '/' + copies.value(0);
        const CopyEntries entries = CopyEntries::read(path);
        const Outcome outcome =
            CopyFileEditor::modify(path, CopyEntries::key(entries.entry(1)), content).outcome;
        return outcome.status == Outcome::Status::Refused ? outcome.message : QStringLiteral("not refused");
    }

    // Tries to add the name to the library's custom category table. It returns "added" on success,
    // otherwise the refusal message.
    static QString viaCustomCategory(const TempLibrary& lib, const QByteArray& name)
    {
        const Outcome outcome = CustomCategoryTable(lib.library()).add(name).outcome;
        return outcome.ok() ? QStringLiteral("added") : outcome.message;
    }

private Q_SLOTS:
    // The checks walk characters: a mark's or a refused character's bytes inside other characters are no
    // mark, and a control character is named before a mark.
    void checksReadCharactersNotBytes_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("card end across two characters") << Field::Title << QByteArray("\xB0\xA1\xF3\xA1") << "";
        QTest::newRow("copy end across two characters") << Field::Content << QByteArray("\xB0\xA1\xF4\xA1") << "";
        QTest::newRow("backslash as a trail byte")      << Field::Region << QByteArray("\x81\x5C\x81\x7C") << "";
        // This row has the same leading bytes as the row above, followed by a real field mark, and
        // the check must still find the mark.
        QTest::newRow("mark after a trail byte")        << Field::Region << QByteArray("\x81\x5C\xA1\xA8") << "地区或范围中不可含有“〃”字符，请删去后再试。";
        // The ◆ comes first and the tab comes last, yet the control character is the one reported.
        QTest::newRow("control before mark")            << Field::Title << gb::u8("◆题\t") << "题目中不可含有控制字符，请删去后再试。";
        // The & comes first in the value, but the message names ◇. So the marks are checked in a
        // fixed order of their own, not by their position in the value.
        QTest::newRow("marks in their order")           << Field::Title << gb::u8("&题◇") << "题目中不可含有“◇”字符，请删去后再试。";
        // A year of ".." is refused with a message of its own.
        QTest::newRow("dot name")                       << Field::Year << QByteArray("..") << "年限或年份不可为“..”，请修改后再试。";
        // clang-format on
    }

    void checksReadCharactersNotBytes()
    {
        QFETCH(Field, field);
        QFETCH(QByteArray, value);
        QFETCH(QString, message);
        // An absent problem reads as an empty message, so a row expecting no problem compares
        // against an empty string.
        QCOMPARE(gb::decode(fieldrules::problem(field, value).value_or(QByteArray())), message);
    }

    void everyWayInRefusesAlike_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("message");
        // Four bytes used by the "unassigned" rows, whose expected message says they contain a
        // character the check cannot recognise.
        const QByteArray unassigned("\x84\x32\x81\x30");
        // clang-format off
        QTest::newRow("title field mark")      << Field::Title << gb::u8("题〃目") << "题目中不可含有“〃”字符，请删去后再试。";
        QTest::newRow("title card end")        << Field::Title << gb::u8("题◇目") << "题目中不可含有“◇”字符，请删去后再试。";
        QTest::newRow("title copy mark")       << Field::Title << gb::u8("题¨目") << "题目中不可含有“¨”字符，请删去后再试。";
        QTest::newRow("title copy end")        << Field::Title << gb::u8("题◆目") << "题目中不可含有“◆”字符，请删去后再试。";
        QTest::newRow("title ampersand")       << Field::Title << gb::u8("题&目") << "题目中不可含有“&”字符，请删去后再试。";
        QTest::newRow("title escape")          << Field::Title << QByteArray("\x1b[31mred") << "题目中不可含有控制字符，请删去后再试。";
        QTest::newRow("title CR LF")           << Field::Title << gb::u8("\r\n题目") << "题目中不可含有控制字符，请删去后再试。";
        // Twenty-nine characters make 58 bytes, two over the 56-byte limit that the message names,
        // which is 28 characters at two bytes each.
        QTest::newRow("title 29 characters")   << Field::Title << gb::u8("题").repeated(29) << "题目不可超过56个字节（28个中文字），请改短后再试。";
        // A value far beyond the limit must get the same message as one just over it.
        QTest::newRow("title 40000 characters") << Field::Title << gb::u8("题").repeated(40000) << "题目不可超过56个字节（28个中文字），请改短后再试。";
        QTest::newRow("title unassigned")      << Field::Title << gb::u8("题") + unassigned << "题目中含有无法识别的字符，请删去后再试。";
        // Eight digits are eight bytes, but a year must be four bytes.
        QTest::newRow("year 8 digits")         << Field::Year << QByteArray("20060101") << "年限或年份必须为4个字符或2个中文字。";
        QTest::newRow("year ampersand")        << Field::Year << QByteArray("20&6") << "年限或年份中不可含有“&”字符，请删去后再试。";
        QTest::newRow("year slash")            << Field::Year << QByteArray("20/6") << "年限或年份中不可含有“/”字符，请删去后再试。";
        QTest::newRow("year escape")           << Field::Year << QByteArray("\x1b[1m") << "年限或年份中不可含有控制字符，请删去后再试。";
        QTest::newRow("year unassigned")       << Field::Year << QByteArray("\xFE\x39\xFE\x39") << "年限或年份中含有无法识别的字符，请删去后再试。";
        // 北京市海淀区 is six characters, or twelve bytes, two more than the ten-byte limit.
        QTest::newRow("region 12 bytes")       << Field::Region << gb::u8("北京市海淀区") << "地区或范围不可超过10个字节（5个中文字），请改短后再试。";
        QTest::newRow("region slash")          << Field::Region << gb::u8("北/京") << "地区或范围中不可含有“/”字符，请删去后再试。";
        QTest::newRow("region escape")         << Field::Region << gb::u8("北京\x1b") << "地区或范围中不可含有控制字符，请删去后再试。";
        QTest::newRow("region field mark")     << Field::Region << gb::u8("北〃京") << "地区或范围中不可含有“〃”字符，请删去后再试。";
        QTest::newRow("region unassigned")     << Field::Region << gb::u8("北") + unassigned << "地区或范围中含有无法识别的字符，请删去后再试。";
        QTest::newRow("content card end")      << Field::Content << gb::u8("内容◇") << "信息内容中不可含有“◇”字符，请删去后再试。";
        QTest::newRow("content copy end")      << Field::Content << gb::u8("内容◆") << "信息内容中不可含有“◆”字符，请删去后再试。";
        QTest::newRow("content escape")        << Field::Content << gb::u8("内容\x1b[2J") << "信息内容中不可含有控制字符，请删去后再试。";
        QTest::newRow("content unassigned")    << Field::Content << gb::u8("内容") + unassigned << "信息内容中含有无法识别的字符，请删去后再试。";
        QTest::newRow("category ampersand")    << Field::CategoryName << QByteArray("a&bc") << "分类名称中不可含有“&”字符，请删去后再试。";
        QTest::newRow("category slash")        << Field::CategoryName << QByteArray("ab/c") << "分类名称中不可含有“/”字符，请删去后再试。";
        QTest::newRow("category escape")       << Field::CategoryName << QByteArray("a\x1b[m") << "分类名称中不可含有控制字符，请删去后再试。";
        QTest::newRow("category unassigned")   << Field::CategoryName << unassigned << "分类名称中含有无法识别的字符，请删去后再试。";
        // 政治党 is three characters, or six bytes, but a category name must be four bytes.
        QTest::newRow("category 6 bytes")      << Field::CategoryName << gb::u8("政治党") << "名称必须是4个字符或2个中文字。";
        // clang-format on
    }

    void everyWayInRefusesAlike()
    {
        QFETCH(Field, field);
        QFETCH(QByteArray, value);
        QFETCH(QString, message);
        // Each row's message is first confirmed against the check itself, so every path below is
        // held to the check's own wording.
        QCOMPARE(gb::decode(fieldrules::problem(field, value).value_or(QByteArray())), message);
        TempLibrary lib;
        const Card card = with(field, value);
        // A card to modify in the browser and its copy to change in copy management.
        QCOMPARE(viaSaver(lib, Card()), QStringLiteral("filed"));
        // A snapshot of the 2006 政治 index after the good card. It is compared at the end to show
        // that no path added or removed an entry.
        const QList<QByteArray> entriesBefore = indexEntries(lib, "2006", "政治");

        // viaSaver files under a fixed category, so a category value cannot reach it.
        if (field != Field::CategoryName)
            QCOMPARE(viaSaver(lib, card), message);
        // Arguments are text: bytes no character decodes to cannot be typed at a terminal.
        if (field != Field::CategoryName && gb::isValidText(value))
            QCOMPARE(viaAdd(lib, card), message);
        // "¨" and "◆" are the copy file's own marks: a field cannot hold them there.
        if (!gb::contains(value, gb::kCopyFieldMark) && !gb::contains(value, gb::kCopyEnd))
            QCOMPARE(viaImport(lib, card), message);
        // Only the content field is compared through the browser and the copy manager.
        if (field == Field::Content) {
            QCOMPARE(viaBrowser(lib, value), message);
            QCOMPARE(viaCopyManager(lib, value), message);
        }
        if (field == Field::CategoryName)
            QCOMPARE(viaCustomCategory(lib, value), message);

        // The good card must still be the only file in the 政治 folder. No folder named after the
        // eight-digit year row may exist, and the custom category table must still be empty.
        QCOMPARE(indexEntries(lib, "2006", "政治"), entriesBefore);
        QCOMPARE(filesUnder(lib.path("信息库/政治")).size(), 1);
        QVERIFY(!QFileInfo::exists(lib.path("信息库/政治/20060101")));
        QCOMPARE(CustomCategoryTable(lib.library()).count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHostileFields)
#include "tst_hostilefields.moc"
