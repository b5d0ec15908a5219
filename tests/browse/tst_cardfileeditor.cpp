/*
 * Drives CardFileEditor against a temporary library filled through fileCard, checking pick,
 * modify, undo and remove on one card file of 政治/2008, and what each call leaves in the file and
 * in the year's index. Rows come from BrowseIndex::titles, and pick turns a row's entry into a
 * BrowserSelection that the later edits take. undo is given the selection of the modify it
 * reverses. splitCards cuts a file at each card end mark, so a file ending in the mark yields one
 * empty trailing piece. Most checks compare cards byte for byte against a copy taken before the
 * edit, and failure cases check the status and that the file is unchanged.
 */
#include "browse/BrowseIndex.h"
#include "browse/CardFileEditor.h"
#include "library/CardStorage.h"
#include "library/GbText.h"
#include "library/LibraryLock.h"
#include "library/RecordStore.h"
#include "support/CardFixture.h"
#include "support/LibraryProbe.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

class CardFileEditorTest final : public QObject
{
    Q_OBJECT

private:
    // Three cards of 政治/2008 in one card file; returns that file.
    QString fillThree(const TempLibrary& lib)
    {
        QString file;
        // Each fileCard call lands in the same card file, so the last returned cardFile names the
        // file holding all three. The content carries a CRLF and the 〃 that also separates header
        // fields, so the content checks below show both survive inside a card.
        for (const char* title : {"第一条", "第二条", "第三条"}) {
            const SaveOutcome saved = fileCard(lib.folder(), gb::u8("政治.z"), gb::u8(title), gb::u8("2008"),
                                               gb::u8("北京"), gb::u8(title) + gb::u8("的内容\r\n有〃两行"));
            file = saved.cardFile;
        }
        return file;
    }

    // Looks the row up afresh on each call, so after a modify or remove it picks from the index as
    // it is now. A row past the end gives a default entry from value().
    BrowserSelection pickRow(const CardFileEditor& editor, const TempLibrary& lib, int row,
                             QByteArray* content)
    {
        const QList<TitleRow> rows = BrowseIndex::titles(lib.library(), "2008", gb::u8("政治"));
        return editor.pick(rows.value(row).entry, content);
    }

private Q_SLOTS:
    void pickShowsTheContentOfItsCard()
    {
        TempLibrary lib;
        fillThree(lib);
        const QList<TitleRow> rows = BrowseIndex::titles(lib.library(), "2008", gb::u8("政治"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].title, gb::u8("第二条"));
        // The file key begins with place and category, then the card number padded to eight
        // digits.
        QVERIFY(rows[1].fileKey.startsWith(gb::u8("北京〃政治〃00000002〃")));

        const CardFileEditor editor(lib.library(), gb::u8("政治"));
        QByteArray content;
        const BrowserSelection selection = editor.pick(rows[1].entry, &content);
        QVERIFY(selection.located);
        // The second card of the file has position 2, so positions count from 1.
        QCOMPARE(selection.position, 2);
        QCOMPARE(selection.yearFolder, QByteArray("2008"));
        QCOMPARE(content, gb::u8("第二条的内容\r\n有〃两行"));
    }

    void modifyRewritesOnlyItsCardAndUndoPutsTheFileBack()
    {
        TempLibrary lib;
        const QString file = fillThree(lib);
        const QByteArray before = TempLibrary::readFile(file);
        const QList<QByteArray> cardsBefore = CardFileEditor::splitCards(before);

        const CardFileEditor editor(lib.library(), gb::u8("政治"));
        QByteArray content;
        BrowserSelection selection = pickRow(editor, lib, 1, &content);
        const Outcome modified = editor.modify(selection, gb::u8("改过的内容\r\n第二行")).outcome;
        QVERIFY(modified.ok());
        QCOMPARE(modified.message, QStringLiteral("已修改。"));

        const QByteArray after = TempLibrary::readFile(file);
        const QList<QByteArray> cardsAfter = CardFileEditor::splitCards(after);
        // Only the middle card changes: its header keeps title, place, category, year and number,
        // and only the content after the last header field is replaced.
        QCOMPARE(cardsAfter.size(), cardsBefore.size());
        QCOMPARE(cardsAfter[0], cardsBefore[0]);
        QCOMPARE(cardsAfter[2], cardsBefore[2]);
        QCOMPARE(cardsAfter[1], gb::u8("第二条〃北京〃政治〃2008〃00000002〃改过的内容\r\n第二行"));
        QVERIFY(after.endsWith(gb::u8("◇")));
        // Picking row 1 again reads the new content back through the index.
        QCOMPARE(pickRow(editor, lib, 1, &content).located, true);
        QCOMPARE(content, gb::u8("改过的内容\r\n第二行"));

        // undo takes the selection from before modify, and with no other change in between, the
        // whole file returns to its earlier bytes.
        const Outcome undone = editor.undo(selection).outcome;
        QVERIFY(undone.ok());
        QCOMPARE(undone.message, QStringLiteral("如没有改变过标题选择，已把最近一次修改撤消。"));
        QCOMPARE(TempLibrary::readFile(file), before);
    }

