/*
 * Qt Test suite for the four selector windows: chapter, topic, wrong book and undone questions.
 * Each one picks which questions the main window practises. Each test builds a temporary bank with
 * TestBank from selectorBank() and seeds progress columns with SQL. It then starts a ProgramDriver
 * main window with fake sound and speech, opens a selector parented to that window, and clicks its
 * buttons. Results are read back from the answer sheet, the title label, the settings and the
 * database. DialogHelper test mode records every message box and answers it from a queue filled by
 * AnswerNext, so progress SQL and any AnswerNext call must come before the step that reads them.
 */
#include "AnswerSheet.h"
#include "DialogHelper.h"
#include "FakeSoundPlayer.h"
#include "FakeSpeechEngine.h"
#include "GlobalHelper.h"
#include "ProgramDriver.h"
#include "SelectorSupport.h"
#include "SqliteHelper.h"
#include "TestBank.h"
#include "ufrmChapter.h"
#include "ufrmSpecial.h"
#include "ufrmUndo.h"
#include "ufrmWrong.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QMessageBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Bank 1 (the four common subject-one tables): chapter 1 three single-choice
// questions (answer B), chapter 2 two, chapter 3 two true/false (对, 错),
// chapter 4 one. Bank 2 adds one bus question. Bank 6: chapter 1 two single
// and two multiple choice, chapter 2 two true/false.
QMap<QString, QString> selectorBank()
{
    // generatedQuestions appears to take a count, a type letter, a first id and a text tag,
    // judging by the expected cells: the multiple-choice pair built with first id 3 shows up as
    // km4_chapter1:3 and :4. Letters C, D and E line up with topics C (single), D (multiple) and E
    // (true/false) in the topic test. Bank 1 totals 3 + 2 + 2 + 1 = 8, the "共 8 题" the car title
    // reports.
    return {{u"tb_km1_chapter1"_s, generatedQuestions(3, u'C', 1, u"一章"_s)},
            {u"tb_km1_chapter2"_s, generatedQuestions(2, u'C', 1, u"二章"_s)},
            {u"tb_km1_chapter3"_s, generatedQuestions(2, u'E', 1, u"三章"_s)},
            {u"tb_km1_chapter4"_s, generatedQuestions(1, u'C', 1, u"四章"_s)},
            {u"tb_km1_chapter5_keche"_s, generatedQuestions(1, u'C', 1, u"客车"_s)},
            {u"tb_km4_chapter1"_s, generatedQuestions(2, u'C') + generatedQuestions(2, u'D', 3)},
            {u"tb_km4_chapter2"_s, generatedQuestions(2, u'E')}};
}

// The answer sheet as "table:id" per cell, numbered order.
QStringList sheet(const ProgramDriver &p)
{
    // Cells are numbered from 1 to FTestCount, so the list index plus one is the sheet position.
    QStringList cells;
    // Captures the id between braces and the table name between 《》. A cell holding "{3}" and
    // "《tb_km1_chapter1》" becomes "km1_chapter1:3". The static object compiles the pattern only
    // once.
    static const QRegularExpression cell(u"\\{(\\d+)\\}.*《(\\w+)》"_s);
    for (int n = 1; n <= p.window->FTestCount; ++n) {
        const auto m = cell.match(p.cell(n, AnswerSheetModel::kCellTextRole));
        cells << m.captured(2).remove(u"tb_"_s) + u':' + m.captured(1);
    }
    return cells;
}

QString value(const QString &table, int id, const QString &column)
{
    // Table and column are pasted into the SQL text while the id is bound as a parameter, so only
    // the id may come from data.
    return SqliteHelper::GetTable(u"select %1 from %2 where id = ?"_s.arg(column, table), kDataFile, {id})
        .FieldAsString(column);
}

// Every progress column of every question table, NULLs told apart from 0.
QString progressDump()
{
    // Each entry reads "table#id:isDid/isWrong/WrongTimes". quote() prints NULL as the word NULL,
    // so a NULL restored as 0 would make two dumps differ.
    QStringList rows;
    for (const QString &table : {u"tb_km1_chapter1"_s, u"tb_km1_chapter2"_s, u"tb_km1_chapter3"_s, u"tb_km1_chapter4"_s,
                                u"tb_km1_chapter5_keche"_s, u"tb_km4_chapter1"_s}) {
        SqliteTable t = SqliteHelper::GetTable(
            u"select id || ':' || quote(isDid) || '/' || quote(isWrong) || '/' || quote(WrongTimes) as r from %1 order by id"_s
                .arg(table));
        for (; !t.Eof(); t.Next())
            rows << table + u'#' + t.FieldAsString(u"r"_s);
    }
    return rows.join(u' ');
}

