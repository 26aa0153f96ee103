/*
 * Turns the per-question state of the current bank into progress figures and derives the report's
 * rankings and estimates from them. LoadFigures runs three statements (tallies grouped by chapter,
 * SpecialID and state, then chapter titles, then topic titles) and passes the rows to
 * BuildFigures. BuildFigures sums them into bank, chapter and topic Progress and into per-chapter
 * counts of the exam type letters. WeakestFirst and WeakTopics rank those groups, and
 * WeightedAccuracy weights chapter accuracy by the rules from LoadExamRules. EstimateReadiness
 * mixes that with the median of recent scores from LoadScores into a pass chance. WeakPracticeSql
 * reuses the same state expression, so the practice selection matches the tallies.
 */
#include "StudyReport.h"

#include "ExamLogic.h"
#include "SqliteHelper.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace StudyReport {

namespace {

// The state of a question as Tally::State numbers it.
const QString kStateExpression = u"case when isDid <> 0 and isWrong = 0 then 1"
                                 " when isDid <> 0 or isWrong <> 0 or coalesce(WrongTimes, 0) > 0 then 2"
                                 " else 0 end"_s;

// Only these letters go into typeCounts, so an exam rule for any other letter finds nothing
// available in WeightedAccuracy and draws no questions.
const QString kExamTypes = u"CDE"_s;

int wholePercentDown(double share)
{
    // The 1e-9 stops a share like 0.29, which gives 28.999… after multiplying, from flooring to
    // 28.
    return int(std::floor(share * 100.0 + 1e-9));
}

// A share as a percentage rounded down, so it never claims more than was
// done; below 10 % with one decimal, so a little done does not read as none.
QString percentDownText(double share)
{
    // For example, 0.0537 gives floor(53.7) / 10 = 5.3%, while 0.1 and above fall through to whole
    // percents and exactly 0 prints 0%.
    if (share > 0.0 && share < 0.1)
        return QString::number(std::floor(share * 1000.0 + 1e-9) / 10.0, 'f', 1) + u'%';
    return QString::number(wholePercentDown(share)) + u'%';
}

// Every tally adds to total, but undone ones add to neither right nor wrong, so undone() comes out
// as the remainder.
void add(Progress &progress, Tally::State state, int count)
{
    progress.total += count;
    if (state == Tally::Right)
        progress.right += count;
    else if (state == Tally::Wrong)
        progress.wrong += count;
}

} // namespace

double Progress::rightShare() const
{
    return total > 0 ? double(right) / total : 0.0;
}

double Progress::accuracy() const
{
    // For 100 questions with 30 right and 10 wrong, accuracy is 30/40 = 0.75 while rightShare is
    // 30/100 = 0.3.
    return done() > 0 ? double(right) / done() : 0.0;
}

double Figures::coverage() const
{
    return bank.total > 0 ? double(bank.done()) / bank.total : 0.0;
}

QString TopicLetters()
{
    // Eighteen letters. Membership here decides which SpecialID characters count as topics and
    // which letters WeakPracticeSql will paste into a statement.
    return u"ABCDEFGHIJKLMNOPQR"_s;
}

QString TallySql(const QString &testTable)
{
    // Gives one row per chapter, SpecialID and computed state with its count. The table name
    // passes through CheckedName before it is joined in.
    return QStringList{u" select ChapterID, SpecialID, "_s + kStateExpression + u" as State, count(*) as N "_s,
                       u" from "_s + SqliteHelper::CheckedName(testTable), u" group by ChapterID, SpecialID, State "_s}
        .join(u'\n');
}

QString ChapterTitlesSql(const QString &chapterTable)
{
    return QStringList{u" select id, Title "_s, u" from "_s + SqliteHelper::CheckedName(chapterTable)}.join(u'\n');
}

QString TopicTitlesSql(const QString &specialTable)
{
    // Only the titles are read; LoadFigures keys each one by its first character.
    return QStringList{u" select Title "_s, u" from "_s + SqliteHelper::CheckedName(specialTable)}.join(u'\n');
}

