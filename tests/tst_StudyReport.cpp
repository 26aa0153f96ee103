// The study report: progress per chapter and topic on a marked bank, the
// readiness estimate on constructed histories, the weak-spot practice through
// the main window, and the window's states.

#include "AnswerSheet.h"
#include "DialogHelper.h"
#include "FakeSoundPlayer.h"
#include "FakeSpeechEngine.h"
#include "GlobalHelper.h"
#include "ProgramDriver.h"
#include "SqliteHelper.h"
#include "StudyReport.h"
#include "TestBank.h"
#include "ufrmStudyReport.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace StudyReport;

using QuestionFiles = QMap<QString, QString>;

namespace {

// Builds one question record in the text form the bank is made from; %1 appears twice and arg
// fills both with the id. A special string containing E gets a single answer line and no options,
// and any other gets four options with B as the answer.
QString question(int id, const QString &special)
{
    QString text = u"id: %1\nspecial: %2\nquestion: 报告测试题%1（%2）\n"_s.arg(id).arg(special);
    if (special.contains(u'E'))
        text += u"answer: 对\n"_s;
    else
        text += u"A: 甲\nB: 乙\nC: 丙\nD: 丁\nanswer: B\n"_s;
    return text + u"analysis: 测试用解析。\n\n"_s;
}

// Bank 1, ten questions in four chapters; reportMarks() gives them known marks.
QMap<QString, QString> reportBank()
{
    // Each special string lists the topic letters of its question, so topic totals follow from it:
    // A is in all ten, E in six, and H and O in three each.
    return {{u"tb_km1_chapter1"_s, question(1, u"EAJ"_s) + question(2, u"CAJ"_s) + question(3, u"EAHO"_s)
                                       + question(4, u"CAHO"_s)},
            {u"tb_km1_chapter2"_s, question(1, u"EAK"_s) + question(2, u"CAK"_s) + question(3, u"EAL"_s)},
            {u"tb_km1_chapter3"_s, question(1, u"EAHO"_s) + question(2, u"CAM"_s)},
            {u"tb_km1_chapter4"_s, question(1, u"EAJ"_s)}};
}

// Runs a statement on the data file; on failure the statement itself becomes the test failure
// message.
void exec(const QString &sql, const QVariantList &params = {})
{
    QVERIFY2(SqliteHelper::ExecSQL(sql, kDataFile, params), qPrintable(sql));
}

void mark(const QString &table, int id, int isDid, int isWrong, int wrongTimes)
{
    // The table name is spliced into the text while the four values are bound as parameters, in
    // the order of the placeholders.
    exec(u"update %1 set isDid = ?, isWrong = ?, WrongTimes = ? where id = ?"_s.arg(table),
         {isDid, isWrong, wrongTimes, id});
}

// Right: 1/1, 1/3, 3/1, 3/2. Wrong: 1/2 (twice), 2/1 (right once, then wrong),
// 2/3 (missed three times, wrong set cleared since). Undone: 1/4, 2/2, 4/1.
void reportMarks()
{
    // These marks give the bank 4 right, 3 wrong and 3 undone of 10, as the figures test checks.
    // Row 2/3 is never marked done yet counts wrong through its WrongTimes, while 3/2 is done with
    // one miss and counts right.
    mark(u"tb_km1_chapter1"_s, 1, 1, 0, 0);
    mark(u"tb_km1_chapter1"_s, 2, 0, 1, 2);
    mark(u"tb_km1_chapter1"_s, 3, 1, 0, 0);
    mark(u"tb_km1_chapter2"_s, 1, 1, 1, 1);
    mark(u"tb_km1_chapter2"_s, 3, 0, 0, 3);
    mark(u"tb_km1_chapter3"_s, 1, 1, 0, 0);
    mark(u"tb_km1_chapter3"_s, 2, 1, 0, 1);
}

void insertScore(int car, int score, const QString &createTime)
{
    // RightCount takes the score and WrongCount the rest of 100, and RightPercent is text, so a
    // score of 92 stores "92.00%". Car picks the bank a score belongs to.
    exec(u"insert into tb_score(Car, Score, RightCount, WrongCount, RightPercent, CreateTime) values(?, ?, ?, ?, ?, ?)"_s,
         {car, score, score, 100 - score, QString(QString::number(score) + u".00%"_s), createTime});
}

// The answer sheet as "table:id" per cell, numbered order.
QStringList sheet(const ProgramDriver &p)
{
    QStringList cells;
    // Captures the id digits between { and } and the table word between 《 and 》 of a cell's text.
    static const QRegularExpression cell(u"\\{(\\d+)\\}.*《(\\w+)》"_s);
    for (int n = 1; n <= p.window->FTestCount; ++n) {
        const auto m = cell.match(p.cell(n, AnswerSheetModel::kCellTextRole));
        // Dropping the tb_ prefix turns table tb_km1_chapter2, id 3, into "km1_chapter2:3".
        cells << m.captured(2).remove(u"tb_"_s) + u':' + m.captured(1);
    }
    return cells;
}

// Tallies written as "<chapter><SpecialID>:<R|W|U><count>", comma-separated.
QList<Tally> tallies(const QString &text)
{
    QList<Tally> result;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u':');
        Tally tally;
        // Example "1EA:R95": chapter 1, SpecialID "EA", Right, count 95. Only the first character
        // is read as the chapter, so chapters are single digits here.
        tally.chapter = parts.at(0).left(1).toInt();
        tally.specialId = parts.at(0).mid(1);
        const QChar state = parts.at(1).front();
        // Any letter other than R or W reads as Undone.
        tally.state = state == u'R' ? Tally::Right : state == u'W' ? Tally::Wrong : Tally::Undone;
        tally.count = parts.at(1).mid(1).toInt();
        result << tally;
    }
    return result;
}

