/*
 * Drives the main practice window against a generated test bank and checks what the user sees and
 * what gets stored. Each test builds a TestBank, fake sound and speech engines, and then a
 * ProgramDriver that opens the window. Any message-box answer is queued through DialogHelper
 * before that point, because the resume offer can appear at startup. DialogHelper's test mode
 * records shown boxes for TakeShown. progress reads a question's stored isDid/isWrong/WrongTimes,
 * and init resets test mode and the global Settings before every test, so no test depends on
 * another's state.
 */
#include "AnswerSheet.h"
#include "DialogHelper.h"
#include "FakeSoundPlayer.h"
#include "FakeSpeechEngine.h"
#include "GlobalHelper.h"
#include "IniHelper.h"
#include "SqliteHelper.h"
#include "PictureBox.h"
#include "ProgramDriver.h"
#include "TestBank.h"
#include "mohe_config.h"
#include "Platform.h"
#include "QuestionFontDialog.h"
#include "ufrmMain.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QContextMenuEvent>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Bank 1: questions 1–12 single choice (answer B), 13–15 true/false (对, 错, 对).
// Bank 6: two multiple-choice questions (answer AC).
QMap<QString, QString> practiceBank()
{
    // The second table is the bank that CurrentCar=6 selects, as the multiple-choice test shows by
    // reading progress from it.
    return {{u"tb_km1_chapter1"_s, generatedQuestions(12, u'C') + generatedQuestions(3, u'E', 13)},
            {u"tb_km4_chapter1"_s, generatedQuestions(2, u'D')}};
}

// Returns "isDid/isWrong/WrongTimes"; for example, "0/1/2" after two wrong answers. The table name
// is inserted as text, so callers pass only the fixed names used here.
QString progress(int id, const QString &table = u"tb_km1_chapter1"_s)
{
    const SqliteTable t = SqliteHelper::GetTable(
        u"select isDid, isWrong, WrongTimes from %1 where id = ?"_s.arg(table), kDataFile, {id});
    return t.FieldAsString(u"isDid"_s) + u'/' + t.FieldAsString(u"isWrong"_s) + u'/' + t.FieldAsString(u"WrongTimes"_s);
}

} // namespace