Figures BuildFigures(const QList<Tally> &tallies, const QMap<int, QString> &chapterTitles,
                     const QMap<QChar, QString> &topicTitles)
{
    Figures figures;
    QMap<int, Progress> chapters;
    // Seeding from the titles keeps titled chapters with no questions in the result (total 0), and
    // the QMap keeps every chapter in id order.
    for (auto it = chapterTitles.cbegin(); it != chapterTitles.cend(); ++it)
        chapters[it.key()] = Progress{QString::number(it.key()), it.value()};
    QMap<QChar, Progress> topics;
    for (const Tally &tally : tallies) {
        add(figures.bank, tally.state, tally.count);
        // operator[] creates any chapter missing from the titles. Its empty key marks it as new,
        // so it gets its number as key and a numbered title.
        Progress &chapter = chapters[tally.chapter];
        if (chapter.key.isEmpty()) {
            chapter.key = QString::number(tally.chapter);
            chapter.title = u"第%1章"_s.arg(tally.chapter);
        }
        add(chapter, tally.state, tally.count);
        // A question may belong to several topics; letters repeated in one
        // SpecialID count once.
        QString seen;
        for (const QChar letter : tally.specialId) {
            // For example, SpecialID "CCK" counts once for C and once for K; characters outside
            // A–R are ignored.
            if (!TopicLetters().contains(letter) || seen.contains(letter))
                continue;
            seen += letter;
            Progress &topic = topics[letter];
            if (topic.key.isEmpty()) {
                topic.key = letter;
                topic.title = topicTitles.value(letter, QString(letter));
            }
            add(topic, tally.state, tally.count);
            // Only the first C, D or E in a SpecialID reaches this point, so a question adds to
            // each type count once.
            if (kExamTypes.contains(letter))
                figures.typeCounts[tally.chapter][letter] += tally.count;
        }
    }
    // values() follows key order: chapters by id, topics by letter.
    figures.chapters = chapters.values();
    figures.topics = topics.values();
    return figures;
}

Figures LoadFigures(const TCurrentBank &bank)
{
    QList<Tally> tallies;
    for (SqliteTable table = SqliteHelper::GetTable(TallySql(bank.TestTable)); !table.Eof(); table.Next()) {
        Tally tally;
        tally.chapter = table.FieldAsInteger(u"ChapterID"_s);
        tally.specialId = table.FieldAsString(u"SpecialID"_s);
        // Clamping maps any state outside 0..2 to the nearest valid one, so the enum never holds
        // an unnamed value.
        tally.state = Tally::State(std::clamp(table.FieldAsInteger(u"State"_s), 0, 2));
        tally.count = table.FieldAsInteger(u"N"_s);
        tallies << tally;
    }
    QMap<int, QString> chapterTitles;
    for (SqliteTable table = SqliteHelper::GetTable(ChapterTitlesSql(bank.ChapterTable)); !table.Eof(); table.Next())
        chapterTitles.insert(table.FieldAsInteger(u"id"_s), table.FieldAsString(u"Title"_s));
    QMap<QChar, QString> topicTitles;
    for (SqliteTable table = SqliteHelper::GetTable(TopicTitlesSql(bank.SpecialTable)); !table.Eof(); table.Next()) {
        const QString title = table.FieldAsString(u"Title"_s);
        // A title is found only if it begins with its topic letter. A later title with the same
        // first character replaces the earlier one.
        if (!title.isEmpty())
            topicTitles.insert(title.front(), title);
    }
    return BuildFigures(tallies, chapterTitles, topicTitles);
}

QList<Progress> WeakestFirst(const QList<Progress> &groups)
{
    // Groups without questions are dropped first, since they have no share to compare.
    QList<Progress> sorted;
    for (const Progress &group : groups)
        if (group.total > 0)
            sorted << group;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Progress &a, const Progress &b) {
        // Compared as cross products, so equal shares stay equal.
        const qint64 left = qint64(a.right) * b.total;
        const qint64 right = qint64(b.right) * a.total;
        if (left != right)
            return left < right;
        // Shares tie for 3 of 4 right against 6 of 8 (3×8 = 6×4), so the group with 2 not right
        // comes before the one with 1. Any further tie keeps input order because the sort is
        // stable.
        return a.total - a.right > b.total - b.right;
    });
    return sorted;
}