QList<ExamRule> rules(const QString &text)
{
    QList<ExamRule> result;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts))
        result << ExamRule{item.front(), item.mid(1).toInt()};
    return result;
}

QList<ScorePoint> history(const QList<int> &scores)
{
    QList<ScorePoint> result;
    // Points are one day apart from a fixed start, so list order is time order, oldest first.
    QDateTime at(QDate(2026, 3, 1), QTime(9, 0));
    for (int score : scores) {
        result << ScorePoint{at, score};
        at = at.addDays(1);
    }
    return result;
}

TfrmStudyReport *openReport(const ProgramDriver &p)
{
    p.window->MainMenuClick(u"学习报告"_s);
    auto *report = p.window->findChild<TfrmStudyReport *>(u"frmStudyReport"_s);
    // Events are processed only when the window exists, letting it finish showing before the
    // caller reads its widgets; nullptr means the menu entry made no report.
    if (report)
        QCoreApplication::processEvents();
    return report;
}

QStringList categories(QChartView *view)
{
    const auto axes = view->chart()->axes(Qt::Vertical);
    // Only the first vertical axis is read, and only when it is a bar category axis; any other
    // case gives an empty list.
    auto *axis = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
    return axis ? axis->categories() : QStringList();
}

} // namespace

class tst_StudyReport : public QObject
{
    Q_OBJECT

    // The marked bank of the figures test, read only, built for its first row.
    std::unique_ptr<TestBank> m_markedBank;

private slots:
    // QtTest calls init before every row of a data-driven function, so the marked bank survives
    // between rows of the figures test only and is dropped before any other test. Settings return
    // to defaults each time, and dialogs are recorded for TakeShown instead of shown.
    void init()
    {
        DialogHelper::SetTestMode(true);
        Settings = TSettings();
        if (qstrcmp(QTest::currentTestFunction(), "figures_countEachStatePerChapterAndTopic") != 0)
            m_markedBank.reset();
    }

