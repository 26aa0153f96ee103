#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The rules of the mock exam, kept apart from its windows: marks, the
// countdown, scoring, the texts that follow from them, and storing a result.
namespace ExamLogic {

// Every paper is worth 100 points and passes at 90, whatever the bank.
constexpr int kPassMark = 90;
// The time allowed for every paper.
inline const QString kExamTime = QStringLiteral("45:00");
// The time of a paper of bank carId, as in the real test: 45 minutes for a
// subject-one paper of 100 questions, 30 for subject four's 50 (banks 6, 7).
int ExamSeconds(int carId);
// "考试时间：45 分钟，满分 100 分，90 分及格" for the notice.
QString ExamTimeText(int carId);

// Points for a right answer: 1 in the subject-one banks (1..5), 2 in the
// subject-four banks (6, 7).
int PointsPerRight(int carId);
// The mark a judged answer writes into its cell: the points, or 0 when wrong.
QString MarkFor(bool right, int carId);

// One second less of "mm:ss"; never runs below "00:00", and a text that is
// not a time counts as run out.
QString CountdownStep(const QString &remaining);

struct Result
{
    int score = 0;
    int rightCount = 0;
    // Wrong and unanswered questions together.
    int wrongCount = 0;
    QString rightPercent; // "66.67%"
    bool passed = false;
};

// Right count / question count as a percentage with two decimals and "%";
// "0.00%" for a paper without questions.
QString RightPercent(int rightCount, int questionCount);

// Scores a paper from its cell texts: marks 1 and 2 are points and right
// answers; every other non-empty cell counts as wrong. Empty cells (past the
// last question) are skipped.
Result ScorePaper(const QStringList &cellTexts, int questionCount);

// One question of a paper: its id and the bank table that holds it.
struct PaperQuestion
{
    int id = 0;
    QString table;
};

// The questions that earned nothing, wrong and unanswered alike (as the score
// counts them), in paper order.
QList<PaperQuestion> WrongQuestions(const QStringList &cellTexts);
// A statement yielding id and TableName of these questions in this order,
// read from the bank tables themselves: ids go in as numbers, and a table
// that is not a plain identifier is left out. Empty when nothing is left.
QString ReviewSql(const QList<PaperQuestion> &questions);

// "墨禾考场第 1 考台": room and seat as the settings hold them, no separator.
QString ExamTitle(const QString &examRoom, const QString &examNo);

// The question as the exam shows it: "n. question", a blank line, then the
// four options unless it is a true/false question.
QString QuestionText(int number, const QString &specialId, const QString &question, const QString &a,
                     const QString &b, const QString &c, const QString &d);

// The hint shown in place of the correct answer while a question is unanswered.
QString TypeHint(const QString &specialId);

// "得分：88分".
QString ScoreCaption(int score);
// The result sheet's message, two lines, pass or fail.
QString ResultMessage(int score);

// Stores one result row in tb_score, CreateTime as "yyyy-MM-dd HH:mm:ss",
// and with it (same transaction) the paper's id in tb_exam_paper, so that a
// paper is stored once however often it is handed in or resumed. Nothing is
// told: returns why it failed (Chinese), empty once stored.
QString SaveScore(int carId, const Result &result, const QString &paperId,
                  const QDateTime &at = QDateTime::currentDateTime());
// True when the score of the paper with this id is stored already.
bool IsPaperStored(const QString &paperId);
// A new paper's id.
QString NewPaperId();

} // namespace ExamLogic