QString WeakestRuleText()
{
    return u"排列方法：答对的题占该项全部题目的比例越低越靠前（没做过的题算作没答对）。"_s;
}

QList<ExamRule> LoadExamRules(int carId)
{
    QList<ExamRule> rules;
    const QString sql = u" select TypeLetter, Count \n from tb_exam_rule \n where CarID = ? \n order by Seq "_s;
    for (SqliteTable table = SqliteHelper::GetTable(sql, kDataFile, {carId}); !table.Eof(); table.Next()) {
        const QString letter = table.FieldAsString(u"TypeLetter"_s);
        // Rows come in Seq order. Rows with an empty letter are skipped, and only the first
        // character of a letter is kept.
        if (!letter.isEmpty())
            rules << ExamRule{letter.front(), table.FieldAsInteger(u"Count"_s)};
    }
    return rules;
}

bool ScorePoint::passed() const
{
    // The comparison is inclusive: a score equal to kPassMark passes.
    return score >= ExamLogic::kPassMark;
}

QList<ScorePoint> LoadScores(int carId)
{
    QList<ScorePoint> scores;
    // The id breaks ties between scores stored with the same CreateTime.
    const QString sql = u" select Score, CreateTime \n from tb_score \n where Car = ? \n order by CreateTime, id "_s;
    for (SqliteTable table = SqliteHelper::GetTable(sql, kDataFile, {carId}); !table.Eof(); table.Next()) {
        ScorePoint point;
        // A CreateTime in any other format gives an invalid QDateTime. ScoreChart leaves such
        // points out, but they still count in the pass rate and the estimate.
        point.at = QDateTime::fromString(table.FieldAsString(u"CreateTime"_s), u"yyyy-MM-dd HH:mm:ss"_s);
        point.score = table.FieldAsInteger(u"Score"_s);
        scores << point;
    }
    return scores;
}

PassRate RecentPassRate(const QList<ScorePoint> &scores, int last)
{
    PassRate rate;
    // The loop starts at size minus last, floored at 0. With 4 scores and last = 10 all 4 count;
    // with 25 scores only the final 10 count.
    for (qsizetype i = std::max<qsizetype>(0, scores.size() - last); i < scores.size(); ++i) {
        ++rate.exams;
        if (scores.at(i).passed())
            ++rate.passes;
    }
    return rate;
}

QString PassRateText(const PassRate &rate)
{
    if (rate.exams == 0)
        return u"还没有模拟考试成绩。"_s;
    // For example, 7 passes of 10 shows 70%, and 2 of 3 rounds 66.7 to 67%.
    return u"最近 %1 次模拟考试通过 %2 次，通过率 %3%。"_s.arg(rate.exams)
        .arg(rate.passes)
        .arg(qRound(rate.passes * 100.0 / rate.exams));
}

double WeightedAccuracy(const Figures &figures, const QList<ExamRule> &rules, int *questions)
{
    QHash<int, double> accuracy;
    // A chapter with no answered questions takes the bank's accuracy rather than 0, so untouched
    // chapters neither sink nor lift the estimate.
    for (const Progress &chapter : figures.chapters)
        accuracy.insert(chapter.key.toInt(), chapter.done() > 0 ? chapter.accuracy() : figures.bank.accuracy());

    int drawnTotal = 0;
    double expectedRight = 0;
    for (const ExamRule &rule : rules) {
        int available = 0;
        // available is the count of this type across every chapter of the bank.
        for (const auto &types : figures.typeCounts)
            available += types.value(rule.type);
        // A bank short of a type yields what it has.
        const int drawn = std::min(std::max(rule.count, 0), available);
        if (drawn == 0)
            continue;
        drawnTotal += drawn;
        for (auto it = figures.typeCounts.cbegin(); it != figures.typeCounts.cend(); ++it) {
            const int inChapter = it.value().value(rule.type);
            if (inChapter > 0)
                expectedRight += double(drawn) * inChapter / available * accuracy.value(it.key(), figures.bank.accuracy());
        }
    }
    if (questions)
        *questions = drawnTotal;
    // The result is expected right answers over drawn questions. When no rule draws anything, it
    // is 0 and questions reports 0.
    return drawnTotal > 0 ? expectedRight / drawnTotal : 0.0;
}