    void figures_countEachStatePerChapterAndTopic_data()
    {
        QTest::addColumn<bool>("topic");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<int>("rank"); // place in the weakest-first order

        // Chapter 1 has four questions: 1/1 and 1/3 right, 1/2 wrong, 1/4 undone. Ranks follow the
        // share answered right, lowest first: chapters 2 and 4 at 0%, then 1 at 50%, then 3 at
        // 100%.
        QTest::newRow("chapter 1") << false << u"1"_s << u"道路交通安全法律、法规和规章"_s << 4 << 2 << 1 << 2;
        // Chapters 2 and 4 both stand at 0% right; chapter 2 has three questions not right against
        // one, so it ranks first.
        QTest::newRow("chapter 2, nothing right") << false << u"2"_s << u"道路交通信号"_s << 3 << 0 << 2 << 0;
        QTest::newRow("chapter 3, all right") << false << u"3"_s << u"安全行车、文明驾驶基础知识"_s << 2 << 2 << 0 << 3;
        QTest::newRow("chapter 4, all undone") << false << u"4"_s << u"机动车驾驶操作相关基础知识"_s << 1 << 0 << 0 << 1;
        // Topic ranks by share right: K and L 0%, C 25%, J 33%, A 40%, E 50%, H and O 67%, M 100%.
        QTest::newRow("topic A") << true << u"A"_s << u"A.文字题"_s << 10 << 4 << 3 << 4;
        QTest::newRow("topic H ties O, letter order") << true << u"H"_s << u"H.手势题"_s << 3 << 2 << 0 << 6;
        QTest::newRow("topic C") << true << u"C"_s << u"C.单选题"_s << 4 << 1 << 1 << 2;
        QTest::newRow("topic E") << true << u"E"_s << u"E.判断题"_s << 6 << 3 << 2 << 5;
        QTest::newRow("topic J") << true << u"J"_s << u"J.罚款题"_s << 3 << 1 << 1 << 3;
        QTest::newRow("topic K, more not right first") << true << u"K"_s << u"K.距离题"_s << 2 << 0 << 1 << 0;
        QTest::newRow("topic L") << true << u"L"_s << u"L.速度题"_s << 1 << 0 << 1 << 1;
        QTest::newRow("topic M, all right") << true << u"M"_s << u"M.记分题"_s << 1 << 1 << 0 << 8;
        QTest::newRow("topic O") << true << u"O"_s << u"O.标志题"_s << 3 << 2 << 0 << 7;
    }
    void figures_countEachStatePerChapterAndTopic()
    {
        QFETCH(bool, topic);
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(int, total);
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(int, rank);

        // The bank is built and marked on the first row only; later rows read the same marked
        // data.
        if (!m_markedBank) {
            m_markedBank = std::make_unique<TestBank>(reportBank());
            QVERIFY2(m_markedBank->isValid(), qPrintable(m_markedBank->output()));
            reportMarks();
        }
        // Set again on each row because init resets Settings.
        SetCurrentBank(1);
        const Figures figures = LoadFigures(CurrentBank);
        QCOMPARE(figures.bank.total, 10);
        QCOMPARE(figures.bank.right, 4);
        QCOMPARE(figures.bank.wrong, 3);
        // Topics without questions are left out.
        QCOMPARE(figures.topics.size(), 9);

        const QList<Progress> groups = topic ? figures.topics : figures.chapters;
        const auto found = std::find_if(groups.cbegin(), groups.cend(), [&](const Progress &g) { return g.key == key; });
        QVERIFY(found != groups.cend());
        QCOMPARE(found->title, title);
        QCOMPARE(found->total, total);
        QCOMPARE(found->right, right);
        QCOMPARE(found->wrong, wrong);
        // rank indexes the weakest-first order of the same list, chapters or topics.
        QCOMPARE(WeakestFirst(groups).at(rank).key, key);
    }

