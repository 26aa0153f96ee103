/*
 * Drives QuestionSession only through its public calls and checks each AnswerOutcome and stored
 * question against table-driven rows. Every answer test follows the same order: load a bank and
 * question list, select a number, show it with a type id and correct answer, then feed inputs. An
 * answer is taken only for the question that is current and shown; stepping, reloading or an
 * unmatched select leaves nothing to answer. The rows cover judging by question type, marks per
 * bank and kind, answering again, auto-advance, store targets and saved positions, wrap-around
 * stepping, cell-text round trips and the countdown clock.
 */
#include "QuestionSession.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Kind = QuestionSession::Kind;
using Store = StoreStep::Kind;

// QTest::addColumn and QFETCH need a registered metatype, so both enums are declared before any
// row can hold them.
Q_DECLARE_METATYPE(QuestionSession::Kind)
Q_DECLARE_METATYPE(StoreStep::Kind)

namespace {

// Three questions of two tables; question n has id 10 + n.
QList<SessionQuestion> threeQuestions()
{
    // Questions 1 and 3 share a table and question 2 has its own, so the store tests can tell
    // which question a store names by its table as well as its id.
    return {SessionQuestion::unanswered(11, u"tb_km1_chapter1"_s), SessionQuestion::unanswered(12, u"tb_km1_chapter3"_s),
            SessionQuestion::unanswered(13, u"tb_km1_chapter1"_s)};
}

SessionBank bank(int carId)
{
    // The fields are, in order, the car id, the chapter view, the picture path and the caption.
    // keepsItsOwnBankAndCells reads them back as chapterView, picPath and the start of caption().
    // The car id decides the exam marks in judgesAnswer.
    return {carId, u"vb_bank_chapter"_s, u"/pics/"_s, u"题库共 3 题"_s};
}

// Makes question `number` current and shows it with this content.
void showQuestion(QuestionSession &session, int number, const QString &specialId, const QString &correct)
{
    // select must come before show: show works on the question that is current, and a failed
    // select leaves nothing current for show to use.
    session.select(number);
    session.show(specialId, correct);
}

} // namespace

class tst_QuestionSession final : public QObject
{
    Q_OBJECT

private slots:
    void judgesAnswer_data();
    void judgesAnswer();
    void answerAgain_data();
    void answerAgain();
    void autoNext_data();
    void autoNext();
    void storeNamesTheAnsweredQuestion();
    void moves_data();
    void moves();
    void nothingAnsweredUntilShown();
    void keepsItsOwnBankAndCells();
    void clockCountsDown_data();
    void clockCountsDown();
};