    // Undo puts back its own card only: cards filed or deleted by another writer since stay as they are.
    void undoRestoresOnlyItsCard()
    {
        TempLibrary lib;
        const QString file = fillThree(lib);
        const QList<QByteArray> cardsBefore = CardFileEditor::splitCards(TempLibrary::readFile(file));
        const CardFileEditor editor(lib.library(), gb::u8("政治"));
        QByteArray content;
        BrowserSelection selection = pickRow(editor, lib, 1, &content);
        QVERIFY(editor.modify(selection, gb::u8("改过的内容")).outcome.ok());

        // A fourth card goes into the same file and the first card is removed after the modify, so
        // undo must work on the file as those two edits left it.
        const SaveOutcome fourth = fileCard(lib.folder(), gb::u8("政治.z"), gb::u8("第四条"), gb::u8("2008"),
                                            gb::u8("北京"), gb::u8("后来的内容"));
        QCOMPARE(fourth.cardFile, file);
        QVERIFY(editor.remove(pickRow(editor, lib, 0, &content)).outcome.ok());

        QVERIFY(editor.undo(selection).outcome.ok());
        const QList<QByteArray> cards = CardFileEditor::splitCards(TempLibrary::readFile(file));
        QCOMPARE(cards.size(), 4);
        // The file now holds old cards 2 and 3, then card 4: the removed first card stays gone,
        // and card 2 has its old content again in its own place.
        QCOMPARE(cards[0], cardsBefore[1]);
        QCOMPARE(cards[1], cardsBefore[2]);
        QCOMPARE(cards[2], gb::u8("第四条〃北京〃政治〃2008〃00000004〃后来的内容"));
        // Three index rows remain, because the first card's removal took its row and undo left the
        // count alone.
        QCOMPARE(BrowseIndex::titles(lib.library(), "2008", gb::u8("政治")).size(), 3);
        // A second undo has nothing to put back.
        const Outcome nothing = editor.undo(selection).outcome;
        // This refusal has an empty message, unlike the refusal for a card missing from its file.
        QCOMPARE(nothing.status, Outcome::Status::Refused);
        QVERIFY(nothing.message.isEmpty());
    }

    // A card that is not where its index entry says is refused with a message, and nothing changes.
    void undoAndDeleteRefuseACardNotInItsFile()
    {
        TempLibrary lib;
        const QString file = fillThree(lib);
        const CardFileEditor editor(lib.library(), gb::u8("政治"));
        QByteArray content;
        BrowserSelection selection = pickRow(editor, lib, 1, &content);
        QVERIFY(editor.modify(selection, gb::u8("改过的内容")).outcome.ok());
        // Another program takes the card out of the file, and leaves its index entry.
        QList<QByteArray> cards = CardFileEditor::splitCards(TempLibrary::readFile(file));
        // Drops the second card and joins the rest with the end mark. The last piece is empty, so
        // the file still ends with the mark.
        cards.removeAt(1);
        QVERIFY(TempLibrary::writeFile(file, cards.join(gb::kCardEnd)));
        const QByteArray before = TempLibrary::readFile(file);
        const QList<QByteArray> entriesBefore = indexEntries(lib, "2008", "政治");

        const Outcome undone = editor.undo(selection).outcome;
        QCOMPARE(undone.status, Outcome::Status::Refused);
        // The refusal message is built from the selection and names the card number.
        QCOMPARE(undone.message, CardFileEditor::notInFileMessage(selection));
        QVERIFY(undone.message.contains("00000002"));
        const Outcome removed = editor.remove(selection).outcome;
        QCOMPARE(removed.status, Outcome::Status::Refused);
        // remove refuses the same way with the same message, and neither call touched the file or
        // the index entries.
        QCOMPARE(removed.message, undone.message);
        QCOMPARE(TempLibrary::readFile(file), before);
        QCOMPARE(indexEntries(lib, "2008", "政治"), entriesBefore);
    }