    void readiness_fromPracticeAndRecentExams_data()
    {
        QTest::addColumn<QString>("tallies");
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QList<int>>("scores");
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("practiceShare");
        QTest::addColumn<double>("examShare");
        QTest::addColumn<int>("questions");
        QTest::addColumn<double>("expectedScore");
        QTest::addColumn<QString>("text");

        const QString subjectOne = u"E40,C60"_s;
        // Both shares at 0.95 give 0.95 × 100 questions × 1 point = 95.
        QTest::newRow("strong learner")
            << u"1EA:R95,1EA:W5,2CA:R95,2CA:W5"_s << subjectOne << QList<int>{95, 95, 95} << 1 << 0.95 << 0.95 << 100
            << 95.0 << u"下次模拟考试通过的机会：超过 95%（粗略估计）"_s;
        // At 0.9 on both shares the expected score sits at 90.
        QTest::newRow("at the pass mark")
            << u"1EA:R90,1EA:W10,2CA:R90,2CA:W10"_s << subjectOne << QList<int>{90, 90, 90} << 1 << 0.9 << 0.9 << 100
            << 90.0 << u"下次模拟考试通过的机会：约 55%（粗略估计）"_s;
        // True/false questions fill 40 of 100 places, single choice 60.
        QTest::newRow("chapters weighted by what a paper draws")
            << u"1EA:R100,2CA:R50,2CA:W50"_s << subjectOne << QList<int>{90, 90, 90} << 1 << 0.7 << 0.9 << 100 << 80.0
            << u"下次模拟考试通过的机会：不到 5%（粗略估计）"_s;
        // Chapter 2 is all undone, so it counts at the bank's 0.8 accuracy and the practice share
        // stays 0.8. In the row above, the same weighting gives 1.0 × 0.4 + 0.5 × 0.6 = 0.7.
        QTest::newRow("an unpractised chapter counts at the bank's accuracy")
            << u"1EA:R80,1EA:W20,2CA:U100"_s << subjectOne << QList<int>{100, 100, 100} << 1 << 0.8 << 1.0 << 100
            << 90.0 << u"下次模拟考试通过的机会：约 55%（粗略估计）"_s;
        // Fifteen scores with five zeros first: only the last ten, all 90, make up the exam share
        // of 0.9.
        QTest::newRow("only the last ten exams count")
            << u"1EA:R90,1EA:W10,2CA:R90,2CA:W10"_s << subjectOne
            << QList<int>{0, 0, 0, 0, 0, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90} << 1 << 0.9 << 0.9 << 100 << 90.0
            << u"下次模拟考试通过的机会：约 55%（粗略估计）"_s;
        // The expected score averages the two shares: (0.95 + 0.9) / 2 × 100 = 92.5. The next row
        // keeps the mean at 90 but spreads the scores, and the chance drops from about 85% to
        // about 60%.
        QTest::newRow("steady scores")
            << u"1EA:R95,1EA:W5,2CA:R95,2CA:W5"_s << subjectOne << QList<int>{90, 90, 90} << 1 << 0.95 << 0.9 << 100
            << 92.5 << u"下次模拟考试通过的机会：约 85%（粗略估计）"_s;
        QTest::newRow("scattered scores widen the range")
            << u"1EA:R95,1EA:W5,2CA:R95,2CA:W5"_s << subjectOne << QList<int>{80, 100, 90} << 1 << 0.95 << 0.9 << 100
            << 92.5 << u"下次模拟考试通过的机会：约 60%（粗略估计）"_s;
        // The score of 1 does not enter the exam share, which stays 0.9 as with four 90s alone.
        QTest::newRow("an abandoned paper does not raise the chance")
            << u"1EA:R90,1EA:W10,2CA:R90,2CA:W10"_s << subjectOne << QList<int>{90, 90, 90, 90, 1} << 1 << 0.9 << 0.9
            << 100 << 90.0 << u"下次模拟考试通过的机会：约 55%（粗略估计）"_s;
        // Questions sum the rule counts, 20 + 20 + 10 = 50, and at two points each 0.9 × 50 × 2
        // gives 90.
        QTest::newRow("subject four: 50 questions at two points")
            << u"1EA:R90,1EA:W10,1CA:R90,1CA:W10,2DA:R90,2DA:W10"_s << u"E20,C20,D10"_s << QList<int>{90, 90, 90} << 2
            << 0.9 << 0.9 << 50 << 90.0 << u"下次模拟考试通过的机会：约 60%（粗略估计）"_s;
        // Ten E questions and no C: each rule takes at most what the bank holds, so the paper has
        // min(40, 10) + min(60, 0) = 10 questions, and 0.9 × 10 = 9.
        QTest::newRow("a bank short of a type")
            << u"1EA:R9,1EA:W1"_s << subjectOne << QList<int>{90, 90, 90} << 1 << 0.9 << 0.9 << 10 << 9.0
            << u"下次模拟考试通过的机会：不到 5%（粗略估计）"_s;
        // 40 of 200 done is exactly 20%, the lowest share that still gets an estimate; chapter 2,
        // all undone, counts at the bank's 1.0 accuracy.
        QTest::newRow("just enough: 20% done, three exams")
            << u"1EA:R40,1EA:U60,2CA:U100"_s << subjectOne << QList<int>{80, 80, 80} << 1 << 1.0 << 0.8 << 100 << 90.0
            << u"下次模拟考试通过的机会：约 55%（粗略估计）"_s;
        // With only 100 E questions the paper has 40, and (0.9 + 0.95) / 2 × 40 = 37. Two exams
        // are under the three needed, so the text gives no chance.
        QTest::newRow("two exams")
            << u"1EA:R90,1EA:W10"_s << subjectOne << QList<int>{95, 95} << 1 << 0.9 << 0.95 << 40 << 37.0
            << u"数据还不够，暂不估计通过机会：模拟考试只考了 2 次，不到 3 次。"_s;
        QTest::newRow("19% done")
            << u"1EA:R19,1EA:U81"_s << subjectOne << QList<int>{95, 95, 95} << 1 << 1.0 << 0.95 << 40 << 39.0
            << u"数据还不够，暂不估计通过机会：做过的题只占题库的 19%，不到 20%。"_s;
        // 5 of 525 is under 1% and is shown with one decimal as 0.9%.
        QTest::newRow("5 of 525 done")
            << u"1EA:R5,1EA:U520"_s << subjectOne << QList<int>{95, 95, 95} << 1 << 1.0 << 0.95 << 40 << 39.0
            << u"数据还不够，暂不估计通过机会：做过的题只占题库的 0.9%，不到 20%。"_s;
        // With nothing done and no exams both shares are 0, and both reasons are joined with a
        // semicolon.
        QTest::newRow("nothing done, no exams")
            << u"1EA:U100"_s << subjectOne << QList<int>{} << 1 << 0.0 << 0.0 << 40 << 0.0
            << u"数据还不够，暂不估计通过机会：做过的题只占题库的 0%，不到 20%；还没有模拟考试成绩。"_s;
        // A null tally string yields no tallies, so the bank total is 0 and the exam share alone
        // gives no estimate.
        QTest::newRow("empty bank") << QString() << subjectOne << QList<int>{90, 90, 90} << 1 << 0.0 << 0.9 << 0
                                    << 0.0 << u"当前题库没有试题，无法估计通过机会。"_s;
    }
    void readiness_fromPracticeAndRecentExams()
    {
        QFETCH(QString, tallies);
        QFETCH(QString, rules);
        QFETCH(QList<int>, scores);
        QFETCH(int, points);
        QFETCH(double, practiceShare);
        QFETCH(double, examShare);
        QFETCH(int, questions);
        QFETCH(double, expectedScore);
        QFETCH(QString, text);

        // Titles are given for chapters 1 and 2; the chapter digit of each tally picks its title.
        const Figures figures = BuildFigures(::tallies(tallies), {{1, u"一"_s}, {2, u"二"_s}}, {});
        const Readiness readiness = EstimateReadiness(figures, ::rules(rules), history(scores), points);
        // Shares and score are computed values, so they are compared within 1e-9 rather than
        // exactly.
        QVERIFY(qAbs(readiness.practiceShare - practiceShare) < 1e-9);
        QVERIFY(qAbs(readiness.examShare - examShare) < 1e-9);
        QCOMPARE(readiness.questions, questions);
        QVERIFY(qAbs(readiness.expectedScore - expectedScore) < 1e-9);
        // The exam count passed here is the full list size, not just the last ten.
        QCOMPARE(ReadinessText(readiness, figures, int(scores.size())), text);
    }