class tst_Practice : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, so settings changed by one test never reach the next.
    void init()
    {
        DialogHelper::SetTestMode(true);
        Settings = TSettings();
    }

    void clickThrough_judgesColoursAndStores()
    {
        TestBank bank(practiceBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        QCOMPARE(p.text(u"lblCarTitle"_s), u"科目一·小车题库共 15 题［顺序练习］"_s);
        // FIndex counts from 1, the first question of the list.
        QCOMPARE(p.window->FIndex, 1);
        QVERIFY(p.text(u"lblQuestion"_s).startsWith(u"1、第1题\nA. 甲\nB. 乙"_s));
        QVERIFY(p.find<QWidget>(u"GridPanelABCD"_s)->isVisible());
        QVERIFY(!p.find<QWidget>(u"GridPanelRightWrong"_s)->isVisible());

        // A right answer by key: green cell, done mark, next question.
        p.key(Qt::Key_B);
        QCOMPARE(p.window->FIndex, 2);
        QCOMPARE(p.cell(1), u"1\nB"_s);
        QCOMPARE(p.cellColour(1), QColor(0, 128, 0));
        // "1/0/0": done, not on the wrong list, never answered wrong.
        QCOMPARE(progress(1), u"1/0/0"_s);
        QCOMPARE(sounds.played, QStringList{u"Child_Right"_s});
        // LastTestID1 holds the last question answered in ordered practice and feeds the resume
        // offer.
        QCOMPARE(p.setting(u"LastTestID1"_s), u"1"_s);

        // A wrong answer (lower-case key): red cell, stays, answer and analysis shown.
        p.key(Qt::Key_A);
        // A wrong answer does not advance.
        QCOMPARE(p.window->FIndex, 2);
        QCOMPARE(p.cellColour(2), QColor(255, 0, 0));
        // A wrong answer stores "0/1/1": not done, on the wrong list, wrong once.
        QCOMPARE(progress(2), u"0/1/1"_s);
        QVERIFY(p.find<QLabel>(u"lblAnswer"_s)->isVisible());
        QVERIFY(p.find<QTextEdit>(u"memAnalysis"_s)->isVisible());
        QCOMPARE(p.find<QPushButton>(u"btnShowAnswer"_s)->text(), u"隐藏分析"_s);
        QVERIFY(!p.find<QPushButton>(u"btnSetWrong"_s)->isEnabled());
        QVERIFY(p.find<QLabel>(u"imgWrong"_s)->isVisible());
        QCOMPARE(sounds.played.last(), u"Child_Wrong"_s);

        // Wrong again by button: the count grows, the cell shows the new answer.
        p.click(u"btnC"_s);
        QCOMPARE(progress(2), u"0/1/2"_s);
        QCOMPARE(p.cell(2), u"2\nC"_s);
        // The cell's full text under kCellTextRole also carries the question's table name.
        QCOMPARE(p.cell(2, AnswerSheetModel::kCellTextRole), u"2{2}[C]【0】《tb_km1_chapter1》"_s);

        // Next hides the analysis; coming back shows the given answer and its mark.
        p.key(Qt::Key_Right);
        QCOMPARE(p.window->FIndex, 3);
        QCOMPARE(p.find<QPushButton>(u"btnShowAnswer"_s)->text(), u"显示分析"_s);
        QVERIFY(!p.find<QTextEdit>(u"memAnalysis"_s)->isVisible());
        // Going back shows the answer given, C, and the wrong mark again.
        p.key(Qt::Key_Left);
        QCOMPARE(p.window->FIndex, 2);
        QCOMPARE(p.text(u"lblUserAnswer"_s), u"C"_s);
        QVERIFY(p.find<QLabel>(u"imgWrong"_s)->isVisible());
        // The title takes the wrong count, 2, from the stored WrongTimes.
        QCOMPARE(p.find<QGroupBox>(u"gbAnswerArea"_s)->title(),
                 u"【章节: 道路交通安全法律、法规和规章】   【本题已做错 2 次】"_s);

        // A true/false question chosen on the sheet: its own buttons and keys.
        p.clickCell(14);
        QCOMPARE(p.window->FIndex, 14);
        QCOMPARE(p.text(u"lblQuestion"_s), u"14、第14题\n"_s);
        QVERIFY(p.find<QWidget>(u"GridPanelRightWrong"_s)->isVisible());
        QVERIFY(!p.find<QWidget>(u"GridPanelABCD"_s)->isVisible());
        p.key(Qt::Key_C); // nothing on a true/false question
        QCOMPARE(p.cell(14), u"14"_s);
        p.key(Qt::Key_B); // 错, right for question 14
        QCOMPARE(p.cell(14), u"14\n错"_s);
        QCOMPARE(p.window->FIndex, 15);

        // The last question's right answer goes on at the first, saying how
        // the list went; previous stays at 1.
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        // So far: right on questions 1 and 14, wrong on question 2.
        QCOMPARE(p.text(u"lblTally"_s), u"本次 对 2 错 1，共 15 题"_s);
        // Right on question 15 gives 3 right and 1 wrong, so 15 − 3 − 1 = 11 are not done, as the
        // box reports.
        p.key(Qt::Key_A);
        QCOMPARE(p.window->FIndex, 1);
        const QList<DialogHelper::ShownBox> told = DialogHelper::TakeShown();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().text.contains(u"本组 15 题：本次答对 3 题，答错 1 题，没有做 11 题。"_s),
                 qPrintable(told.first().text));
        // Left at question 1 does not wrap to the last one, and no box appears.
        p.key(Qt::Key_Left);
        QCOMPARE(p.window->FIndex, 1);
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    // 背题模式: every question with its answer and analysis; keys answer
    // nothing and nothing is stored, until the mode is left again.
    void studyMode_showsAnswersAndStoresNothing()
    {
        TestBank bank(practiceBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        auto *analysis = p.find<QTextEdit>(u"memAnalysis"_s);
        auto *answer = p.find<QLabel>(u"lblAnswer"_s);
        // MainMenuClick finds a menu item by its text; this one is checkable and toggles study
        // mode.
        p.window->MainMenuClick(u"背题模式"_s);
        QVERIFY(analysis->isVisible() && answer->isVisible());
        // Shows the generated single-choice answer straight away.
        QCOMPARE(answer->text(), u"B"_s);
        QCOMPARE(p.text(u"lblTally"_s), u"背题模式：只看答案和分析，不作答、不记录"_s);
        QVERIFY(p.window->menuBar()->findChild<QAction *>(u"mniStudyMode"_s)->isChecked());

        // Neither the key nor the button answers while study mode is on.
        p.key(Qt::Key_B);
        p.click(u"btnA"_s);
        QCOMPARE(p.window->FIndex, 1);
        QCOMPARE(p.cell(1), u"1"_s);
        // Nothing stored: "0/0/0".
        QCOMPARE(progress(1), u"0/0/0"_s);
        p.key(Qt::Key_Right);
        QCOMPARE(p.window->FIndex, 2);
        QVERIFY(analysis->isVisible() && answer->isVisible());

        p.window->MainMenuClick(u"背题模式"_s); // ticked off again
        QVERIFY(!analysis->isVisible() && !answer->isVisible());
        p.key(Qt::Key_B);
        // Once the mode is off, answers are judged and stored again.
        QCOMPARE(p.cell(2), u"2\nB"_s);
        QCOMPARE(progress(2), u"1/0/0"_s);
    }

    // A new list shows what earlier practice left in the bank (pale green done,
    // pale red on the wrong list) until a question is answered in it.
    void storedProgress_showsOnTheNewSheet()
    {
        TestBank bank(practiceBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        // Set before the window is built: questions 2 and 3 are done, and 3 is also on the wrong
        // list.
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_km1_chapter1 set isDid = 1 where id in (2, 3)"_s));
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_km1_chapter1 set isWrong = 1, WrongTimes = 1 where id = 3"_s));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        // The colour as painted, in a corner of the cell away from its text.
        const auto painted = [&](int number) {
            const QImage image = p.sheet()->viewport()->grab().toImage();
            // Question n sits at row (n − 1) / 20, column (n − 1) % 20; for example, 3 is at row
            // 0, column 2 and 25 at row 1, column 4.
            const QRect rect = p.sheet()->visualRect(p.sheet()->model()->index((number - 1) / 20, (number - 1) % 20));
            return image.pixelColor(rect.left() + 4, rect.bottom() - 4);
        };
        // Done only: pale green. Question 3 is both done and wrong, and shows pale red. An
        // untouched question shows the palette's base colour.
        QCOMPARE(painted(2), QColor(0xd6, 0xef, 0xd6));
        QCOMPARE(painted(3), QColor(0xf8, 0xd4, 0xd4));
        QCOMPARE(painted(4), p.sheet()->palette().color(QPalette::Base));

        // Answered now: this list's colour wins.
        p.clickCell(2);
        // The wrong answer in this list replaces the pale green with red, and the tally counts
        // only this list.
        p.key(Qt::Key_A); // wrong
        QCOMPARE(p.cellColour(2), QColor(255, 0, 0));
        QCOMPARE(p.text(u"lblTally"_s), u"本次 对 0 错 1，共 15 题"_s);
    }

    // No answer unasked: after a wrong answer opened the analysis, every way
    // to another question, and a new list, shows it with answer and analysis
    // hidden; a question answered wrong before shows what the habits say.
    void answerHidden_afterEveryMove_data()
    {
        QTest::addColumn<QString>("move");
        QTest::newRow("→") << u"right"_s;
        QTest::newRow("下一题") << u"next"_s;
        QTest::newRow("Tab on the sheet") << u"tab"_s;
        QTest::newRow("a cell clicked") << u"cell"_s;
        QTest::newRow("a new list") << u"list"_s;
    }
    void answerHidden_afterEveryMove()
    {
        QFETCH(QString, move);
        TestBank bank(practiceBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        auto *analysis = p.find<QTextEdit>(u"memAnalysis"_s);
        auto *answer = p.find<QLabel>(u"lblAnswer"_s);
        // A wrong answer on question 1 opens the answer and the analysis.
        p.key(Qt::Key_A); // wrong
        QVERIFY(analysis->isVisible() && answer->isVisible());

        if (move == u"right"_s)
            p.key(Qt::Key_Right);
        else if (move == u"next"_s)
            p.click(u"btnNext"_s);
        else if (move == u"tab"_s)
            QTest::keyClick(p.sheet(), Qt::Key_Tab);
        else if (move == u"cell"_s)
            p.clickCell(5);
        else
            p.window->StartWholeBankPractice(false);
        // Whatever question is current after the move has no answer in its cell yet.
        QVERIFY(p.window->FIndex != 0);
        QVERIFY(p.cell(p.window->FIndex).indexOf(u'\n') < 0); // not answered yet
        QVERIFY(!analysis->isVisible());
        QVERIFY(!answer->isVisible());
        QCOMPARE(p.find<QPushButton>(u"btnShowAnswer"_s)->text(), u"显示分析"_s);

        // A new list holds no answer for question 1, so this check applies only to moves within
        // the same list.
        if (move != u"list"_s) {
            p.clickCell(1); // answered wrong in this list
            QVERIFY(analysis->isVisible() && answer->isVisible());
        }
    }

    void multipleChoice_isJudgedOnConfirmation()
    {
        TestBank bank(practiceBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // The text is settings lines: CurrentCar=6 picks the multiple-choice bank, and Sound=2
        // switches the played names from Child_ to Yueyu_ ones.
        ProgramDriver p(bank, u"CurrentCar=6\nSound=2"_s);
        // The confirm button is enabled only for a multiple-choice question.
        QVERIFY(p.find<QPushButton>(u"btnSelectedOK"_s)->isEnabled());
        // Each letter key toggles a letter, and the answer stays in alphabetical order: D, A, C
        // gives ACD, and A again removes A, giving CD.
        p.key(Qt::Key_D);
        p.key(Qt::Key_A);
        p.key(Qt::Key_C);
        QCOMPARE(p.text(u"lblUserAnswer"_s), u"ACD"_s);
        p.key(Qt::Key_A);
        QCOMPARE(p.text(u"lblUserAnswer"_s), u"CD"_s);
        QCOMPARE(p.cell(1), u"1"_s); // nothing judged yet
        QVERIFY(sounds.played.isEmpty());
        // O confirms, as btnSelectedOK does; only then are the cell, the store and the sound
        // updated.
        p.key(Qt::Key_O);
        QCOMPARE(p.cell(1), u"1\nCD"_s);
        QCOMPARE(p.cellColour(1), QColor(255, 0, 0));
        QCOMPARE(progress(1, u"tb_km4_chapter1"_s), u"0/1/1"_s);
        QCOMPARE(sounds.played, QStringList{u"Yueyu_Wrong"_s});
        // Composing again starts from the letters given before.
        p.click(u"btnA"_s);
        QCOMPARE(p.text(u"lblUserAnswer"_s), u"ACD"_s);
        // Starting from CD, A gives ACD and D then gives AC, the right answer; confirming marks it
        // green and moves on.
        p.click(u"btnD"_s);
        p.click(u"btnSelectedOK"_s);
        QCOMPARE(p.cellColour(1), QColor(0, 128, 0));
        QCOMPARE(p.window->FIndex, 2);
        QCOMPARE(sounds.played.last(), u"Yueyu_Right"_s);
    }

    void resumeOffer_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("startsAt");
        QTest::addColumn<QString>("savedAfter");
        // Values up to 10 are never offered. "Yes" resumes after the saved question and resets the
        // stored value to 0, "no" starts at 1 and keeps it, and the last question or one past the
        // end starts again at 1.
        QTest::newRow("10 is never offered") << u"10"_s << false << true << 1 << u"10"_s;
        QTest::newRow("11 offered, yes: goes on at 12") << u"11"_s << true << true << 12 << u"0"_s;
        QTest::newRow("the last one answered starts at 1") << u"15"_s << true << true << 1 << u"0"_s;
        QTest::newRow("11 offered, no") << u"11"_s << true << false << 1 << u"11"_s;
        QTest::newRow("past the end starts at 1") << u"99"_s << true << true << 1 << u"0"_s;
    }
    void resumeOffer()
    {
        QFETCH(QString, saved);
        QFETCH(bool, yes);
        TestBank bank(practiceBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // Queued before the driver exists, because the offer is shown while the window starts.
        DialogHelper::AnswerNext(yes ? QMessageBox::Yes : QMessageBox::No);
        ProgramDriver p(bank, u"LastTestID1="_s + saved);
        const auto shown = DialogHelper::TakeShown();
        QFETCH(bool, asked);
        QCOMPARE(shown.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(shown.first().text, u"上次【顺序练习】到第 "_s + saved + u" 题，\n\n是否继续上次的练习进度？"_s);
        // QTEST compares with the current data row's column of that name.
        QTEST(p.window->FIndex, "startsAt");
        QTEST(p.setting(u"LastTestID1"_s), "savedAfter");
    }

    void resumeOffer_enterKeepsThePosition()
    {
        TestBank bank(practiceBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // No answer queued: the box takes its default button, as Enter would.
        ProgramDriver p(bank, u"LastTestID1=12"_s);
        QCOMPARE(DialogHelper::TakeShown().size(), 1);
        // The default button resumes: saved 12 starts at 13.
        QCOMPARE(p.window->FIndex, 13);
    }

    void beforeAnyQuestion_nothingCanBeAnswered()
    {
        TestBank bank(practiceBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // The window is built but not shown, and no question is loaded, so AnswerTest must do
        // nothing.
        TfrmMain window; // not shown yet: no question on screen
        for (const char *name : {"GridPanelABCD", "GridPanelRightWrong", "imgRight", "imgWrong"})
            QVERIFY2(window.findChild<QWidget *>(QLatin1String(name))->isHidden(), name);
        QVERIFY(!window.findChild<QPushButton *>(u"btnSelectedOK"_s)->isEnabled());
        window.AnswerTest(u"A"_s);
        QVERIFY(window.findChild<QWidget *>(u"imgRight"_s)->isHidden());
        QCOMPARE(window.findChild<QLabel *>(u"lblUserAnswer"_s)->text(), QString());
    }

    void answers_sitOverTheirBlanks()
    {
        TestBank bank(practiceBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        p.key(Qt::Key_A);
        // Each caption ends in a blank after its colon. The answer label's centre must fall
        // between the width of the text up to the colon and the width of the whole caption.
        for (const auto &[captionName, answerName] : {std::pair{u"lbl1"_s, u"lblUserAnswer"_s}, {u"lbl2"_s, u"lblAnswer"_s}}) {
            const auto *caption = p.find<QLabel>(captionName);
            const auto *answer = p.find<QLabel>(answerName);
            const QFontMetrics metrics(caption->font());
            const int blankStart = metrics.horizontalAdvance(caption->text().section(u':', 0, 0) + u':');
            const int blankEnd = metrics.horizontalAdvance(caption->text());
            // Mapped into caption coordinates, so the centre and the two text widths share the
            // caption's left edge as origin.
            const int centre = answer->mapTo(caption, answer->rect().center()).x();
            QVERIFY2(centre > blankStart && centre < blankEnd, qPrintable(answerName));
        }
    }

    void pictureBox_followsTheWindowUntilMoved()
    {
        TestBank bank(practiceBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        auto *picture = p.find<QWidget>(u"imgTest"_s);
        auto *area = p.find<QWidget>(u"pnlQuestion"_s);
        // The gap from the picture's right edge to the question area's right edge must stay the
        // same while the picture grows.
        const int rightGap = area->width() - picture->geometry().right();
        const int height = picture->height();
        p.window->resize(p.window->width() + 200, p.window->height() + 200);
        // QTRY_VERIFY waits for the layout, which is applied through queued events after the
        // resize.
        QTRY_VERIFY(picture->height() > height);
        QCOMPARE(area->width() - picture->geometry().right(), rightGap);
    }

    void rightButton_onlyOpensTheProgramMenu()
    {
        TestBank bank(practiceBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        auto *menu = p.find<QMenu>(u"pmMenu"_s);
        // The cell at row 0, column 4 is question 5.
        const QModelIndex cell = p.sheet()->model()->index(0, 4);
        const QPoint at = p.sheet()->visualRect(cell).center();
        // A right click on question 5 must not select it; FIndex stays 1.
        QTest::mouseClick(p.sheet()->viewport(), Qt::RightButton, {}, at);
        QCOMPARE(p.window->FIndex, 1);
        // Sent directly because a simulated click does not produce a context-menu event.
        QContextMenuEvent onSheet(QContextMenuEvent::Mouse, at, p.sheet()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(p.sheet()->viewport(), &onSheet);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        // The analysis box shows the program's menu, not a text box's own.
        p.click(u"btnShowAnswer"_s);
        auto *analysis = p.find<QTextEdit>(u"memAnalysis"_s);
        QContextMenuEvent onAnalysis(QContextMenuEvent::Mouse, QPoint(10, 10), analysis->viewport()->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(analysis->viewport(), &onAnalysis);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    }

    void randomPractice_neverOffersNorSavesThePosition()
    {
        TestBank bank(practiceBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // "No" to the startup offer for saved 12.
        DialogHelper::AnswerNext(QMessageBox::No);
        ProgramDriver p(bank, u"LastTestID1=12"_s);
        QCOMPARE(DialogHelper::TakeShown().size(), 1);
        p.window->MainMenuClick(u"随机练习"_s);
        // Random practice never shows the offer, lists all 15 questions and leaves LastTestID1 at
        // 12 after an answer.
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        QCOMPARE(p.text(u"lblCarTitle"_s), u"科目一·小车题库共 15 题［随机练习］"_s);
        QCOMPARE(p.window->FTestCount, 15);
        p.key(Qt::Key_B);
        QCOMPARE(p.setting(u"LastTestID1"_s), u"12"_s);
        // Back to ordered practice: offered again, and saved again.
        DialogHelper::AnswerNext(QMessageBox::No);
        // Declining starts ordered practice at 1, and answering question 1 saves 1.
        p.window->MainMenuClick(u"顺序练习"_s);
        QCOMPARE(DialogHelper::TakeShown().size(), 1);
        p.key(Qt::Key_B);
        QCOMPARE(p.setting(u"LastTestID1"_s), u"1"_s);
    }

    void badLists_keepTheDisplay()
    {
        TestBank bank(practiceBank());
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        const QString shown = p.text(u"lblQuestion"_s);
        // A table name that is not in the bank, or not a name at all.
        for (const QString &table : {u"tb_gone"_s, u"tb_km1_chapter1 a; --"_s}) {
            bool failed = false;
            try {
                p.window->setStringGridContent(u"select 1 as id, '%1' as TableName"_s.arg(table));
            } catch (const SqliteError &) {
                failed = true;
            }
            // Each bad name must raise SqliteError and leave the shown question unchanged.
            QVERIFY(failed);
            QCOMPARE(p.text(u"lblQuestion"_s), shown);
        }
        // An empty list: one empty row and nothing of the last question left.
        p.window->setStringGridContent(u"select id, TableName from tb_km1_chapter2"_s);
        QCOMPARE(p.window->FTestCount, 0);
        QCOMPARE(p.sheet()->model()->rowCount(), 1);
        QCOMPARE(p.text(u"lblQuestion"_s), QString());
        QVERIFY(!p.find<QWidget>(u"GridPanelABCD"_s)->isVisible());
        QVERIFY(!p.find<QWidget>(u"GridPanelRightWrong"_s)->isVisible());
        QVERIFY(!p.find<QWidget>(u"imgTest"_s)->isVisible());
        // With an empty list, answer and navigation keys must do nothing.
        p.key(Qt::Key_B);
        p.key(Qt::Key_Right);
        QCOMPARE(p.window->FTestCount, 0);
    }

    void pictures_data()
    {
        // picName is stored on question 3; fileName is a file created under the data folder first
        // (empty means none); missing is the name the placeholder reports, empty when the picture
        // loads.
        QTest::addColumn<QString>("picName");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("missing"); // the name the placeholder gives
        QTest::newRow("jpg") << u"test_sign.jpg"_s << QString() << true << QString();
        QTest::newRow("JPG in capitals") << u"SIGN.JPG"_s << u"Pic1/SIGN.JPG"_s << true << QString();
        QTest::newRow("png is not shown") << u"sign.png"_s << u"Pic1/sign.png"_s << false << QString();
        QTest::newRow("missing file") << u"gone.jpg"_s << QString() << true << u"gone.jpg"_s;
        // The file exists outside Pic1, yet the picture is still reported missing, so a name
        // leading out of the folder is not followed.
        QTest::newRow("path leaving the folder") << u"../outside.jpg"_s << u"outside.jpg"_s << true
                                                 << u"../outside.jpg"_s;
        QTest::newRow("broken jpg") << u"broken.jpg"_s << u"Pic1/broken.jpg"_s << true << u"broken.jpg"_s;
        QTest::newRow("broken gif") << u"broken.gif"_s << u"Pic1/broken.gif"_s << true << u"broken.gif"_s;
    }
    void pictures()
    {
        QFETCH(QString, picName);
        QFETCH(QString, fileName);
        TestBank bank;
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // "Broken" files are plain text saved under picture names; the other files are copies of
        // the bank's test picture.
        if (fileName.startsWith(u"Pic1/broken"_s))
            QVERIFY(writeTextFile(bank.dataDir() + u'/' + fileName, u"不是图片"_s));
        else if (!fileName.isEmpty())
            QVERIFY(QFile::copy(bank.dataDir() + u"/Pic1/test_sign.jpg"_s, bank.dataDir() + u'/' + fileName));
        // Set before the window is built, so question 3 is read with the new picture name.
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_km1_chapter1 set PicName = ? where id = 3"_s, kDataFile, {picName}));
        ProgramDriver p(bank);
        p.clickCell(3);
        QCOMPARE(p.window->FIndex, 3);
        QTEST(p.find<QWidget>(u"imgTest"_s)->isVisible(), "shown");
        QTEST(p.find<PictureBox>(u"imgTest"_s)->missingPicture(), "missing");
    }

    void vehicleChapter_showsItsBankChapter()
    {
        TestBank bank;
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank, u"CurrentCar=4"_s);
        p.clickCell(4);
        QCOMPARE(p.find<QGroupBox>(u"gbAnswerArea"_s)->title(), u"【章节: 摩托车专用试题】"_s);
    }

    void fontDialog_storesOneStyle()
    {
        TestBank bank;
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        {
            ProgramDriver p(bank);
            QFont font(u"WenQuanYi Micro Hei"_s, 20);
            font.setBold(true);
            font.setItalic(true);
            // Bold and italic are both chosen, but only one style is stored, fsBold, so the
            // reopened font is bold and not italic. Red is stored as 255.
            p.window->ApplyChosenQuestionFont(font, QColor(Qt::red));
            const QLabel *question = p.find<QLabel>(u"lblQuestion"_s);
            QVERIFY(question->font().bold() && question->font().italic());
            QCOMPARE(p.setting(u"QuestionStyle"_s), u"fsBold"_s);
            QCOMPARE(p.setting(u"QuestionColor"_s), u"255"_s);
            QCOMPARE(p.setting(u"QuestionSize"_s), u"20"_s);
            // The size buttons step the stored size.
            p.click(u"btnFontSizeAdd"_s);
            QCOMPARE(p.setting(u"QuestionSize"_s), u"21"_s);
            QCOMPARE(question->font().pointSize(), 21);
        }
        ProgramDriver again(bank);
        const QFont font = again.find<QLabel>(u"lblQuestion"_s)->font();
        QVERIFY(font.bold());
        QVERIFY(!font.italic());
        QCOMPARE(font.pointSize(), 21);
    }

    void chooser_listsTheBanksAndStartsTheChosenOne()
    {
        TestBank bank;
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        // Radio button i stands for CurrentCar i + 1: CarID 2 is checked at index 1, and choosing
        // index 3 gives CarID 4.
        ProgramDriver p(bank, u"CurrentCar=2"_s);
        p.window->MainMenuClick(u"题库选择"_s);
        auto *chooser = p.window->findChild<QDialog *>(u"frmCar"_s);
        QVERIFY(chooser && chooser->isVisible());
        QCOMPARE(chooser->windowTitle(), u"题库选择"_s);
        const auto entries = chooser->findChildren<QRadioButton *>();
        QCOMPARE(entries.size(), 7);
        QCOMPARE(entries.at(0)->text(), u"科目一·小车：3 题"_s);
        QCOMPARE(entries.at(6)->text(), u"科目四·摩托车：1 题"_s);
        QVERIFY(entries.at(1)->isChecked()); // the current bank
        entries.at(3)->setChecked(true);
        QTest::mouseClick(chooser->findChild<QPushButton *>(u"btnOrder"_s), Qt::LeftButton);
        QVERIFY(!chooser->isVisible());
        QCOMPARE(CurrentBank.CarID, 4);
        QCOMPARE(p.text(u"lblCarTitle"_s), u"科目一·摩托车题库共 4 题［顺序练习］"_s);
        // Shown again, it rebuilds its list and marks the new current bank.
        p.window->MainMenuClick(u"题库选择"_s);
        QCOMPARE(chooser->findChildren<QRadioButton *>().size(), 7);
        QVERIFY(chooser->findChildren<QRadioButton *>().at(3)->isChecked());
        QTest::mouseClick(chooser->findChild<QPushButton *>(u"btnRandom"_s), Qt::LeftButton);
        QCOMPARE(p.text(u"lblCarTitle"_s), u"科目一·摩托车题库共 4 题［随机练习］"_s);
        // CurrentCar is saved once the window closes.
        p.window->close();
        QCOMPARE(p.setting(u"CurrentCar"_s), u"4"_s);
    }

    void menus_inTheirOrder()
    {
        TestBank bank;
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        QStringList top;
        for (QAction *action : p.window->menuBar()->actions())
            top << action->text();
        QCOMPARE(top, (QStringList{u"题库选择"_s, u"顺序练习"_s, u"随机练习"_s, u"更多练习"_s, u"章节练习"_s, u"专项练习"_s,
                                   u"错题练习"_s, u"未做习题"_s, u"练习薄弱项"_s, u"全真模拟"_s, u"成绩统计"_s,
                                   u"学习报告"_s, u"试题管理"_s, u"软件设置"_s, u"官方网站"_s, u"联系客服"_s}));
        QStringList context;
        for (QAction *action : p.find<QMenu>(u"pmMenu"_s)->actions())
            context << (action->isSeparator() ? u"-"_s : action->text());
        QCOMPARE(context, (QStringList{u"题库选择"_s, u"-"_s, u"顺序练习"_s, u"随机练习"_s, u"章节练习"_s,
                                       u"专项练习"_s, u"错题练习"_s, u"未做习题"_s, u"练习薄弱项"_s, u"-"_s,
                                       u"全真模拟"_s, u"成绩统计"_s, u"学习报告"_s, u"-"_s, u"语音设置"_s, u"试题字体"_s, u"答题习惯"_s,
                                       u"软件信息"_s, u"快捷键"_s, u"创建桌面快捷方式"_s}));
        // A right click anywhere on the window opens the context menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 80), p.window->mapToGlobal(QPoint(20, 80)));
        QCoreApplication::sendEvent(p.find<QLabel>(u"lblQuestion"_s), &event);
        QTRY_VERIFY(p.find<QMenu>(u"pmMenu"_s)->isVisible());
        p.find<QMenu>(u"pmMenu"_s)->hide();
        // Its items run the same commands as the main menu's.
        p.find<QMenu>(u"pmMenu"_s)->findChild<QAction *>(u"mniN8"_s)->trigger();
        QVERIFY(p.text(u"lblCarTitle"_s).endsWith(u"［随机练习］"_s));
        // The exam and score windows are made once and kept.
        for (const auto &[item, window] : {std::pair{u"mniTest"_s, u"frmNotice"_s}, {u"mniScore"_s, u"frmScoreManage"_s},
                                           {u"mniChapterPractise"_s, u"frmChapter"_s}, {u"mniN11"_s, u"frmSpecial"_s},
                                           {u"mniSearchTest"_s, u"frmTestSearch"_s}, {u"mniModifyTest"_s, u"frmTestModify"_s},
                                           {u"mniTestUpgrade"_s, u"frmTestUpgrade"_s}, {u"mniTestImport"_s, u"frmTestImport"_s},
                                           {u"mniWrongPractise"_s, u"frmWrong"_s}, {u"mniN9"_s, u"frmUndo"_s},
                                           {u"mniN2"_s, u"frmCustom"_s}, {u"mniN4"_s, u"frmSoftInfo"_s},
                                           {u"mniN3"_s, u"frmShortcut"_s}}) {
            // Triggering twice must leave exactly one window of that name, and it must be visible.
            for (int i = 0; i < 2; ++i)
                p.window->findChild<QAction *>(item)->trigger();
            QCOMPARE(p.window->findChildren<QWidget *>(window).size(), 1);
            QVERIFY(p.find<QWidget>(window)->isVisible());
        }
    }

    void desktopShortcut_createdTwiceLeavesOne()
    {
        // HOME is changed by hand here and restored at the end; XDG_CONFIG_HOME stays unset
        // afterwards.
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        TestBank bank;
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        // Run twice: both times a box confirms, and the desktop folder ends up with exactly one
        // file.
        p.window->MainMenuClick(u"创建桌面快捷方式"_s);
        p.window->MainMenuClick(u"创建桌面快捷方式"_s);
        const QString path = Platform::DesktopShortcutPath();
        const auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last().text, u"桌面快捷方式已创建：\n"_s + path);
        QVERIFY(path.startsWith(home.path()));
        QCOMPARE(QFileInfo(path).fileName(), u"墨禾驾考 V2017.desktop"_s);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(file.readAll());
        QVERIFY(entry.contains(u"Comment=驾驶员理论考试系统语音版"_s));
        // The Exec line quotes this test program's own path.
        QVERIFY(entry.contains(u"Exec=\""_s + QCoreApplication::applicationFilePath() + u'"'));
        QVERIFY(QFileInfo(path).isExecutable());
        qputenv("HOME", oldHome);
    }

    void webAddressWithoutBrowser_isShownToCopy()
    {
        const QByteArray oldPath = qgetenv("PATH");
        // An empty PATH and no browser variables leave no browser to start; PATH is restored right
        // after the click.
        qputenv("PATH", "/nonexistent");
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        TestBank bank;
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        // Clears any boxes shown at startup, so only the web-address message is counted.
        DialogHelper::TakeShown();
        p.window->MainMenuClick(u"官方网站"_s);
        qputenv("PATH", oldPath);
        const auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        // With no browser, the message ends with the address after a blank line, so it can be
        // copied.
        QVERIFY2(shown.first().text.endsWith(u"\n\n"_s + QStringLiteral(MOHE_HOME_URL)), qPrintable(shown.first().text));
    }

    void fontDialog_presetsFromTheSettings()
    {
        QuestionFontDialog dialog;
        // A colour number of 255 presets red, and the style name fsItalic checks only the italic
        // box.
        dialog.Preset(u"WenQuanYi Micro Hei"_s, 22, 255, u"fsItalic"_s);
        QVERIFY(dialog.findChild<QCheckBox *>(u"chkItalic"_s)->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox *>(u"chkBold"_s)->isChecked());
        QCOMPARE(dialog.ChosenColor(), QColor(Qt::red));
        QCOMPARE(dialog.ChosenFont().pointSize(), 22);
        QVERIFY(dialog.ChosenFont().italic());
        QFont font;
        font.setUnderline(true);
        font.setStrikeOut(true);
        // Underline and strike-out together give the single name fsUnderline; a plain font gives
        // an empty name.
        QCOMPARE(QuestionFontDialog::StyleName(font), u"fsUnderline"_s);
        QCOMPARE(QuestionFontDialog::StyleName(QFont()), QString());
        // A colour number survives the round trip through QColor unchanged.
        QCOMPARE(QuestionFontDialog::NumberFromColor(QuestionFontDialog::ColorFromNumber(16711680)), 16711680);
    }
};

QTEST_MAIN(tst_Practice)
#include "tst_Practice.moc"