double Median(QList<double> values)
{
    if (values.isEmpty())
        return 0.0;
    // values is taken by value, so sorting leaves the caller's list in its order.
    std::sort(values.begin(), values.end());
    const qsizetype half = values.size() / 2;
    // {60, 90, 70} sorts to {60, 70, 90} and gives 70; {60, 70, 80, 90} gives (70 + 80) / 2 = 75.
    return values.size() % 2 ? values.at(half) : (values.at(half - 1) + values.at(half)) / 2;
}

double PassChance(double expected, double spread, double passLine)
{
    // With no spread the chance is a step: a mean on or above the line gives certainty, a mean
    // below it gives none.
    if (spread <= 0)
        return expected >= passLine ? 1.0 : 0.0;
    return std::clamp(0.5 * std::erfc((passLine - expected) / (spread * std::sqrt(2.0))), 0.0, 1.0);
}

Readiness EstimateReadiness(const Figures &figures, const QList<ExamRule> &rules, const QList<ScorePoint> &scores,
                            int pointsPerRight)
{
    Readiness readiness;
    readiness.enoughCoverage = figures.coverage() >= kMinCoverage;
    readiness.enoughExams = scores.size() >= kMinExams;
    readiness.practiceShare = WeightedAccuracy(figures, rules, &readiness.questions);
    // Median and median deviation, so that one abandoned paper moves neither.
    QList<double> recent;
    for (qsizetype i = std::max<qsizetype>(0, scores.size() - kRecentExams); i < scores.size(); ++i)
        recent << std::clamp(scores.at(i).score, 0, 100);
    const double middle = Median(recent);
    QList<double> deviations;
    for (const double score : recent)
        deviations << std::abs(score - middle);
    // 1.4826 × the median deviation estimates the standard deviation of normal scores.
    const double recentSpread = recent.size() > 1 ? 1.4826 * Median(deviations) : 0.0;
    readiness.examShare = middle / 100.0;

    // A points value below 1 counts as 1, so the chance spread and the half-step line stay
    // meaningful.
    const int points = std::max(pointsPerRight, 1);
    // Practice and exam count equally. Shares of 0.8 and 0.9 give p = 0.85, so 100 questions at 1
    // point expect 85.
    const double p = (readiness.practiceShare + readiness.examShare) / 2;
    readiness.expectedScore = readiness.questions * p * points;
    // The spread of the recent scores, but never less than chance alone gives.
    const double chanceSpread = points * std::sqrt(readiness.questions * p * (1 - p));
    // The floor of 1 keeps the spread above zero even when p is exactly 0 or 1.
    readiness.spread = std::max({recentSpread, chanceSpread, 1.0});
    // Scores move in steps of `points`: the line lies half a step below the pass mark.
    if (readiness.estimated())
        readiness.chance = PassChance(readiness.expectedScore, readiness.spread, ExamLogic::kPassMark - points / 2.0);
    return readiness;
}