// Each row gives the question's type id and correct answer, the inputs fed to answer(), and what
// should follow. That is the composed answer, the mark stored on question 2 (-1 unanswered, 0
// wrong, 1 or 2 right) and the store step. As the rows bear out, the first letter of specialId
// picks the type: C is single choice, E is true/false, D is multiple choice.
void tst_QuestionSession::judgesAnswer_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("carId");
    QTest::addColumn<QString>("specialId");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("composed");
    QTest::addColumn<int>("mark");
    QTest::addColumn<Store>("store");

    // Multiple choice toggles letters, and composedAnswer lists the chosen letters in order. D, A,
    // C, B, C switches C on and then off again, which leaves "ABD".
    const QStringList multi{u"D"_s, u"A"_s, u"C"_s, u"B"_s, u"C"_s}; // C toggled on and off
    QTest::newRow("single right") << Kind::Practice << 1 << u"CAJ"_s << u"B"_s << QStringList{u"B"_s} << u"B"_s << 1
                                  << Store::Right;
    QTest::newRow("single wrong") << Kind::Practice << 1 << u"CAJ"_s << u"B"_s << QStringList{u"A"_s} << u"A"_s << 0
                                  << Store::Wrong;
    // A single-choice question ignores "OK", so nothing is judged or stored and the mark stays -1.
    QTest::newRow("single has no OK") << Kind::Practice << 1 << u"C"_s << u"B"_s << QStringList{u"OK"_s} << QString()
                                      << -1 << Store::Nothing;
    QTest::newRow("true/false right") << Kind::Exam << 1 << u"EBO"_s << u"对"_s << QStringList{u"对"_s} << u"对"_s << 1
                                      << Store::Right;
    QTest::newRow("true/false wrong") << Kind::Exam << 1 << u"E"_s << u"对"_s << QStringList{u"错"_s} << u"错"_s << 0
                                      << Store::Wrong;
    // A true/false question takes only 对 or 错. A letter input is ignored.
    QTest::newRow("true/false has no letters") << Kind::Exam << 1 << u"E"_s << u"对"_s << QStringList{u"A"_s}
                                               << QString() << -1 << Store::Nothing;
    // Without "OK" a multiple-choice question is not judged. The composed answer shows the choice,
    // but question 2 keeps mark -1 and an empty answer.
    QTest::newRow("multiple waits for 选好了") << Kind::Practice << 1 << u"DAF"_s << u"ABD"_s << multi << u"ABD"_s << -1
                                            << Store::Nothing;
    QTest::newRow("multiple toggled, 选好了, right")
        << Kind::Practice << 1 << u"D"_s << u"ABD"_s << (multi + QStringList{u"OK"_s}) << u"ABD"_s << 1 << Store::Right;
    QTest::newRow("multiple one short, wrong") << Kind::Exam << 6 << u"D"_s << u"ABD"_s
                                               << QStringList{u"A"_s, u"B"_s, u"OK"_s} << u"AB"_s << 0 << Store::Wrong;
    // "OK" with no letter chosen still judges the question, and an empty answer is wrong.
    QTest::newRow("multiple 选好了 alone, wrong") << Kind::Exam << 6 << u"D"_s << u"ABD"_s << QStringList{u"OK"_s}
                                                << QString() << 0 << Store::Wrong;
    // "AB" starts with no known type letter, so the session takes no answer at all.
    QTest::newRow("no type takes nothing") << Kind::Practice << 1 << u"AB"_s << u"A"_s << QStringList{u"A"_s}
                                           << QString() << -1 << Store::Nothing;
    // In an exam, a right answer scores 2 with car id 6 or 7 and 1 with car id 5. Practice always
    // scores 1, as the bank 7 practice row shows.
    QTest::newRow("bank 7 exam: 2 points") << Kind::Exam << 7 << u"C"_s << u"A"_s << QStringList{u"A"_s} << u"A"_s << 2
                                           << Store::Right;
    QTest::newRow("bank 6 exam: 2 points") << Kind::Exam << 6 << u"E"_s << u"错"_s << QStringList{u"错"_s} << u"错"_s
                                           << 2 << Store::Right;
    QTest::newRow("bank 7 exam wrong: 0") << Kind::Exam << 7 << u"C"_s << u"A"_s << QStringList{u"B"_s} << u"B"_s << 0
                                          << Store::Wrong;
    QTest::newRow("bank 5 exam: 1 point") << Kind::Exam << 5 << u"C"_s << u"A"_s << QStringList{u"A"_s} << u"A"_s << 1
                                          << Store::Right;
    QTest::newRow("bank 7 practice: 1") << Kind::Practice << 7 << u"C"_s << u"A"_s << QStringList{u"A"_s} << u"A"_s
                                        << 1 << Store::Right;
}

void tst_QuestionSession::judgesAnswer()
{
    QFETCH(Kind, kind);
    QFETCH(int, carId);
    QFETCH(QString, specialId);
    QFETCH(QString, correct);
    QFETCH(QStringList, inputs);
    QFETCH(QString, composed);
    QFETCH(int, mark);
    QFETCH(Store, store);

    QuestionSession session(kind);
    session.load(bank(carId), threeQuestions());
    showQuestion(session, 2, specialId, correct);
    // Only the last outcome is checked, because for multiple choice the judging happens on the
    // final "OK".
    AnswerOutcome last;
    int judged = 0;
    for (const QString &input : inputs) {
        // autoNext is off, so the session stays on question 2 while every input is fed to it.
        last = session.answer(input, false);
        judged += last.judged;
    }
    // Rows that store a result must be judged exactly once. Rows that store nothing must never be
    // judged.
    QCOMPARE(judged, store == Store::Nothing ? 0 : 1);
    QCOMPARE(session.composedAnswer(), composed);
    QCOMPARE(last.store.kind, store);
    QCOMPARE(last.right, store == Store::Right);
    const SessionQuestion answered = session.question(2);
    QCOMPARE(answered.mark, mark);
    // The answer is saved only when the question was judged. An unconfirmed multiple-choice
    // selection is not written back.
    QCOMPARE(answered.answer, mark == -1 ? QString() : composed);
    // The cell text has the form number{id}[answer]【mark】《table》. For a right single answer it is
    // "2{12}[B]【1】《tb_km1_chapter3》".
    QCOMPARE(answered.cellText(),
             u"2{12}[%1]【%2】《tb_km1_chapter3》"_s.arg(answered.answer, QString::number(mark)));
    // The other questions are untouched.
    QCOMPARE(session.question(1).mark, -1);
    QCOMPARE(session.question(3).mark, -1);
}