    // An index that will not open is an error that names it, and nothing is changed.
    void deleteWithAnUnreadableIndexFailsAndChangesNothing()
    {
        TempLibrary lib;
        const QString file = fillThree(lib);
        const CardFileEditor editor(lib.library(), gb::u8("政治"));
        QByteArray content;
        const BrowserSelection selection = pickRow(editor, lib, 1, &content);
        const QString index = lib.library().indexDatabasePath("2008", gb::u8("政治"));
        // Overwrites the index database with 4096 bytes of 'x' so that it no longer opens.
        QVERIFY(TempLibrary::writeFile(index, QByteArray(4096, 'x')));
        const QByteArray before = TempLibrary::readFile(file);

        const Outcome removed = editor.remove(selection).outcome;
        QCOMPARE(removed.status, Outcome::Status::Failed);
        QVERIFY2(removed.message.startsWith(QStringLiteral("索引无法打开，未作改动：")),
                 qPrintable(removed.message));
        QCOMPARE(TempLibrary::readFile(file), before);
    }

    // A card file far over any whole-file read bound is read in pieces: its card is shown and deleted.
    void aHugeCardIsShownAndDeleted()
    {
        TempLibrary lib;
        // 17 MiB of 'x' and then one more character, so a read that stopped short would lose that
        // last character.
        const QByteArray huge = QByteArray(17 * 1024 * 1024, 'x') + gb::u8("尾");
        const QString file =
            fileCard(lib.folder(), gb::u8("政治.z"), gb::u8("大卡"), gb::u8("2008"), gb::u8("北京"), huge)
                .cardFile;
        const CardFileEditor editor(lib.library(), gb::u8("政治"));
        QByteArray content;
        const BrowserSelection selection = pickRow(editor, lib, 0, &content);
        QVERIFY(selection.located);
        QCOMPARE(content.size(), huge.size());
        QVERIFY(content == huge);
        QVERIFY(editor.remove(selection).outcome.ok());
        // As the file's only card, removing it deletes the file and leaves the index empty.
        QVERIFY(!QFile::exists(file));
        QVERIFY(indexEntries(lib, "2008", "政治").isEmpty());
    }

    // A card filed before the field rules, whose title starts with a line break, is still found by its
    // number and header, and deleted from its file as well as from the index.
    void aTitleStartingWithALineBreakIsFound()
    {
        TempLibrary lib;
        const QString file = fillThree(lib);
        const QByteArray before = TempLibrary::readFile(file);
        {
            // The card goes in through CardStorage::appendCard under the library lock. The lock
            // ends with the block, before the editor touches the file.
            const LibraryLock lock(lib.folder());
            const InfoCard card{gb::u8("\r\n第四条"), gb::u8("北京"), gb::u8("政治"), gb::u8("2008"), {},
                                gb::u8("旧内容")};
            const CardStorage::CardPlacement placed =
                CardStorage(lib.library(), lib.installationNumber()).appendCard(card, gb::u8("政治"), "2008");
            QVERIFY(placed.outcome.ok());
            QCOMPARE(placed.cardFile, file);
        }
        const CardFileEditor editor(lib.library(), gb::u8("政治"));
        QByteArray content;
        // Row 3 is this fourth card.
        const BrowserSelection selection = pickRow(editor, lib, 3, &content);
        QVERIFY(selection.located);
        QCOMPARE(content, gb::u8("旧内容"));
        QVERIFY(editor.remove(selection).outcome.ok());
        // Removing it brings the file back to exactly the three earlier cards, and the index back
        // to three entries.
        QCOMPARE(TempLibrary::readFile(file), before);
        QCOMPARE(indexEntries(lib, "2008", "政治").size(), 3);
    }

    void modifyRefusesTheCardEndMark()
    {
        TempLibrary lib;
        const QString file = fillThree(lib);
        const QByteArray before = TempLibrary::readFile(file);
        const CardFileEditor editor(lib.library(), gb::u8("政治"));
        QByteArray content;
        BrowserSelection selection = pickRow(editor, lib, 0, &content);
        // Content holding ◇ is refused with ◇ named in the message, because ◇ is the card end mark
        // and would split the card when the file is next cut into cards.
        const Outcome outcome = editor.modify(selection, gb::u8("一半◇另一半")).outcome;
        QCOMPARE(outcome.status, Outcome::Status::Refused);
        QVERIFY(outcome.message.contains(QStringLiteral("◇")));
        QCOMPARE(TempLibrary::readFile(file), before);
    }

