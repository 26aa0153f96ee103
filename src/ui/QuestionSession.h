#pragma once

#include "AnswerLogic.h"

#include <QList>
#include <QString>
#include <QStringList>

// The bank a session's questions come from, taken when its list is loaded:
// a bank chosen later elsewhere does not change how this list is shown.
struct SessionBank
{
    int carId = 0;
    QString chapterView; // chapter titles of the bank
    QString picPath;     // ends with a separator
    QString title;       // "科目一·小车题库共 525 题"
};

// One question of a session's list: what its answer-sheet cell holds.
struct SessionQuestion
{
    int number = 0;
    int id = 0;
    QString table; // the physical table holding the question
    QString answer;
    // -1 not answered, 0 wrong, 1 right, 2 right in a subject-four exam.
    int mark = -1;
    // What the bank held of the question when the list was made: 0 nothing,
    // 1 done, 2 on the wrong list. Not part of the cell text.
    int stored = 0;

    QString cellText() const;
    static SessionQuestion fromCellText(const QString &text);
    // A question of a new list, from a row yielding id and TableName.
    static SessionQuestion unanswered(int id, const QString &table);
};

// What a judged answer asks the window to store, on the question's own row.
struct StoreStep
{
    enum class Kind { Nothing, Right, Wrong };
    Kind kind = Kind::Nothing;
    QString table;
    int id = 0;
    // A right answer also takes the question off the wrong list.
    bool clearWrong = false;
};

// What one input did.
struct AnswerOutcome
{
    // The answer being composed took the input.
    bool taken = false;
    bool judged = false;
    bool right = false;
    // The question the input went to; its cell changes once judged.
    int number = 0;
    StoreStep store;
    // The ordered-practice position to keep, 0 when the list keeps none.
    int positionToSave = 0;
    // AutoNext made the next question current.
    bool movedOn = false;
};

// What kind of list a session holds.
struct ListTraits
{
    // Ordered practice of the whole bank: the position is kept to resume at.
    bool savesPosition = false;
    // Practice of the wrong list: a right answer clears the wrong mark.
    bool clearWrongWhenRight = false;
    // Follows the bank's title: "［顺序练习］".
    QString mode;
};

// A list of questions on an answer sheet, for practice or an exam: the
// current question, the answer being composed, judging, marks, what to store
// and where to move, and the exam's clock. No widgets and no database work:
// a window reads the row of the current question, shows it, and stores what
// an answer asks.
class QuestionSession final
{
public:
    // Practice takes a new answer to an answered question and marks 0/1; an
    // exam keeps the first answer and marks with the bank's points.
    enum class Kind { Practice, Exam };

    explicit QuestionSession(Kind kind);

    // Points for a right answer in an exam of bank carId: 2 in a
    // subject-four paper (banks 6 and 7), 1 otherwise.
    static int ExamPointsPerRight(int carId);

    Kind kind() const { return m_kind; }

    // A new list, numbered 1..n in this order; nothing is current.
    void load(const SessionBank &bank, QList<SessionQuestion> questions, const ListTraits &traits = {});
    const SessionBank &bank() const { return m_bank; }
    const ListTraits &traits() const { return m_traits; }
    // What kind of list this is, when it is told after loading.
    void setTraits(const ListTraits &traits) { m_traits = traits; }
    // The bank's title and the list's mode.
    QString caption() const;

    int count() const { return int(m_questions.size()); }
    // How the list went so far: answered right, answered wrong, not answered.
    struct Tally
    {
        int right = 0;
        int wrong = 0;
        int open = 0;
    };
    Tally tally() const;
    const QList<SessionQuestion> &questions() const { return m_questions; }
    // Empty past the last question.
    SessionQuestion question(int number) const;
    QStringList cellTexts() const;
    // After a rebuild of the bank a question may have another id.
    void setQuestionId(int number, int id);

    // 0 when no question is current.
    int currentNumber() const { return m_current; }
    SessionQuestion current() const { return question(m_current); }
    // Makes question number current (anything else: none). Its content is
    // unknown until shown.
    bool select(int number);
    // Next or previous: after the last comes the first, before the first
    // nothing; without a current question, the first.
    int step(bool forward);

    // The current question's content, read from its row by the window. The
    // answer being composed starts from the answer given before.
    void show(const QString &specialId, const QString &correctAnswer);
    bool isShown() const { return m_shown; }
    AnswerLogic::TestType type() const { return m_type; }
    QString correctAnswer() const { return m_correctAnswer; }
    QString composedAnswer() const { return m_composed; }
    bool isAnswered() const { return current().mark != -1; }
    bool isAnsweredRight() const { return current().mark > 0; }
    // Whether the shown question takes an answer now.
    bool acceptsAnswer() const;
    // Study mode (背题): each question is shown with its answer and analysis
    // and takes no answer, so nothing is stored.
    void setStudy(bool study) { m_study = study; }
    bool isStudy() const { return m_study; }

    // One input: "A".."D" for choices, "对"/"错", "OK" to commit a multiple
    // choice. An input its question type has no use for is not taken.
    // autoNext moves on after a judged answer (practice: a right one).
    AnswerOutcome answer(const QString &input, bool autoNext);

    // The exam's clock, in seconds left.
    void startClock(int seconds);
    // One second less, never below 0; true once no time is left.
    bool tick();
    int remainingSeconds() const { return m_remaining; }

private:
    int markFor(bool right) const;
    bool fitsType(const QString &input) const;

    Kind m_kind;
    SessionBank m_bank;
    ListTraits m_traits;
    QList<SessionQuestion> m_questions;
    int m_current = 0;
    bool m_shown = false;
    AnswerLogic::TestType m_type = AnswerLogic::None;
    QString m_correctAnswer;
    QString m_composed;
    int m_remaining = 0;
    bool m_study = false;
};