// Question 1 is answered with the first inputs, shown again, and then given the second inputs.
// Each row gives the answer and mark that should remain.
void tst_QuestionSession::answerAgain_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("specialId");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("mark");

    // The correct answer is "AC" or "对" or "A".
    QTest::newRow("practice: wrong, then right") << Kind::Practice << u"C"_s << QStringList{u"B"_s}
                                                 << QStringList{u"A"_s} << u"A"_s << 1;
    QTest::newRow("practice: right, then wrong") << Kind::Practice << u"E"_s << QStringList{u"对"_s}
                                                 << QStringList{u"错"_s} << u"错"_s << 0;
    // A new choice starts from the answer given before.
    QTest::newRow("practice: multiple goes on from AB") << Kind::Practice << u"D"_s
                                                        << QStringList{u"A"_s, u"B"_s, u"OK"_s}
                                                        << QStringList{u"B"_s, u"C"_s, u"OK"_s} << u"AC"_s << 1;
    // In an exam a second answer is ignored, so the first answer and its mark stay, whether that
    // first answer was right or wrong.
    QTest::newRow("exam: the first answer stands") << Kind::Exam << u"C"_s << QStringList{u"B"_s}
                                                   << QStringList{u"A"_s} << u"B"_s << 0;
    QTest::newRow("exam: a right one too") << Kind::Exam << u"E"_s << QStringList{u"对"_s} << QStringList{u"错"_s}
                                           << u"对"_s << 1;
    QTest::newRow("exam: multiple after 选好了") << Kind::Exam << u"D"_s << QStringList{u"A"_s, u"OK"_s}
                                             << QStringList{u"C"_s, u"OK"_s} << u"A"_s << 0;
}

void tst_QuestionSession::answerAgain()
{
    QFETCH(Kind, kind);
    QFETCH(QString, specialId);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, answer);
    QFETCH(int, mark);

    // The correct answer is derived from the type letter, so each row only names its type.
    const QString correct = specialId == u"D"_s ? u"AC"_s : specialId == u"E"_s ? u"对"_s : u"A"_s;
    QuestionSession session(kind);
    session.load(bank(1), threeQuestions());
    showQuestion(session, 1, specialId, correct);
    for (const QString &input : first)
        session.answer(input, false);
    QVERIFY(session.isAnswered());
    // After the first answer, only a practice session still accepts one.
    QCOMPARE(session.acceptsAnswer(), kind == Kind::Practice);

    // Shown again later, as after moving away and back.
    showQuestion(session, 1, specialId, correct);
    int stored = 0;
    for (const QString &input : second)
        stored += session.answer(input, false).store.kind != Store::Nothing;
    // In practice the second round stores exactly one result. In an exam it stores none.
    QCOMPARE(stored, kind == Kind::Practice ? 1 : 0);
    QCOMPARE(session.question(1).answer, answer);
    QCOMPARE(session.question(1).mark, mark);
    QCOMPARE(session.isAnsweredRight(), mark > 0);
}

// Each row answers question 2 with autoNext on or off and gives the number that should be current
// afterwards.
void tst_QuestionSession::autoNext_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("autoNext");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("next");

    QTest::newRow("practice, off, right") << Kind::Practice << false << true << 2;
    QTest::newRow("practice, on, right") << Kind::Practice << true << true << 3;
    // A wrong answer stays in practice, so the learner sees why.
    QTest::newRow("practice, on, wrong") << Kind::Practice << true << false << 2;
    QTest::newRow("exam, off, right") << Kind::Exam << false << true << 2;
    QTest::newRow("exam, on, right") << Kind::Exam << true << true << 3;
    // An exam moves on after a wrong answer too, unlike practice.
    QTest::newRow("exam, on, wrong") << Kind::Exam << true << false << 3;
}

