/*
 * Checks the pure helpers of ExamLogic with data-driven Qt tests. The paper() helper builds each
 * paper as sheet cell texts, ScorePaper scores it, and the score, counts, percent and pass flag
 * are compared row by row. The other slots check the right and wrong marks for each bank, one step
 * of the mm:ss countdown, how a question's text is laid out and the result messages. No state is
 * shared between slots, and each row added by a _data slot runs its matching test slot once.
 */
#include "ExamLogic.h"
#include "AnswerSheet.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A paper of count questions from bank carId: the first `right` answered
// rightly, the next `wrong` answered wrongly, the rest unanswered, padded with
// empty cells to whole rows of 20 as the sheet holds them.
QStringList paper(int carId, int count, int right, int wrong)
{
    // One cell text per question, in question order, before the padding.
    QStringList texts;
    for (int n = 1; n <= count; ++n) {
        // Every cell starts unanswered with mark "-1". Its id is 1000 + n, so ids never equal
        // question numbers, and all cells sit in one chapter table.
        SheetCell cell{n, QString::number(1000 + n), {}, u"-1"_s, u"tb_km1_chapter1"_s};
        if (n <= right) {
            cell.answer = u"A"_s;
            // The mark comes from MarkFor, so it follows the bank's rule: "2" for a right answer
            // in banks 6 and 7, "1" in banks 1 to 5.
            cell.mark = ExamLogic::MarkFor(true, carId);
        } else if (n <= right + wrong) {
            cell.answer = u"B"_s;
            cell.mark = ExamLogic::MarkFor(false, carId);
        }
        texts << cell.toText();
    }
    // For count 3 this adds 17 empty strings to make one row of 20, for 50 it adds 10, and for 100
    // it adds none.
    while (texts.size() % 20)
        texts << QString();
    return texts;
}

} // namespace

class tst_ExamLogic final : public QObject
{
    Q_OBJECT

private slots:
    void scoresPaper_data();
    void scoresPaper();
    void marksByBank_data();
    void marksByBank();
    void countdownSteps_data();
    void countdownSteps();
    void examQuestionText();
    void resultMessageByPassMark();
};

void tst_ExamLogic::scoresPaper_data()
{
    QTest::addColumn<int>("carId");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("wrongCount");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<bool>("passed");

    // In subject one the score equals the right count, and 90 is enough to pass.
    QTest::newRow("subject one, 90 of 100") << 1 << 100 << 90 << 10 << 90 << 10 << u"90.00%"_s << true;
    // The 11 unanswered questions count as wrong although none was answered wrongly, and 89 fails.
    QTest::newRow("subject one, 89 of 100, rest unanswered") << 1 << 100 << 89 << 0 << 89 << 11 << u"89.00%"_s << false;
    // Bank 6 marks each right answer "2", so 45 right gives 90 points, while the percent is 45/50
    // = 90.00%.
    QTest::newRow("subject four, 45 of 50") << 6 << 50 << 45 << 5 << 90 << 5 << u"90.00%"_s << true;
    // 44 right gives 88 points, below the pass mark of 90.
    QTest::newRow("subject four, 44 of 50") << 6 << 50 << 44 << 6 << 88 << 6 << u"88.00%"_s << false;
    // Bank 7 also counts 2 per right answer, so 50 right gives 100.
    QTest::newRow("motorcycle subject four counts 2") << 7 << 50 << 50 << 0 << 100 << 0 << u"100.00%"_s << true;
    QTest::newRow("nothing answered") << 1 << 100 << 0 << 0 << 0 << 100 << u"0.00%"_s << false;
    // 2/3 = 66.666… is shown with two decimals as 66.67%, and 1/3 as 33.33%.
    QTest::newRow("2 of 3 rounds up") << 1 << 3 << 2 << 1 << 2 << 1 << u"66.67%"_s << false;
    QTest::newRow("1 of 3 rounds down") << 1 << 3 << 1 << 0 << 1 << 2 << u"33.33%"_s << false;
}

void tst_ExamLogic::scoresPaper()
{
    QFETCH(int, carId);
    QFETCH(int, count);
    QFETCH(int, right);
    QFETCH(int, wrong);

    // The paper is padded to whole rows, yet the expected wrongCount is count minus right. So only
    // the first count cells are taken as questions: 3 questions with 1 right gives 2 wrong, not
    // 19.
    const ExamLogic::Result result = ExamLogic::ScorePaper(paper(carId, count, right, wrong), count);
    QTEST(result.score, "score");
    // rightCount needs no column of its own, since it must equal the right answers put in.
    QCOMPARE(result.rightCount, right);
    QTEST(result.wrongCount, "wrongCount");
    QTEST(result.rightPercent, "percent");
    QTEST(result.passed, "passed");
}

void tst_ExamLogic::marksByBank_data()
{
    QTest::addColumn<int>("carId");
    QTest::addColumn<QString>("rightMark");

    // Banks 1 to 5 all mark a right answer "1".
    for (int carId = 1; carId <= 5; ++carId)
        QTest::addRow("bank %d", carId) << carId << u"1"_s;
    QTest::newRow("bank 6") << 6 << u"2"_s;
    QTest::newRow("bank 7") << 7 << u"2"_s;
}

void tst_ExamLogic::marksByBank()
{
    QFETCH(int, carId);
    QTEST(ExamLogic::MarkFor(true, carId), "rightMark");
    // A wrong answer is marked "0" in every bank tested.
    QCOMPARE(ExamLogic::MarkFor(false, carId), u"0"_s);
}

void tst_ExamLogic::countdownSteps_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // Each call takes one second off an mm:ss text.
    QTest::newRow("start") << u"45:00"_s << u"44:59"_s;
    // Crossing a minute borrows from the minutes and keeps both fields two digits wide.
    QTest::newRow("minute boundary") << u"10:00"_s << u"09:59"_s;
    QTest::newRow("last second") << u"00:01"_s << u"00:00"_s;
    // The countdown never goes below zero.
    QTest::newRow("stays at zero") << u"00:00"_s << u"00:00"_s;
    // Text that is no time gives "00:00".
    QTest::newRow("not a time") << u"abc"_s << u"00:00"_s;
}

void tst_ExamLogic::countdownSteps()
{
    QFETCH(QString, before);
    QTEST(ExamLogic::CountdownStep(before), "after");
}

void tst_ExamLogic::examQuestionText()
{
    // With four options the text is the number, the question, a blank line, then one line per
    // option A to D.
    QCOMPARE(ExamLogic::QuestionText(7, u"CAJ"_s, u"问题"_s, u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s),
             u"7. 问题\n\nA. 甲\nB. 乙\nC. 丙\nD. 丁"_s);
    // With "eam" and empty C and D, no option lines appear at all, not even A and B.
    QCOMPARE(ExamLogic::QuestionText(12, u"eam"_s, u"判断"_s, u"甲"_s, u"乙"_s, {}, {}), u"12. 判断\n\n"_s);
}

void tst_ExamLogic::resultMessageByPassMark()
{
    // 90 gets the passing message and 89 the other one. Both embed the score and break the line
    // after it.
    QCOMPARE(ExamLogic::ResultMessage(90), u"恭喜您，本次考试得90分，\n通过了！请再接再厉！"_s);
    QCOMPARE(ExamLogic::ResultMessage(89), u"很遗憾，本次考试得89分，\n祝您下次考试成功！"_s);
    // A score of 0 is still shown as a number.
    QCOMPARE(ExamLogic::ScoreCaption(0), u"得分：0分"_s);
}

QTEST_GUILESS_MAIN(tst_ExamLogic)
#include "tst_ExamLogic.moc"