    void deleteRemovesIndexRecordAndCardThenTheEmptyFile()
    {
        TempLibrary lib;
        const QString file = fillThree(lib);
        const QList<QByteArray> cardsBefore = CardFileEditor::splitCards(TempLibrary::readFile(file));
        const CardFileEditor editor(lib.library(), gb::u8("政治"));
        QByteArray content;

        QVERIFY(editor.remove(pickRow(editor, lib, 1, &content)).outcome.ok());
        // Removing the middle card leaves the other two, each followed by ◇.
        QCOMPARE(TempLibrary::readFile(file), cardsBefore[0] + gb::u8("◇") + cardsBefore[2] + gb::u8("◇"));
        QList<TitleRow> rows = BrowseIndex::titles(lib.library(), "2008", gb::u8("政治"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].title, gb::u8("第三条"));

        QVERIFY(editor.remove(pickRow(editor, lib, 0, &content)).outcome.ok());
        // With one card left the file stays. Removing that last card deletes the file and leaves
        // zero records in the index.
        QVERIFY(QFile::exists(file));
        QVERIFY(editor.remove(pickRow(editor, lib, 0, &content)).outcome.ok());
        QVERIFY(!QFile::exists(file));
        QVERIFY(BrowseIndex::titles(lib.library(), "2008", gb::u8("政治")).isEmpty());
        RecordFile index;
        QVERIFY(index.open(lib.library().indexDatabasePath("2008", gb::u8("政治"))));
        QCOMPARE(index.count(), 0);
    }

    void aFailedWriteLeavesTheFileAsItWas()
    {
        TempLibrary lib;
        const QString file = fillThree(lib);
        const QByteArray before = TempLibrary::readFile(file);
        const CardFileEditor editor(lib.library(), gb::u8("政治"));
        QByteArray content;
        BrowserSelection selection = pickRow(editor, lib, 1, &content);

        // A file size limit makes the temporary file's write fail, even for root.
        std::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, going over the limit makes the write fail with an error instead of
        // ending the process. The old limit is kept so that it can be put back.
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        rlimit small = saved;
        // The limit is the current file size. The rewritten file, with 4000 bytes of content in
        // one card, is larger, so its write runs past the limit.
        small.rlim_cur = rlim_t(before.size());
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        const Outcome outcome = editor.modify(selection, QByteArray(4000, 'x')).outcome;
        // Restored before the checks, so that a failing QCOMPARE, which returns at once, cannot
        // leave the limit on for later tests.
        setrlimit(RLIMIT_FSIZE, &saved);

        QCOMPARE(outcome.status, Outcome::Status::Failed);
        QVERIFY(!outcome.message.isEmpty());
        QVERIFY(outcome.message != QStringLiteral("已修改。"));
        QCOMPARE(TempLibrary::readFile(file), before);
    }

    void aKilledRewriteNeverLosesCards()
    {
        TempLibrary lib;
        // Big cards so that each rewrite takes a while and the kills land inside writes.
        QString file;
        // Twelve cards of 2500 bytes, each filled with its own letter, so a card from a torn write
        // would not match its copy.
        for (int i = 0; i < 12; ++i)
            file = fileCard(lib.folder(), gb::u8("政治.z"), gb::u8("题目") + QByteArray::number(i),
                            gb::u8("2008"), gb::u8("北京"), QByteArray(2500, char('a' + i)))
                       .cardFile;
        const QList<QByteArray> cardsBefore = CardFileEditor::splitCards(TempLibrary::readFile(file));
        // splitCards leaves one empty piece after the final end mark, hence the minus one.
        const qsizetype cardCount = cardsBefore.size() - 1;
        QCOMPARE(cardCount, 12);

        // Forty rounds, each killing the helper with SIGKILL at a random 0 to 29 ms after its
        // first output, so the kills fall at different points of the rewrite.
        for (int round = 0; round < 40; ++round) {
            QProcess helper;
            helper.start(QStringLiteral(JCXH_REWRITE_HELPER), {lib.folder()});
            QVERIFY(helper.waitForStarted());
            QVERIFY(helper.waitForReadyRead(5000)); // the helper has started rewriting
            QTest::qSleep(int(QRandomGenerator::global()->bounded(30)));
            ::kill(pid_t(helper.processId()), SIGKILL);
            helper.waitForFinished();

            const QList<QByteArray> cards = CardFileEditor::splitCards(TempLibrary::readFile(file));
            // After every kill the file must still hold twelve cards and end with the end mark.
            // Every card except the one at index 4 must match byte for byte; index 4 is left out
            // of the comparison.
            QCOMPARE(cards.size() - 1, cardCount);
            QVERIFY(cards.last().isEmpty());
            for (int i = 0; i < cardCount; ++i) {
                if (i != 4)
                    QCOMPARE(cards[i], cardsBefore[i]);
            }
        }
    }
};

// QTEST_GUILESS_MAIN runs these tests under a QCoreApplication, without widgets.
QTEST_GUILESS_MAIN(CardFileEditorTest)
#include "tst_cardfileeditor.moc"