    void passRate_ofTheLastTenExams_data()
    {
        QTest::addColumn<QList<int>>("scores");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<int>{} << u"还没有模拟考试成绩。"_s;
        // 89 fails and 90 passes, so a score of 90 reaches the pass mark: 2 of 3 passed, rounded
        // to 67%.
        QTest::newRow("fewer than ten") << QList<int>{89, 90, 100} << u"最近 3 次模拟考试通过 2 次，通过率 67%。"_s;
        // Thirteen scores: the three 95s fall outside the last ten, where 90 and 92 are the only
        // passes, 2 of 10.
        QTest::newRow("older ones left out") << QList<int>{95, 95, 95, 80, 80, 80, 80, 80, 80, 80, 90, 92, 89}
                                             << u"最近 10 次模拟考试通过 2 次，通过率 20%。"_s;
    }
    void passRate_ofTheLastTenExams()
    {
        QFETCH(QList<int>, scores);
        QFETCH(QString, text);
        QCOMPARE(PassRateText(RecentPassRate(history(scores))), text);
    }

    void weakPractice_wrongAndUndoneOfTheThreeWeakestTopics_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("report button") << false;
        QTest::newRow("menu entry") << true;
    }
    // Both rows must give the same sheet, whether practice starts from the report's button or
    // straight from the main menu.
    void weakPractice_wrongAndUndoneOfTheThreeWeakestTopics()
    {
        QFETCH(bool, fromMenu);
        TestBank bank(reportBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        reportMarks();

        TfrmStudyReport *report = nullptr;
        if (fromMenu) {
            p.window->MainMenuClick(u"练习薄弱项"_s);
        } else {
            report = openReport(p);
            QVERIFY(report);
            QCOMPARE(report->lblWeakTopics->text(),
                     u"最薄弱的专项：K.距离题、L.速度题、J.罚款题。点“练习薄弱项”练习其中答错和没做过的题。"_s);
            // Starting practice closes the report window.
            QTest::mouseClick(report->btnWeakPractice, Qt::LeftButton);
            QVERIFY(!report->isVisible());
        }
        // A successful start shows no message box.
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        // Topics K, L and J (question forms such as C.单选题 are no weak spot);
        // most missed first, then by id.
        QCOMPARE(sheet(p), (QStringList{u"km1_chapter2:3"_s, u"km1_chapter1:2"_s, u"km1_chapter2:1"_s,
                                        u"km1_chapter4:1"_s, u"km1_chapter2:2"_s}));
        // The five cells come from K (2/1 wrong, 2/2 undone), L (2/3 wrong) and J (1/2 wrong, 4/1
        // undone; 1/1 is right and left out). They are ordered by WrongTimes 3, 2, 1, then the two
        // never missed by id 1, 2. The title then names the practice and its five questions.
        QCOMPARE(p.text(u"lblCarTitle"_s), u"科目一·小车题库共 10 题［薄弱项练习 · 5 题］"_s);
    }

    // Weak spots are real topics, never question forms; with nothing done
    // there is none yet.
    void weakTopics_areRealTopicsOnceSomethingIsDone()
    {
        // A default Figures with only a bank total and four topics, none of them touched.
        Figures figures;
        figures.bank.total = 10;
        figures.topics = {{u"C"_s, u"C.单选题"_s, 5, 0, 0}, {u"E"_s, u"E.判断题"_s, 5, 0, 0},
                          {u"K"_s, u"K.距离题"_s, 4, 0, 0}, {u"Q"_s, u"Q.动画题"_s, 1, 0, 0}};
        // With no right and no wrong anywhere there is nothing to practise yet.
        QCOMPARE(NothingToPractiseText(figures), u"还没有做题，先做一些练习，再来练习薄弱项。"_s);
        figures.bank.wrong = 1;
        figures.topics[0].wrong = 1;
        figures.topics[2].right = 1;
        // Once anything is done the text is empty, meaning practice can start.
        QCOMPARE(NothingToPractiseText(figures), QString());
        // C holds the only wrong answer yet is no weak spot; K, with one right of four, is.
        QCOMPARE(WeakTopics(figures), QStringList{u"K"_s});
    }

    void weakPractice_nothingToPractise_isTold_data()
    {
        QTest::addColumn<QuestionFiles>("files");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chapterPage"); // empty when the chart is shown
        // Once every row is marked done every question counts right here, so no topic has anything
        // wrong or undone.
        QTest::newRow("every question right")
            << reportBank() << u"当前题库各专项的题目都已答对，没有需要练习的薄弱项。"_s << QString();
        // The only table is a km4 table, and the report's bank label says its bank has no
        // questions.
        QTest::newRow("empty bank") << QuestionFiles{{u"tb_km4_chapter1"_s, question(1, u"EA"_s)}}
                                    << u"当前题库没有试题，没有可以练习的薄弱项。"_s << u"当前题库没有试题。"_s;
    }
    void weakPractice_nothingToPractise_isTold()
    {
        QFETCH(QuestionFiles, files);
        QFETCH(QString, text);
        QFETCH(QString, chapterPage);
        TestBank bank(files);
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        // Marks every row of each table as done.
        for (const QString &table : files.keys())
            exec(u"update %1 set isDid = 1"_s.arg(table));
        // The test count and title are kept to show that the click below starts no practice.
        const int before = p.window->FTestCount;
        const QString title = p.text(u"lblCarTitle"_s);

        TfrmStudyReport *report = openReport(p);
        QVERIFY(report);
        QCOMPARE(report->lblWeakTopics->text(), text);
        // An empty chapterPage means the chapter chart is shown; otherwise the empty label with
        // that text is shown.
        if (chapterPage.isEmpty()) {
            QCOMPARE(report->stkChapter->currentWidget(), report->chvChapter);
        } else {
            QCOMPARE(report->stkChapter->currentWidget(), report->lblChapterEmpty);
            QCOMPARE(report->lblChapterEmpty->text(), chapterPage);
            QCOMPARE(report->lblBank->text(), u"科目一·小车：题库中没有试题"_s);
            QCOMPARE(report->lblReadiness->text(), u"当前题库没有试题，无法估计通过机会。"_s);
        }
        QTest::mouseClick(report->btnWeakPractice, Qt::LeftButton);
        // Exactly one box, with the same text as the label, and the report stays open.
        const auto shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, text);
        QVERIFY(report->isVisible());
        QCOMPARE(p.window->FTestCount, before);
        QCOMPARE(p.text(u"lblCarTitle"_s), title);
    }

    void window_defaultStateThenFiguresOnTheNextShow()
    {
        TestBank bank(reportBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);

        TfrmStudyReport *report = openReport(p);
        QVERIFY(report);
        QVERIFY(report->isVisible());
        QCOMPARE(report->windowTitle(), u"学习报告"_s);
        QCOMPARE(report->btnWeakPractice->text(), u"练习薄弱项"_s);
        QVERIFY(report->btnWeakPractice->isEnabled());
        QCOMPARE(report->tabReport->count(), 3);
        QCOMPARE(report->tabReport->tabText(0), u"各章节"_s);
        QCOMPARE(report->tabReport->tabText(1), u"各专项"_s);
        QCOMPARE(report->tabReport->tabText(2), u"模拟考试成绩"_s);
        QCOMPARE(report->lblFormula->text(), FormulaText());
        QVERIFY(report->findChild<QLabel *>(u"lblChapterRule"_s)->text().startsWith(WeakestRuleText()));
        // Nothing done yet: 10 undone, 0%.
        QCOMPARE(report->lblBank->text(), u"科目一·小车：共 10 题，做过 0 题（0%），答对 0 题，答错 0 题，没做 10 题"_s);
        QCOMPARE(report->stkChapter->currentWidget(), report->lblChapterEmpty);
        QCOMPARE(report->stkSpecial->currentWidget(), report->lblSpecialEmpty);
        QVERIFY(report->lblChapterEmpty->text().startsWith(u"还没有做过当前题库的题。"_s));
        QCOMPARE(report->stkExam->currentWidget(), report->lblExamEmpty);
        QVERIFY(report->lblExamEmpty->text().startsWith(u"还没有当前题库的模拟考试成绩。"_s));
        QCOMPARE(report->lblReadiness->text(),
                 u"数据还不够，暂不估计通过机会：做过的题只占题库的 0%，不到 20%；还没有模拟考试成绩。"_s);

        // Closing and reopening must return the same window, now filled from the data written in
        // between.
        report->close();
        reportMarks();
        insertScore(1, 92, u"2026-03-01 09:00:00"_s);
        insertScore(1, 85, u"2026-03-02 09:00:00"_s);
        insertScore(1, 95, u"2026-03-03 09:00:00"_s);
        // Scores of another car are left out of this bank's figures, as the pass-rate text
        // counting 3 exams below shows.
        insertScore(6, 40, u"2026-03-04 09:00:00"_s); // another bank's
        QCOMPARE(openReport(p), report);

        // 4 right plus 3 wrong makes 7 done, 70% of 10.
        QCOMPARE(report->lblBank->text(), u"科目一·小车：共 10 题，做过 7 题（70%），答对 4 题，答错 3 题，没做 3 题"_s);
        // Chart categories come back strongest first: chapter 3 at 100%, 1 at 50%, then 4 and 2 at
        // 0%, the reverse of the weakest-first ranks.
        QCOMPARE(report->stkChapter->currentWidget(), report->chvChapter);
        // Weakest on top: the axis lists the bottom bar first.
        QCOMPARE(categories(report->chvChapter),
                 (QStringList{u"安全行车、文明驾驶基础知识（共 2 题，答对 100%）"_s,
                              u"道路交通安全法律、法规和规章（共 4 题，答对 50%）"_s,
                              u"机动车驾驶操作相关基础知识（共 1 题，答对 0%）"_s, u"道路交通信号（共 3 题，答对 0%）"_s}));
        QCOMPARE(categories(report->chvSpecial).size(), 9);
        // The last category is the top bar, K, which is first in the weakest-first order.
        QCOMPARE(categories(report->chvSpecial).last(), u"K.距离题（共 2 题，答对 0%）"_s);
        QCOMPARE(report->stkExam->currentWidget(), report->chvExam);
        // 92 and 95 pass and 85 fails: 2 of 3.
        QCOMPARE(report->lblPassRate->text(), u"最近 3 次模拟考试通过 2 次，通过率 67%。　共考了 3 次，及格线 90 分。"_s);
        QVERIFY(report->lblReadiness->text().startsWith(u"下次模拟考试通过的机会："_s));
    }

    // A bank whose views cannot be read: the error is told once, the window
    // says so in place of the figures, and the weak-spot practice starts nothing.
    void window_unreadableBank_saysSoInPlaceOfFigures()
    {
        TestBank bank(reportBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        FakeSoundPlayer sounds;
        FakeSpeechEngine speech;
        ProgramDriver p(bank);
        // Dropping this view makes reading the current bank fail.
        exec(u"drop view vb_km1_1xiaoche_chapter"_s);
        const int before = p.window->FTestCount;

        TfrmStudyReport *report = openReport(p);
        QVERIFY(report);
        // The read error is shown once, on opening.
        QCOMPARE(DialogHelper::TakeShown().size(), 1);
        QCOMPARE(report->stkChapter->currentWidget(), report->lblChapterEmpty);
        QCOMPARE(report->stkExam->currentWidget(), report->lblExamEmpty);
        QCOMPARE(report->lblChapterEmpty->text(), u"读取题库失败，学习报告无法生成。"_s);
        // The chapter page and the readiness line carry the same failure text.
        QCOMPARE(report->lblReadiness->text(), u"读取题库失败，学习报告无法生成。"_s);

        QTest::mouseClick(report->btnWeakPractice, Qt::LeftButton);
        // Clicking practice shows one more box and starts nothing: the report stays open and the
        // test count is unchanged.
        QCOMPARE(DialogHelper::TakeShown().size(), 1);
        QVERIFY(report->isVisible());
        QCOMPARE(p.window->FTestCount, before);
    }
};

QTEST_MAIN(tst_StudyReport)
#include "tst_StudyReport.moc"