void tst_QuestionSession::autoNext()
{
    QFETCH(Kind, kind);
    QFETCH(bool, autoNext);
    QFETCH(bool, right);
    QFETCH(int, next);

    QuestionSession session(kind);
    session.load(bank(1), threeQuestions());
    showQuestion(session, 2, u"E"_s, u"对"_s);
    const AnswerOutcome outcome = session.answer(right ? u"对"_s : u"错"_s, autoNext);
    QVERIFY(outcome.judged);
    QCOMPARE(outcome.number, 2);
    QCOMPARE(session.currentNumber(), next);
    QCOMPARE(outcome.movedOn, next != 2);
    // A question moved to is not shown yet: it takes no answer.
    QCOMPARE(session.isShown(), next == 2);
}

void tst_QuestionSession::storeNamesTheAnsweredQuestion()
{
    // Practice of the wrong list, ordered: two chapters in one list, moving on
    // after each right answer.
    QuestionSession session(Kind::Practice);
    // With these list traits, a right answer asks for the question's wrong-list entry to be
    // cleared, and the outcome carries the position to save.
    ListTraits orderedWrongList;
    orderedWrongList.savesPosition = true;
    orderedWrongList.clearWrongWhenRight = true;
    session.load(bank(1), threeQuestions(), orderedWrongList);

    showQuestion(session, 1, u"C"_s, u"A"_s);
    AnswerOutcome outcome = session.answer(u"A"_s, true);
    QCOMPARE(session.currentNumber(), 2);
    QCOMPARE(outcome.store.table, u"tb_km1_chapter1"_s);
    QCOMPARE(outcome.store.id, 11);
    QVERIFY(outcome.store.clearWrong);
    // positionToSave is the number of the question just answered, here 1.
    QCOMPARE(outcome.positionToSave, 1);

    session.show(u"D"_s, u"AB"_s);
    outcome = session.answer(u"A"_s, true);
    QCOMPARE(outcome.store.kind, Store::Nothing);
    QCOMPARE(outcome.positionToSave, 2); // a choice made already keeps the place
    outcome = session.answer(u"OK"_s, true);
    QCOMPARE(outcome.store.kind, Store::Wrong);
    QCOMPARE(outcome.store.table, u"tb_km1_chapter3"_s);
    QCOMPARE(outcome.store.id, 12);
    // clearWrong is set only for a right answer. This wrong answer leaves it false.
    QVERIFY(!outcome.store.clearWrong);
    // A wrong answer in practice does not move on, even with autoNext on.
    QCOMPARE(session.currentNumber(), 2);

    // A list that keeps no position and clears nothing.
    session.load(bank(1), threeQuestions());
    showQuestion(session, 3, u"C"_s, u"A"_s);
    outcome = session.answer(u"A"_s, false);
    QCOMPARE(outcome.store.table, u"tb_km1_chapter1"_s);
    QCOMPARE(outcome.store.id, 13);
    QVERIFY(!outcome.store.clearWrong);
    QCOMPARE(outcome.positionToSave, 0);
}

// Each row selects a starting number and takes one step forward or back. from 0 means no question
// was selected.
void tst_QuestionSession::moves_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("from"); // 0: no question current
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("to");

    QTest::newRow("next") << Kind::Practice << 1 << true << 2;
    // Stepping forward past the last question wraps to the first.
    QTest::newRow("after the last, the first") << Kind::Practice << 3 << true << 1;
    QTest::newRow("previous") << Kind::Practice << 3 << false << 2;
    // Stepping back from the first question stays on it instead of wrapping.
    QTest::newRow("before the first, nothing") << Kind::Practice << 1 << false << 1;
    // With nothing current, a step in either direction lands on question 1.
    QTest::newRow("none current: the first") << Kind::Practice << 0 << false << 1;
    QTest::newRow("exam next") << Kind::Exam << 2 << true << 3;
    QTest::newRow("exam, none current: the first") << Kind::Exam << 0 << true << 1;
}

void tst_QuestionSession::moves()
{
    QFETCH(Kind, kind);
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(int, to);

    QuestionSession session(kind);
    session.load(bank(1), threeQuestions());
    // select(0) returns false and leaves nothing current. Any number from 1 to 3 returns true.
    QCOMPARE(session.select(from), from != 0);
    QCOMPARE(session.step(forward), to);
    // The ids are 10 plus the number, so this confirms the step made the right question current.
    QCOMPARE(session.current().id, 10 + to);
}