void exec(const QString &sql)
{
    // On failure QVERIFY returns only from this helper; the failure is recorded but the calling
    // test keeps running.
    QVERIFY(SqliteHelper::ExecSQL(sql));
}

void clickEntryText(QListWidget *list, int row)
{
    // Clicks 10 px in from the item's right edge at its vertical centre, on the entry text. The
    // chapter test relies on that click toggling the tick.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 10, rect.center().y()));
}

} // namespace

class tst_Selectors : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // init runs before every test function and every data row. It resets Settings to defaults
        // so that saved values such as WrongAutoRemove cannot leak between tests.
        DialogHelper::SetTestMode(true);
        Settings = TSettings();
    }

    void chapterPractice_sendsTickedPositions()
    {
        TestBank bank(selectorBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        // Each entry tells how far the learner got: answered right, on the wrong list.
        exec(u"update tb_km1_chapter1 set isDid = 1 where id in (1, 3)"_s);
        exec(u"update tb_km1_chapter1 set isWrong = 1 where id = 2"_s);
        TfrmChapter chapter(p.window.get(), p.window.get());
        chapter.show();
        auto *list = chapter.findChild<CheckList *>(u"lst1"_s);
        // The car bank lists chapters 1 to 4 only; the bus table tb_km1_chapter5_keche is not an
        // entry.
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(0)->text(), u"道路交通安全法律、法规和规章（3）　已答对 2 · 错题 1"_s);
        QCOMPARE(list->item(2)->text(), u"安全行车、文明驾驶基础知识（2）　已答对 0 · 错题 0"_s);
        clickEntryText(list, 0);
        clickEntryText(list, 2);
        // Positions are 1-based: list rows 0 and 2 give chapters 1 and 3.
        QCOMPARE(list->tickedPositions(), (QList<int>{1, 3}));

        QTest::mouseClick(chapter.findChild<QPushButton *>(u"btnOrder"_s), Qt::LeftButton);
        QVERIFY(!chapter.isVisible());
        // Chapters 1 and 3 hold 3 + 2 = 5 questions, listed chapter by chapter in id order, as the
        // sheet below checks.
        QCOMPARE(p.text(u"lblCarTitle"_s), u"科目一·小车题库共 8 题［章节练习 - 顺序练习 · 5 题］"_s);
        QCOMPARE(sheet(p), (QStringList{u"km1_chapter1:1"_s, u"km1_chapter1:2"_s, u"km1_chapter1:3"_s,
                                        u"km1_chapter3:1"_s, u"km1_chapter3:2"_s}));

        // Shown again: the ticks are gone; nothing ticked says so and keeps the practice.
        chapter.show();
        QVERIFY(list->tickedPositions().isEmpty());
        QTest::mouseClick(chapter.findChild<QPushButton *>(u"btnRandom"_s), Qt::LeftButton);
        QVERIFY(chapter.isVisible());
        QCOMPARE(chapter.windowTitle(), u"章节练习 - 没有勾选章节"_s);
        // The random click with nothing ticked left the earlier five-question practice in place.
        QCOMPARE(p.window->FTestCount, 5);
    }

    // The saved position is that of ordered practice of the whole bank: a
    // chapter list in order neither offers it nor writes its own numbers over it.
    void partialOrderedPractice_leavesTheSavedPositionAlone()
    {
        TestBank bank(selectorBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // The saved LastTestID1 makes the driver show one box at start; the queued No answers it.
        DialogHelper::AnswerNext(QMessageBox::No);
        ProgramDriver p(bank, u"LastTestID1=11"_s);
        QCOMPARE(DialogHelper::TakeShown().size(), 1);
        TfrmChapter chapter(p.window.get(), p.window.get());
        chapter.show();
        clickEntryText(chapter.findChild<CheckList *>(u"lst1"_s), 0);
        QTest::mouseClick(chapter.findChild<QPushButton *>(u"btnOrder"_s), Qt::LeftButton);
        // Starting ordered practice from a chapter subset shows no box at all.
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        p.key(Qt::Key_B);
        // A right answer in the partial practice still leaves the saved position at 11.
        QCOMPARE(p.setting(u"LastTestID1"_s), u"11"_s);
    }

    void specialPractice_joinsTopicsByOr_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QStringList>("cells");
        const QStringList single{u"km4_chapter1:1"_s, u"km4_chapter1:2"_s};
        const QStringList multiple{u"km4_chapter1:3"_s, u"km4_chapter1:4"_s};
        const QStringList judge{u"km4_chapter2:1"_s, u"km4_chapter2:2"_s};
        // Entries are the topics A..R in letter order: C is row 2, E row 4.
        QTest::newRow("single or true/false") << QList<int>{2, 4} << single + judge;
        QTest::newRow("multiple only") << QList<int>{3} << multiple;
        QTest::newRow("none ticked is the whole bank") << QList<int>{} << single + multiple + judge;
    }
    void specialPractice_joinsTopicsByOr()
    {
        QFETCH(QList<int>, ticked);
        TestBank bank(selectorBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // CurrentCar=6 selects bank 6, the one with the km4 tables.
        ProgramDriver p(bank, u"CurrentCar=6"_s);
        exec(u"update tb_km4_chapter1 set isDid = 1 where id = 1"_s);
        exec(u"update tb_km4_chapter1 set isWrong = 1 where id = 3"_s);
        TfrmSpecial special(p.window.get(), p.window.get());
        special.show();
        auto *list = special.findChild<CheckList *>(u"lst1"_s);
        QCOMPARE(list->count(), 18);
        // Topic C counts id 1 as right through isDid; topic D counts id 3 as wrong through
        // isWrong, seeded just above.
        QCOMPARE(list->item(2)->text(), u"C.单选题（2）\n对 1 · 错 0"_s);
        QCOMPARE(list->item(3)->text(), u"D.多选题（2）\n对 0 · 错 1"_s);
        // Sets the check state directly rather than clicking, so the topic test does not depend on
        // click geometry.
        for (int row : ticked)
            list->item(row)->setCheckState(Qt::Checked);
        QTest::mouseClick(special.findChild<QPushButton *>(u"btnOrder"_s), Qt::LeftButton);
        QVERIFY(p.text(u"lblCarTitle"_s).contains(u"题［专项练习 - 顺序练习"_s));
        // QTEST compares with the "cells" column of the current data row.
        QTEST(sheet(p), "cells");
    }

    void wrongPractice_mostOftenWrongFirst_andRemovalFlag_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("box ticked: a right answer leaves the wrong book") << true;
        QTest::newRow("box unticked: it stays") << false;
    }
    void wrongPractice_mostOftenWrongFirst_andRemovalFlag()
    {
        QFETCH(bool, remove);
        TestBank bank(selectorBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        // Selecting bank 1 before the driver exists makes the driver open that bank.
        SetCurrentBank(1);
        exec(u"update tb_km1_chapter1 set isWrong = 1, WrongTimes = 2 where id = 3"_s);
        exec(u"update tb_km1_chapter2 set isWrong = 1, WrongTimes = 5 where id = 1"_s);
        exec(u"update tb_km1_chapter4 set isWrong = 1, WrongTimes = 1 where id = 1"_s);
        // A high WrongTimes without isWrong keeps this question out of the wrong book, so the
        // count is 3, not 4.
        exec(u"update tb_km1_chapter3 set isWrong = 0, WrongTimes = 9 where id = 1"_s);
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        TfrmWrong wrong(p.window.get(), p.window.get());
        wrong.show();
        QCOMPARE(wrong.findChild<QLabel *>(u"lblMsg"_s)->text(), u"当前题库错题数量有：3 题"_s);
        QVERIFY(!wrong.findChild<QCheckBox *>(u"cbAutoSetIsWrongFalse"_s)->isChecked());
        wrong.findChild<QCheckBox *>(u"cbAutoSetIsWrongFalse"_s)->setChecked(remove);
        QTest::mouseClick(wrong.findChild<QPushButton *>(u"btnOrder"_s), Qt::LeftButton);
        QVERIFY(!wrong.isVisible());
        QCOMPARE(p.text(u"lblCarTitle"_s), u"科目一·小车题库共 8 题［错题练习 - 顺序练习 · 3 题］"_s);
        // Ordered by WrongTimes, highest first: 5 (chapter 2 id 1), then 2 (chapter 1 id 3), then
        // 1 (chapter 4 id 1).
        QCOMPARE(sheet(p), (QStringList{u"km1_chapter2:1"_s, u"km1_chapter1:3"_s, u"km1_chapter4:1"_s}));

        // A right answer to the first question (answer B) in the main window.
        QCOMPARE(p.window->FIndex, 1);
        // B is the right answer for every bank-1 single-choice question, so this marks chapter 2
        // id 1 as done either way.
        p.key(Qt::Key_B);
        QCOMPARE(value(u"tb_km1_chapter2"_s, 1, u"isWrong"_s), remove ? u"0"_s : u"1"_s);
        QCOMPARE(value(u"tb_km1_chapter2"_s, 1, u"isDid"_s), u"1"_s);

        // The box keeps its state when the window is shown again, and at the next start.
        wrong.show();
        QCOMPARE(wrong.findChild<QCheckBox *>(u"cbAutoSetIsWrongFalse"_s)->isChecked(), remove);
        // The setting is stored as "1" only when ticked; when unticked the driver reports it as
        // absent.
        QCOMPARE(p.setting(u"WrongAutoRemove"_s), remove ? u"1"_s : u"<none>"_s);
        // The count line is recomputed each time the window is shown, so it drops to 2 once the
        // question has left the wrong book.
        QCOMPARE(wrong.findChild<QLabel *>(u"lblMsg"_s)->text(),
                 remove ? u"当前题库错题数量有：2 题"_s : u"当前题库错题数量有：3 题"_s);
    }

    // Clearing and resetting in the bus bank reach the four tables every
    // subject-one bank shares, and the bus table, but not subject four.
    void clearing_updatesTheBankTables_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        QTest::newRow("清空错题库") << u"wrong"_s << u"btnClear"_s << u"isWrong"_s << u"错题练习 - 清空错题库成功 "_s;
        QTest::newRow("清空做错累计次数") << u"wrong"_s << u"btnClearWrongTimesZero"_s << u"WrongTimes"_s
                                          << u"错题练习 - 清空做错累计次数成功 "_s;
        QTest::newRow("重置未做") << u"undo"_s << u"btnReset"_s << u"isDid"_s << u"未做习题 - 重置成功 "_s;
    }
    void clearing_updatesTheBankTables()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, column);
        TestBank bank(selectorBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        // SetCurrentBank(2) and CurrentCar=2 both select the bus bank, whose tables are the four
        // shared ones plus tb_km1_chapter5_keche.
        SetCurrentBank(2);
        for (const QString &table : {u"tb_km1_chapter1"_s, u"tb_km1_chapter3"_s, u"tb_km1_chapter5_keche"_s,
                                    u"tb_km4_chapter1"_s})
            exec(u"update %1 set isWrong = 1, WrongTimes = 4, isDid = 1"_s.arg(table));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank, u"CurrentCar=2"_s);
        std::unique_ptr<TfrmBase> selector;
        if (window == u"wrong"_s)
            selector = std::make_unique<TfrmWrong>(p.window.get(), p.window.get());
        else
            selector = std::make_unique<TfrmUndo>(p.window.get(), p.window.get());
        // One NULL count, which an undo must give back as NULL.
        exec(u"update tb_km1_chapter3 set WrongTimes = null where id = 2"_s);
        selector->show();
        const QString titleBefore = p.text(u"lblCarTitle"_s);
        const QString before = progressDump();
        int touched = 0;
        // Counts every row of the five bus-bank tables whose column is not 0. These include at
        // least the six rows seeded above. IS NOT also counts NULL, so the NULL WrongTimes row
        // still counts.
        for (const QString &table : {u"tb_km1_chapter1"_s, u"tb_km1_chapter2"_s, u"tb_km1_chapter3"_s,
                                    u"tb_km1_chapter4"_s, u"tb_km1_chapter5_keche"_s})
            touched += SqliteHelper::GetTable(u"select count(*) as n from %1 where %2 is not 0"_s.arg(table, column))
                           .FieldAsInteger(u"n"_s);
        QVERIFY(touched > 3);

        // Asked first, "否" by default: nothing changes.
        QPushButton *undo = selector->findChild<QPushButton *>(window == u"wrong"_s ? u"btnUndoClear"_s : u"btnUndoReset"_s);
        // No answer is queued, so the box gets the default "否".
        QTest::mouseClick(selector->findChild<QPushButton *>(button), Qt::LeftButton);
        QList<DialogHelper::ShownBox> asked = DialogHelper::TakeShown();
        QCOMPARE(asked.size(), 1);
        // The question must name the bus bank and the same row count computed above.
        QVERIFY2(asked.first().text.contains(u"客车题库"_s) && asked.first().text.contains(u" %1 道题"_s.arg(touched)),
                 qPrintable(asked.first().text));
        QCOMPARE(progressDump(), before);
        // A declined clear leaves nothing to undo.
        QVERIFY(!undo->isEnabled());

        DialogHelper::AnswerNext(QMessageBox::Yes);
        QTest::mouseClick(selector->findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(DialogHelper::TakeShown().size(), 1);
        QVERIFY(selector->isVisible());
        QVERIFY(undo->isEnabled());
        QFETCH(QString, caption);
        // The caption is the success text followed by a time of day in hh:mm:ss form.
        QVERIFY2(QRegularExpression(u"^"_s + caption + u"\\d\\d:\\d\\d:\\d\\d$"_s).match(selector->windowTitle()).hasMatch(),
                 qPrintable(selector->windowTitle()));
        QCOMPARE(p.text(u"lblCarTitle"_s), titleBefore);
        for (const QString &table : {u"tb_km1_chapter1"_s, u"tb_km1_chapter3"_s, u"tb_km1_chapter5_keche"_s})
            QCOMPARE(value(table, 1, column), u"0"_s);
        // Subject four keeps its seeded values: WrongTimes 4, and 1 for isWrong or isDid.
        QCOMPARE(value(u"tb_km4_chapter1"_s, 1, column), column == u"WrongTimes"_s ? u"4"_s : u"1"_s);
        if (button == u"btnClear"_s) {
            // The count line follows at once, and the car bank sees the change.
            QCOMPARE(selector->findChild<QLabel *>(u"lblMsg"_s)->text(), u"当前题库错题数量有：0 题"_s);
            // vb_StatWrong row 1 reads the same tables, so its Total drops to 0 as soon as the
            // clear has gone in.
            QCOMPARE(SqliteHelper::GetTable(u"select Total from vb_StatWrong where id = 1"_s).FieldAsString(u"Total"_s),
                     u"0"_s);
        }

        // 撤销 gives back exactly what was there.
        QTest::mouseClick(undo, Qt::LeftButton);
        // Undo asks nothing and puts back every row as the dump recorded it, NULL included.
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        QCOMPARE(progressDump(), before);
        QVERIFY(!undo->isEnabled());
        QVERIFY2(selector->windowTitle().contains(u"已撤销"_s), qPrintable(selector->windowTitle()));
    }

    // A clearing is one transaction: a table that refuses leaves every table as it was.
    void failedClearing_changesNothing()
    {
        TestBank bank(selectorBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        SetCurrentBank(1);
        exec(u"update tb_km1_chapter4 set isDid = 1"_s);
        exec(u"update tb_km1_chapter2 set isDid = 1 where id = 1"_s);
        // The trigger aborts any update of chapter 2, so the reset fails part way through its
        // tables.
        exec(u"create trigger refuse before update on tb_km1_chapter2 begin select raise(abort, 'refused'); end"_s);
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        TfrmUndo undo(p.window.get(), p.window.get());
        undo.show();
        DialogHelper::AnswerNext(QMessageBox::Yes);
        QTest::mouseClick(undo.findChild<QPushButton *>(u"btnReset"_s), Qt::LeftButton);
        const auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 2); // the question, then the failure
        QVERIFY2(shown.last().text.contains(u"refused"_s), qPrintable(shown.last().text));
        // Chapter 4 is one of the tables the reset covers; its isDid still being 1 shows the whole
        // reset was rolled back.
        QCOMPARE(value(u"tb_km1_chapter4"_s, 1, u"isDid"_s), u"1"_s);
        // A failed reset leaves nothing to undo.
        QVERIFY(!undo.findChild<QPushButton *>(u"btnUndoReset"_s)->isEnabled());
        // Not all of it went in: the window does not call it a success.
        QVERIFY(!undo.windowTitle().contains(u"成功"_s));
    }

    // A selector that would find nothing says so and stays open; the main
    // window keeps its practice.
    void nothingToPractice_saysSoInTheCaption_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("caption");
        // For the wrong-book row, the setup statement changes no rows and leaves the wrong book
        // empty, as the caption reports. For the undone row, every row of the four tables is
        // marked done.
        QTest::newRow("empty wrong book") << u"wrong"_s << u"select 1"_s << u"错题练习 - 错题库中没有试题，无需练习"_s;
        QTest::newRow("everything done") << u"undo"_s << u"update %1 set isDid = 1"_s
                                         << u"未做习题 - 所有试题都已做过，可先重置为【未做习题】"_s;
    }
    void nothingToPractice_saysSoInTheCaption()
    {
        QFETCH(QString, window);
        QFETCH(QString, setup);
        TestBank bank(selectorBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        SetCurrentBank(1);
        for (const QString &table : {u"tb_km1_chapter1"_s, u"tb_km1_chapter2"_s, u"tb_km1_chapter3"_s, u"tb_km1_chapter4"_s})
            exec(setup.arg(table));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        std::unique_ptr<TfrmBase> selector;
        if (window == u"wrong"_s)
            selector = std::make_unique<TfrmWrong>(p.window.get(), p.window.get());
        else
            selector = std::make_unique<TfrmUndo>(p.window.get(), p.window.get());
        selector->show();
        QTest::mouseClick(selector->findChild<QPushButton *>(u"btnOrder"_s), Qt::LeftButton);
        QVERIFY(selector->isVisible());
        QTEST(selector->windowTitle(), "caption");
        // The main window keeps the full ordered practice of all 8 questions of bank 1.
        QCOMPARE(p.text(u"lblCarTitle"_s), u"科目一·小车题库共 8 题［顺序练习］"_s);
        QCOMPARE(p.window->FTestCount, 8);
        // Shown again, the caption is the plain title.
        selector->close();
        selector->show();
        QCOMPARE(selector->windowTitle(), window == u"wrong"_s ? u"错题练习"_s : u"未做习题"_s);
    }

    void undonePractice_listsOnlyUndoneInChapterOrder()
    {
        TestBank bank(selectorBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        SetCurrentBank(1);
        exec(u"update tb_km1_chapter1 set isDid = 1"_s);
        // The rows left undone are chapter 2 ids 1 and 2, chapter 3 id 2 and chapter 4 id 1, four
        // in all, listed chapter by chapter.
        exec(u"update tb_km1_chapter3 set isDid = 1 where id = 1"_s);
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        TfrmUndo undo(p.window.get(), p.window.get());
        undo.show();
        QTest::mouseClick(undo.findChild<QPushButton *>(u"btnOrder"_s), Qt::LeftButton);
        QVERIFY(!undo.isVisible());
        QCOMPARE(p.text(u"lblCarTitle"_s), u"科目一·小车题库共 8 题［未做习题 - 顺序练习 · 4 题］"_s);
        QCOMPARE(sheet(p), (QStringList{u"km1_chapter2:1"_s, u"km1_chapter2:2"_s, u"km1_chapter3:2"_s,
                                        u"km1_chapter4:1"_s}));
    }

    void escapeClosesEverySelector()
    {
        TestBank bank(selectorBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        TfrmChapter chapter(p.window.get(), p.window.get());
        TfrmSpecial special(p.window.get(), p.window.get());
        TfrmWrong wrong(p.window.get(), p.window.get());
        TfrmUndo undo(p.window.get(), p.window.get());
        const QList<std::pair<TfrmBase *, QSize>> windows{
            {&chapter, {494, 372}}, {&special, {494, 372}}, {&wrong, {494, 404}}, {&undo, {494, 395}}};
        for (const auto &[selector, size] : windows) {
            selector->show();
            QVERIFY(QTest::qWaitForWindowExposed(selector));
            QCOMPARE(selector->size(), size);
            QCOMPARE(selector->findChild<QPushButton *>(u"btnOrder"_s)->text(), u"顺序练习"_s);
            QCOMPARE(selector->findChild<QPushButton *>(u"btnRandom"_s)->text(), u"随机练习"_s);
            // Escape must hide each selector without any button being pressed.
            QTest::keyClick(selector, Qt::Key_Escape);
            QVERIFY(!selector->isVisible());
        }
    }
};

// QTEST_MAIN provides main(), which creates the application and runs each private slot as a test.
// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_Selectors)
#include "tst_Selectors.moc"