QString ReadinessText(const Readiness &readiness, const Figures &figures, int exams)
{
    if (readiness.estimated()) {
        // Steps of 5 percent: the data hold no finer figure.
        QString chance;
        // qRound(chance × 20) × 5 snaps to the nearest 5: 0.68 gives 13.6, which rounds to 14 and
        // shows 70%.
        if (readiness.chance < 0.05)
            chance = u"不到 5%"_s;
        else if (readiness.chance > 0.95)
            chance = u"超过 95%"_s;
        else
            chance = u"约 %1%"_s.arg(qRound(readiness.chance * 20) * 5);
        return u"下次模拟考试通过的机会：%1（粗略估计）"_s.arg(chance);
    }
    // The checks go from the broadest reason down. Past both returns, at least one of the two
    // flags is false, so reasons is never empty.
    if (figures.bank.total == 0)
        return u"当前题库没有试题，无法估计通过机会。"_s;
    if (readiness.questions == 0)
        return u"当前题库组不成模拟试卷，无法估计通过机会。"_s;
    QStringList reasons;
    // The 0.2 minimum is shown as 20 next to the rounded-down coverage.
    if (!readiness.enoughCoverage)
        reasons << u"做过的题只占题库的 %1，不到 %2%"_s.arg(percentDownText(figures.coverage()))
                       .arg(qRound(kMinCoverage * 100));
    if (!readiness.enoughExams)
        reasons << (exams == 0 ? u"还没有模拟考试成绩"_s : u"模拟考试只考了 %1 次，不到 %2 次"_s.arg(exams).arg(kMinExams));
    return u"数据还不够，暂不估计通过机会：%1。"_s.arg(reasons.join(u'；'));
}

QString FormulaText()
{
    // The text takes its counts from kRecentExams and kPassMark, so it follows any change to them.
    return u"估计方法：按一份试卷从各章、各题型抽题的数量，把各章的答对率（答对题数 ÷ 做过题数）加权平均，"
           "再与最近至多 %1 次模拟考试得分的中位数（折成得分率）取平均，得出预计得分，按这几次考试得分的起伏（至少按答题本身的偶然性）"
           "算出一份试卷得分不低于 %2 分的机会。"_s
        .arg(kRecentExams)
        .arg(ExamLogic::kPassMark);
}

QStringList WeakTopics(const Figures &figures, int count)
{
    QStringList letters;
    // Walks topics weakest first and stops once count letters are collected.
    for (const Progress &topic : WeakestFirst(figures.topics)) {
        if (letters.size() >= count)
            break;
        // Question forms (text, picture, single or multiple choice, true or
        // false, pick the right or the wrong one, animation) are no weak spot.
        if (topic.key.size() == 1 && QStringLiteral("ABCDEFGQ").contains(topic.key))
            continue;
        // A topic with every question right is passed over and does not use up a place in count.
        if (topic.total > topic.right)
            letters << topic.key;
    }
    return letters;
}

QString WeakPracticeSql(const QString &testTable, const QStringList &topicLetters)
{
    QStringList conditions;
    for (const QString &letter : topicLetters) {
        // The letter is pasted into the statement, so it must be a topic letter.
        if (letter.size() == 1 && TopicLetters().contains(letter))
            conditions << u"instr(SpecialID, '%1') > 0"_s.arg(letter);
    }
    // With no usable letter the statement is empty rather than one that selects every question.
    if (conditions.isEmpty())
        return {};
    // The state filter (not 1) keeps wrong and undone questions by the same expression the tallies
    // used.
    return QStringList{u" select id, TableName "_s,
                       u" from "_s + SqliteHelper::CheckedName(testTable),
                       u" where ( "_s + conditions.join(u" or "_s) + u" ) "_s,
                       u"   and "_s + kStateExpression + u" <> 1 "_s,
                       u" order by coalesce(WrongTimes, 0) desc, id asc, TableName asc "_s}
        .join(u'\n');
}

QString NothingToPractiseText(const Figures &figures)
{
    // Checks run in order: empty bank, nothing done, then no weak topic. Only when all three pass
    // is the result empty and practice possible.
    if (figures.bank.total == 0)
        return u"当前题库没有试题，没有可以练习的薄弱项。"_s;
    if (figures.bank.done() == 0)
        return u"还没有做题，先做一些练习，再来练习薄弱项。"_s;
    if (WeakTopics(figures).isEmpty())
        return u"当前题库各专项的题目都已答对，没有需要练习的薄弱项。"_s;
    return {};
}

} // namespace StudyReport
