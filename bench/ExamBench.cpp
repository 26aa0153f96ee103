/*
 * Measures the mock exam by driving the notice window and the exam window it hands out, timing how
 * long a paper takes to start and to be submitted. Each figure is set beside the same SQL run on a
 * separately held keyed connection. A third pass times single answer steps on a paper being sat
 * and on one already handed in. The bank is built first, and then BenchDataFolder points the
 * program at it for the whole run. The exam window is only reached after the notice's first start
 * click.
 */
#include "BenchSupport.h"
#include "ExamBench.h"

#include "GlobalHelper.h"
#include "PracticeHost.h"
#include "Sqlite/SqliteDatabase.h"
#include "mohe_config.h"
#include "ufrmExam.h"
#include "ufrmNotice.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Each median below comes from this many rounds; the warm-up click is not one of them.
constexpr int kRounds = 15;

// 60 single-choice and 40 true/false questions: the subject-one exam view
// draws all of them, a paper of 100.
bool buildBank(const QString &root)
{
    QString text;
    for (int id = 1; id <= 100; ++id) {
        // Ids 1..60 are single-choice with four options and answer B. Ids 61..100 are true/false,
        // with odd ids answered 对 and even ids 错, so id 61 gets 对 and id 62 gets 错.
        const bool choice = id <= 60;
        text += u"id: %1\nspecial: %2\nquestion: 考试测试题第%1题：驾驶机动车在道路上行驶，遇到这种情况应当怎样做？\n"_s.arg(id).arg(
            choice ? u"CAJ"_s : u"EAJ"_s);
        text += choice ? u"A: 选项甲\nB: 选项乙\nC: 选项丙\nD: 选项丁\nanswer: B\n"_s
                       : (id % 2 ? u"answer: 对\n"_s : u"answer: 错\n"_s);
        text += u"analysis: 测试解析。\n\n"_s;
    }
    // All 100 questions go into the one table tb_km1_chapter1.
    return BuildBenchBank(root, {{u"tb_km1_chapter1"_s, text}});
}

// Runs a statement with text parameters and reads every value; returns the
// first column of the first row.
QByteArray run(sqlite3 *db, const QByteArray &sql, const QList<QByteArray> &params = {})
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    for (int i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt, i + 1, params.at(i).constData(), int(params.at(i).size()), SQLITE_TRANSIENT);
    // Keeps only the first column of the first row, which stays empty when there is no row or the
    // value is NULL. Every value of every row is still fetched.
    QByteArray first;
    bool firstRow = true;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            if (firstRow && i == 0 && value)
                first = value;
        }
        firstRow = false;
    }
    sqlite3_finalize(stmt);
    return first;
}

} // namespace

void RunExamBench(const QString &workDir)
{
    if (!buildBank(workDir)) {
        std::printf("  exam bench: the bank could not be built\n");
        return;
    }
    const BenchDataFolder folder(workDir);
    const QString dbPath = folder.dbPath();
    // These settings are changed only for the timed windows; BenchDataFolder restores the saved
    // record when it goes.
    Settings.AutoNext = true;
    Settings.IsOpenRead = false;

    std::printf("\nexam bench: 100-question subject-one paper, medians of %d rounds\n\n", kRounds);
    {
        QMainWindow owner;
        owner.show();
        NoHost host;
        TfrmNotice notice(&host, &owner);
        notice.show();
        notice.btnStartClick(); // warm-up: opens the connection, creates the exam window
        TfrmExam *exam = notice.examWindow();

        QList<double> start, submit;
        // Each round starts a fresh paper and answers FTestCount cells so that the submission
        // scores a full paper. Only the start click and SubmitPaper sit inside the timer.
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            notice.btnStartClick();
            start << timer.nsecsElapsed() / 1e6;

            for (int n = 1; n <= exam->FTestCount; ++n)
                exam->AnswerTest(exam->FAnswer);
            timer.restart();
            exam->SubmitPaper();
            submit << timer.nsecsElapsed() / 1e6;
        }

        // The same statements on a connection held open.
        sqlite3 *held = OpenKeyed(dbPath);
        QList<double> startFloor, submitFloor;
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            // These three reads make up the start floor: the bank-1 catalogue row, the paper view,
            // and the chapter row whose id is the first column of the paper view's first row.
            run(held, " select * \r\n from  vb_StatCar \r\n where id = ?\r\n", {"1"});
            const QByteArray firstId = run(held, " select *  \r\n from vb_km1_1xiaoche_exam\r\n");
            run(held, " select * \r\n from tb_km1_chapter1\r\n where id = ?\r\n", {firstId});
            startFloor << timer.nsecsElapsed() / 1e6;

            timer.restart();
            // The submission floor is this single insert, with fixed figures for a full paper and
            // the current time.
            run(held,
                " insert into tb_score(Car, Score, RightCount, WrongCount, RightPercent, CreateTime ) \r\n"
                " values(?,?,?,?,?,?)\r\n",
                {"1", "100", "100", "0", "100.00%",
                 QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s).toUtf8()});
            submitFloor << timer.nsecsElapsed() / 1e6;
        }
        // The held connection is closed before the report lines print, so it is open only for the
        // floor rounds.
        sqlite3_close(held);

        Report("exam start, first question shown", Median(start), "floor: same SQL, open connection",
               Median(startFloor));
        Report("submission, result sheet shown", Median(submit), "floor: the insert, open connection",
               Median(submitFloor));

        // One answer step (judge, progress update, sheet, next question) while
        // the paper is sat, which writes the exam journal, and the same step on
        // a handed-in paper, which takes answers without journalling them.
        QList<double> journalled, plain;
        // Each round times every answer step of a freshly started paper. It then starts another
        // paper and submits it at once, so the second loop answers on a handed-in paper.
        for (int round = 0; round < kRounds; ++round) {
            notice.btnStartClick();
            for (int n = 1; n <= exam->FTestCount; ++n) {
                QElapsedTimer timer;
                timer.start();
                exam->AnswerTest(exam->FAnswer);
                journalled << timer.nsecsElapsed() / 1e6;
            }
            notice.btnStartClick();
            exam->SubmitPaper();
            // These calls come after the submission and before the second loop's timers start, so
            // they are not counted.
            exam->MoveFocus(1);
            exam->GetCellText(0, 0);
            exam->ShowTest();
            for (int n = 1; n <= exam->FTestCount; ++n) {
                QElapsedTimer timer;
                timer.start();
                exam->AnswerTest(exam->FAnswer);
                plain << timer.nsecsElapsed() / 1e6;
            }
        }
        Report("exam answer step, journal written", Median(journalled), "the same step without the journal",
               Median(plain));
        // This is the difference of the two medians, not the median of per-step differences.
        std::printf("  the journal adds %.2f ms to an answer step (median)\n", Median(journalled) - Median(plain));
        // The exam window is closed while owner and notice are still alive, before the scope ends.
        exam->close();
    }

}
