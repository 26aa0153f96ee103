/*
 * Holds one list of questions for practice or an exam: each question's given answer and mark, the
 * current number, and the state of the question on show. load numbers the questions 1..n and
 * leaves none selected; select or step picks one and resets the shown state. show must then supply
 * the type and correct answer before answer accepts input. answer builds the reply through
 * AnswerLogic, stores it with a mark once committed, and returns what the caller must persist. A
 * countdown clock runs alongside.
 */
#include "QuestionSession.h"

#include "AnswerSheet.h"

using namespace Qt::StringLiterals;

QString SessionQuestion::cellText() const
{
    // id and mark are written as text. fromCellText reads them back with toInt, so a part that is
    // not a number becomes 0.
    return SheetCell{number, QString::number(id), answer, QString::number(mark), table}.toText();
}

SessionQuestion SessionQuestion::fromCellText(const QString &text)
{
    const SheetCell cell = SheetCell::fromText(text);
    return {cell.number, cell.id.toInt(), cell.table, cell.answer, cell.mark.toInt()};
}

SessionQuestion SessionQuestion::unanswered(int id, const QString &table)
{
    SessionQuestion question;
    question.id = id;
    question.table = table;
    return question;
}

QuestionSession::QuestionSession(Kind kind) : m_kind(kind) {}

void QuestionSession::load(const SessionBank &bank, QList<SessionQuestion> questions, const ListTraits &traits)
{
    m_bank = bank;
    m_traits = traits;
    m_questions = std::move(questions);
    // Numbers come from list position, overwriting whatever the given questions carried.
    for (int i = 0; i < m_questions.size(); ++i)
        m_questions[i].number = i + 1;
    // No question is current after loading; the first step goes to question 1.
    select(0);
}

QString QuestionSession::caption() const
{
    return m_bank.title + m_traits.mode;
}

SessionQuestion QuestionSession::question(int number) const
{
    return number >= 1 && number <= count() ? m_questions.at(number - 1) : SessionQuestion{};
}

QuestionSession::Tally QuestionSession::tally() const
{
    Tally tally;
    for (const SessionQuestion &question : m_questions) {
        // A mark of 2 (a subject-four exam) counts as right, like 1; -1 counts as open.
        if (question.mark > 0)
            ++tally.right;
        else if (question.mark == 0)
            ++tally.wrong;
        else
            ++tally.open;
    }
    return tally;
}

QStringList QuestionSession::cellTexts() const
{
    QStringList texts;
    texts.reserve(m_questions.size());
    for (const SessionQuestion &question : m_questions)
        texts << question.cellText();
    return texts;
}

void QuestionSession::setQuestionId(int number, int id)
{
    if (number >= 1 && number <= count())
        m_questions[number - 1].id = id;
}

bool QuestionSession::select(int number)
{
    // An out-of-range number gives 0. The reset also drops any half-built answer of the previous
    // question.
    m_current = number >= 1 && number <= count() ? number : 0;
    m_shown = false;
    m_type = AnswerLogic::None;
    m_correctAnswer.clear();
    m_composed.clear();
    return m_current != 0;
}

int QuestionSession::step(bool forward)
{
    select(m_current == 0 ? 1 : AnswerLogic::StepIndex(m_current, count(), forward));
    return m_current;
}

void QuestionSession::show(const QString &specialId, const QString &correctAnswer)
{
    if (m_current == 0)
        return;
    m_shown = true;
    m_type = AnswerLogic::TypeOf(specialId);
    m_correctAnswer = correctAnswer;
    // Composition starts from the answer already stored for this question.
    m_composed = current().answer;
}

bool QuestionSession::acceptsAnswer() const
{
    // The exam takes only an unanswered question, while practice lets a question be answered
    // again.
    return m_shown && !m_study && m_type != AnswerLogic::None && (m_kind == Kind::Practice || !isAnswered());
}

bool QuestionSession::fitsType(const QString &input) const
{
    static const QStringList letters{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
    switch (m_type) {
    case AnswerLogic::SingleChoice:
        return letters.contains(input);
    case AnswerLogic::MultipleChoice:
        return letters.contains(input) || input == u"OK"_s;
    case AnswerLogic::TrueFalse:
        return input == u"对"_s || input == u"错"_s;
    default:
        return false;
    }
}

int QuestionSession::ExamPointsPerRight(int carId)
{
    // A subject-four paper has 50 questions to make 100 points.
    return carId == 6 || carId == 7 ? 2 : 1;
}

int QuestionSession::markFor(bool right) const
{
    if (!right)
        return 0;
    // A right answer scores 2 in a subject-four exam (car 6 or 7) and 1 otherwise; practice always
    // scores 1.
    return m_kind == Kind::Exam ? ExamPointsPerRight(m_bank.carId) : 1;
}

AnswerOutcome QuestionSession::answer(const QString &input, bool autoNext)
{
    AnswerOutcome outcome;
    if (!acceptsAnswer() || !fitsType(input))
        return outcome;
    outcome.taken = true;
    outcome.number = m_current;
    if (m_traits.savesPosition)
        outcome.positionToSave = m_current;

    const QChar letter = m_type == AnswerLogic::SingleChoice ? u'C' : m_type == AnswerLogic::MultipleChoice ? u'D' : u'E';
    m_composed = AnswerLogic::ComposeAnswer(letter, m_composed, input);
    // Until Commits reports the answer finished, only m_composed changes. The outcome is taken but
    // not judged, and the sheet is unchanged.
    if (!AnswerLogic::Commits(letter, input))
        return outcome;

    outcome.judged = true;
    outcome.right = m_composed == m_correctAnswer;
    SessionQuestion &question = m_questions[m_current - 1];
    question.answer = m_composed;
    question.mark = markFor(outcome.right);
    outcome.store = {outcome.right ? StoreStep::Kind::Right : StoreStep::Kind::Wrong, question.table, question.id,
                     outcome.right && m_traits.clearWrongWhenRight};

    // Practice stays on a wrong answer so the learner sees why.
    if (autoNext && (m_kind == Kind::Exam || outcome.right)) {
        step(true);
        outcome.movedOn = true;
    }
    return outcome;
}

void QuestionSession::startClock(int seconds)
{
    m_remaining = qMax(0, seconds);
}

bool QuestionSession::tick()
{
    // Once at zero the clock stays there, and every later tick returns true.
    if (m_remaining > 0)
        --m_remaining;
    return m_remaining == 0;
}
