/*
 * Pure rules of a mock-exam paper: points per bank, the countdown, scoring, the texts the exam
 * shows, the review statement and storing a result. A paper is judged from its answer-sheet cell
 * texts. ScorePaper and WrongQuestions both parse each non-empty cell with SheetCell::fromText and
 * treat a mark of 1 or 2 as right, so they agree on which questions earned nothing. The marks in
 * those cells come from MarkFor, which uses the same per-bank points. SaveScore and IsPaperStored
 * share the tb_exam_paper table, keyed by the id NewPaperId makes, so one paper is not stored
 * twice.
 */
#include "ExamLogic.h"

#include "AnswerLogic.h"
#include "AnswerSheet.h"
#include "GlobalHelper.h"
#include "SqliteHelper.h"

#include <QHash>
#include <QTime>
#include <QUuid>

#include <utility>

using namespace Qt::StringLiterals;

namespace ExamLogic {

// carId 6 or 7 gives 2 points; any other value, unknown ones included, gives 1.
int PointsPerRight(int carId)
{
    return carId == 6 || carId == 7 ? 2 : 1;
}

// The cell mark is the points as text: a right answer in bank 6 writes "2", in bank 1 "1".
// ScorePaper reads these back as marks 1 and 2.
QString MarkFor(bool right, int carId)
{
    return right ? QString::number(PointsPerRight(carId)) : u"0"_s;
}

QString CountdownStep(const QString &remaining)
{
    // The remaining text is "mm:ss", so "00:" is put in front to parse it as hh:mm:ss. A minutes
    // part that QTime rejects makes the time invalid. Example: "01:00" becomes 00:01:00, then
    // 00:00:59, shown as "00:59".
    const QTime time = QTime::fromString(u"00:"_s + remaining, u"hh:mm:ss"_s);
    // Both a bad text and 00:00:01 give "00:00": the last second steps straight to zero, and
    // addSecs is never asked to go below midnight, where it would wrap to 23:59:59.
    if (!time.isValid() || time <= QTime(0, 0, 1))
        return u"00:00"_s;
    return time.addSecs(-1).toString(u"mm:ss"_s);
}

QString RightPercent(int rightCount, int questionCount)
{
    // Example: 2 right of 3 gives 66.666…, shown as "66.67%". Zero questions skip the division.
    const double percent = questionCount > 0 ? rightCount * 100.0 / questionCount : 0.0;
    return QString::number(percent, 'f', 2) + u'%';
}

Result ScorePaper(const QStringList &cellTexts, int questionCount)
{
    Result result;
    for (const QString &text : cellTexts) {
        if (text.isEmpty())
            continue;
        // toInt gives 0 for a mark that does not parse. So any mark other than 1 or 2 falls to the
        // wrong branch, whether it is 0 for a wrong answer or unreadable.
        const int mark = SheetCell::fromText(text).mark.toInt();
        if (mark == 1 || mark == 2) {
            result.score += mark;
            ++result.rightCount;
        } else {
            ++result.wrongCount;
        }
    }
    // The percentage is over questionCount, not over the cells read. Example: 45 right of 50 in
    // bank 6 scores 90 at "90.00%" and passes; 89 right of 100 in bank 1 fails.
    result.rightPercent = RightPercent(result.rightCount, questionCount);
    result.passed = result.score >= kPassMark;
    return result;
}

QList<PaperQuestion> WrongQuestions(const QStringList &cellTexts)
{
    QList<PaperQuestion> wrong;
    for (const QString &text : cellTexts) {
        if (text.isEmpty())
            continue;
        const SheetCell cell = SheetCell::fromText(text);
        const int mark = cell.mark.toInt();
        // This is the same test as ScorePaper, so for the same cells the list holds exactly
        // wrongCount entries.
        if (mark != 1 && mark != 2)
            wrong << PaperQuestion{cell.id.toInt(), cell.table};
    }
    return wrong;
}

QString ReviewSql(const QList<PaperQuestion> &questions)
{
    // One select per table (a compound statement has a limit on its parts),
    // each giving its rows their place on the paper.
    QStringList tables;
    // For each table, the (id, place) pairs it holds. A place is the 1-based position in the whole
    // list, skipped entries included, so gaps do not disturb the order.
    QHash<QString, QList<std::pair<int, int>>> placesByTable;
    for (int place = 0; place < questions.size(); ++place) {
        const PaperQuestion &question = questions.at(place);
        // The table name is spliced into the statement as text and cannot be bound, so any name
        // that is not a plain identifier is dropped. An id below 1 is dropped with it.
        if (question.id < 1 || !SqliteHelper::IsPlainIdentifier(question.table))
            continue;
        // tables keeps each name in order of first appearance, giving the selects a stable order
        // that QHash iteration would not.
        if (!placesByTable.contains(question.table))
            tables << question.table;
        placesByTable[question.table] << std::pair{question.id, place + 1};
    }
    if (tables.isEmpty())
        return {};
    QStringList parts;
    for (const QString &table : std::as_const(tables)) {
        QStringList cases;
        QStringList ids;
        for (const auto &[id, place] : placesByTable.value(table)) {
            // Example: {5,T1}, {9,T2}, {3,T1} give T1 "case id when 5 then 1 when 3 then 3 end …
            // id in (5, 3)" and T2 "when 9 then 2". An id repeated in one table yields one row,
            // placed by its first when.
            cases << u"when %1 then %2"_s.arg(id).arg(place);
            ids << QString::number(id);
        }
        parts << u" select id, TableName, case id "_s + cases.join(u' ') + u" end as PaperOrder from "_s + table
                     + u" where id in ("_s + ids.join(u", "_s) + u")"_s;
    }
    // The outer order by PaperOrder restores paper order across the union all. PaperOrder is left
    // out of the outer select list.
    return u" select id, TableName from ("_s + parts.join(u"\r\n union all\r\n"_s) + u")\r\n order by PaperOrder "_s;
}

QString ExamTitle(const QString &examRoom, const QString &examNo)
{
    return examRoom + examNo;
}

QString QuestionText(int number, const QString &specialId, const QString &question, const QString &a,
                     const QString &b, const QString &c, const QString &d)
{
    QString text = QString::number(number) + u". "_s + question + u"\n\n"_s;
    // A specialId with an 'E' in either case leaves the four option lines out, so the text ends
    // after the blank line.
    if (!specialId.toUpper().contains(u'E'))
        text += u"A. "_s + a + u"\nB. "_s + b + u"\nC. "_s + c + u"\nD. "_s + d;
    return text;
}

QString TypeHint(const QString &specialId)
{
    // Any type other than the three gives an empty hint.
    switch (AnswerLogic::TypeOf(specialId)) {
    case AnswerLogic::SingleChoice:
        return u"单选题，请在备选答案中选择您认为正确的答案！"_s;
    case AnswerLogic::MultipleChoice:
        return u"多选题，请在备选答案中选择您认为正确的答案！"_s;
    case AnswerLogic::TrueFalse:
        return u"判断题，请判断对错！"_s;
    default:
        return {};
    }
}

QString ScoreCaption(int score)
{
    return u"得分："_s + QString::number(score) + u'分';
}

QString ResultMessage(int score)
{
    // This uses the same test as ScorePaper's passed: 90 exactly is a pass.
    if (score < kPassMark)
        return u"很遗憾，本次考试得"_s + QString::number(score) + u"分，\n祝您下次考试成功！"_s;
    return u"恭喜您，本次考试得"_s + QString::number(score) + u"分，\n通过了！请再接再厉！"_s;
}

int ExamSeconds(int carId)
{
    // 1800 seconds for carId 6 or 7, 2700 for any other.
    return (carId == 6 || carId == 7 ? 30 : 45) * 60;
}

QString ExamTimeText(int carId)
{
    // The minutes come back from ExamSeconds, so the notice and the clock cannot disagree.
    return u"考试时间：%1 分钟，满分 100 分，%2 分及格"_s.arg(ExamSeconds(carId) / 60).arg(kPassMark);
}

QString SaveScore(int carId, const Result &result, const QString &paperId, const QDateTime &at)
{
    // The score row goes in first, so that last_insert_rowid() in the appended paper insert refers
    // to it.
    QList<QPair<QString, QVariantList>> statements{
        {u" insert into tb_score(Car, Score, RightCount, WrongCount, RightPercent, CreateTime ) \r\n"
         " values(?,?,?,?,?,?)\r\n"_s,
         {carId, result.score, result.rightCount, result.wrongCount, result.rightPercent,
          at.toString(u"yyyy-MM-dd HH:mm:ss"_s)}}};
    if (!paperId.isEmpty()) {
        // Banks built before papers had ids get the table on first use. The
        // key makes a second row for the same paper fail the whole transaction.
        statements.prepend({u"create table if not exists tb_exam_paper (PaperID text primary key, ScoreID integer)"_s, {}});
        statements.append({u"insert into tb_exam_paper(PaperID, ScoreID) values(?, last_insert_rowid())"_s, {paperId}});
    }
    return SqliteHelper::ExecTogether(statements).reason;
}

bool IsPaperStored(const QString &paperId)
{
    // An empty id is never counted as stored, so SaveScore still runs for such a paper.
    if (paperId.isEmpty())
        return false;
    try {
        // The table's presence is checked first because selecting from a missing tb_exam_paper
        // would fail.
        if (SqliteHelper::GetTable(u"select count(*) as n from sqlite_master where type = 'table' and name = 'tb_exam_paper'"_s)
                .FieldAsInteger(u"n"_s)
            == 0)
            return false;
        return SqliteHelper::GetTable(u"select count(*) as n from tb_exam_paper where PaperID = ?"_s, kDataFile, {paperId})
                   .FieldAsInteger(u"n"_s)
            > 0;
    } catch (const SqliteError &) {
        return false; // an unreadable bank: the paper is offered, not lost
    }
}

QString NewPaperId()
{
    // A fresh random UUID as text, without braces.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace ExamLogic