void tst_QuestionSession::nothingAnsweredUntilShown()
{
    QuestionSession session(Kind::Practice);
    session.load(bank(1), threeQuestions());
    // load leaves no question current until one is selected or stepped to.
    QCOMPARE(session.currentNumber(), 0);
    QVERIFY(!session.answer(u"A"_s, false).taken);

    // A cell past the last question: nothing current, nothing to answer.
    QVERIFY(!session.select(4));
    // With nothing current, show has no question to work on, so the answer after it is refused.
    session.show(u"C"_s, u"A"_s);
    QVERIFY(!session.answer(u"A"_s, false).taken);

    // Shown, then moved away from: the old question's answer is not used.
    showQuestion(session, 1, u"C"_s, u"A"_s);
    // Stepping makes question 2 current but not shown. The earlier show of question 1 does not
    // carry over to it.
    session.step(true);
    QVERIFY(!session.answer(u"A"_s, false).taken);
    QCOMPARE(session.question(2).mark, -1);

    // An empty list.
    session.load(bank(1), {});
    QCOMPARE(session.step(true), 0);
    QVERIFY(!session.answer(u"A"_s, false).taken);
}

void tst_QuestionSession::keepsItsOwnBankAndCells()
{
    // A resumed paper of bank 6 parsed from its cells once.
    const QStringList cells{u"1{7}[AB]【0】《tb_km4_chapter5》"_s, u"2{8}[]【-1】《tb_km4_chapter1》"_s,
                            u"3{9}[对]【2】《tb_km4_chapter2》"_s};
    QList<SessionQuestion> questions;
    for (const QString &text : cells)
        questions << SessionQuestion::fromCellText(text);
    const SessionBank subjectFour{6, u"vb_km4_1xiaoche_chapter"_s, u"/data/Pic4/"_s, u"科目四·小车题库共 1200 题"_s};
    QuestionSession session(Kind::Exam);
    ListTraits review;
    review.mode = u"［本次错题］"_s;
    session.load(subjectFour, questions, review);

    // Parsing and writing back returns exactly the same cell texts.
    QCOMPARE(session.cellTexts(), cells);
    QCOMPARE(session.count(), 3);
    QCOMPARE(session.question(1).table, u"tb_km4_chapter5"_s);
    QCOMPARE(session.bank().picPath, u"/data/Pic4/"_s);
    QCOMPARE(session.bank().chapterView, u"vb_km4_1xiaoche_chapter"_s);
    // The caption is the bank's caption followed by the list mode.
    QCOMPARE(session.caption(), u"科目四·小车题库共 1200 题［本次错题］"_s);

    // After a rebuild a question keeps its place and answer under a new id.
    session.setQuestionId(2, 80);
    showQuestion(session, 2, u"C"_s, u"A"_s);
    QCOMPARE(session.answer(u"A"_s, false).store.id, 80);
    // The mark is 2 because this is an exam on bank 6. The table is still the one parsed from the
    // cell.
    QCOMPARE(session.question(2).cellText(), u"2{80}[A]【2】《tb_km4_chapter1》"_s);
}

void tst_QuestionSession::clockCountsDown_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("timeUp");

    QTest::newRow("45 minutes, one second gone") << 2700 << 1 << 2699 << false;
    QTest::newRow("the last second") << 2 << 2 << 0 << true;
    QTest::newRow("never below zero") << 1 << 3 << 0 << true;
    QTest::newRow("resumed with no time left") << 0 << 1 << 0 << true;
    // A negative start counts as no time, so the first tick reports time up with 0 left.
    QTest::newRow("a negative start is none") << -5 << 1 << 0 << true;
}

void tst_QuestionSession::clockCountsDown()
{
    QFETCH(int, start);
    QFETCH(int, ticks);
    QFETCH(int, left);
    QFETCH(bool, timeUp);

    QuestionSession session(Kind::Exam);
    session.startClock(start);
    bool up = false;
    for (int i = 0; i < ticks; ++i) {
        up = session.tick();
        // tick returns true exactly when the remaining time has reached zero, and the count never
        // goes below zero.
        QCOMPARE(up, session.remainingSeconds() == 0);
    }
    QCOMPARE(up, timeUp);
    QCOMPARE(session.remainingSeconds(), left);
}

QTEST_GUILESS_MAIN(tst_QuestionSession)
#include "tst_QuestionSession.moc"
