/*
 * Builds a 10,000-question bank and marks its practice state and exam results directly with SQL.
 * It then times the study report window being built, shown and filled, against the report's own
 * statements run on a held keyed connection. The statement texts come from StudyReport for the
 * current bank's tables, plus three per-bank lookups, so the floor follows the report's SQL.
 * BenchDataFolder must be in place before the SQL writes so that they reach the bench bank.
 */
#include "BenchSupport.h"
#include "ReportBench.h"

#include "GlobalHelper.h"
#include "Sqlite/SqliteDatabase.h"
#include "SqliteHelper.h"
#include "StudyReport.h"
#include "ufrmStudyReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>

#include <cstdio>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRounds = 9;
constexpr int kPerTable = 2500; // four shared chapter tables: 10,000 questions in bank 1
constexpr int kScores = 1000;

// Every question is a true/false or single-choice text question and belongs
// to one more topic of F..R (Q is for animations only).
bool buildBank(const QString &root)
{
    // Twelve topic letters. The third letter of each special code is picked from here by id modulo
    // 12.
    const QString more = u"FGHIJKLMNOPR"_s;
    QMap<QString, QString> files;
    for (int table = 1; table <= 4; ++table) {
        QString text;
        for (int id = 1; id <= kPerTable; ++id) {
            const bool choice = id % 2 == 0;
            // Even ids are choice (C) and odd ids true/false (E), followed by A and the extra
            // letter: id 13 gives E, A and more.at(1) = G, making "EAG".
            const QString special = QString(choice ? u'C' : u'E') + u'A' + more.at(id % more.size());
            text += u"id: %1\nspecial: %2\nquestion: 报告测试题%3-%1：驾驶机动车在道路上行驶，遇到这种情况应当怎样做？\n"_s
                        .arg(id)
                        .arg(special)
                        .arg(table);
            text += choice ? u"A: 减速慢行\nB: 停车等待\nC: 加速通过\nD: 鸣喇叭示意\nanswer: B\n"_s
                           : u"answer: 对\n"_s;
            text += u"analysis: 测试解析。\n\n"_s;
        }
        // Four tables, tb_km1_chapter1..4, each holding kPerTable questions.
        files.insert(u"tb_km1_chapter%1"_s.arg(table), text);
    }
    return BuildBenchBank(root, files);
}

} // namespace

void RunReportBench(const QString &workDir)
{
    if (!buildBank(workDir)) {
        std::printf("  report bench: the bank could not be built\n");
        return;
    }
    const BenchDataFolder folder(workDir);
    const QString dbPath = folder.dbPath();

    // About two thirds practised, one in seven of those missed; exam results
    // about nine hours apart.
    bool stored = true;
    // id % 3 <> 0 marks two of every three as practised. id % 7 = 0 marks missed ones, with
    // WrongTimes id % 4 + 1 in 1..4; for id 14 that means practised, missed, WrongTimes 3.
    for (int table = 1; table <= 4; ++table)
        stored = stored
                 && SqliteHelper::ExecSQL(u"update tb_km1_chapter%1 set isDid = (id % 3 <> 0),"
                                          " isWrong = (id % 7 = 0), WrongTimes = (id % 7 = 0) * (id % 4 + 1)"_s.arg(table));
    // The recursive CTE yields i = 0..kScores−1, with the bound passed as the ? parameter. SQLite
    // evaluates i * 37 % 31 left to right, so scores run 70..100: i = 1 gives 6, score 76, right
    // 76, wrong 24. Each result is 32,400 s after the one before.
    stored = stored
             && SqliteHelper::ExecSQL(
                 u"with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < ?)\n"
                 " insert into tb_score(Car, Score, RightCount, WrongCount, RightPercent, CreateTime)\n"
                 " select 1, 70 + i * 37 % 31, 70 + i * 37 % 31, 30 - i * 37 % 31, (70 + i * 37 % 31) || '.00%',\n"
                 "        strftime('%Y-%m-%d %H:%M:%S', '2025-06-01 08:00:00', '+' || (i * 32400) || ' seconds') from n"_s,
                 kDataFile, {kScores});
    if (!stored) {
        std::printf("  report bench: could not store the marks and results\n");
        return;
    }

    std::printf("study report: %d-question bank, %d stored results, medians of %d rounds\n\n", 4 * kPerTable, kScores,
                kRounds);
    {
        QMainWindow owner;
        owner.show();
        NoHost host;
        sqlite3 *held = OpenKeyed(dbPath);
        // The report's own statements for the current bank's tables, built once outside the
        // timing.
        const QStringList statements{StudyReport::TallySql(CurrentBank.TestTable),
                                     StudyReport::ChapterTitlesSql(CurrentBank.ChapterTable),
                                     StudyReport::TopicTitlesSql(CurrentBank.SpecialTable)};
        const QStringList byBank{u" select Title \n from tb_car \n where id = ? "_s,
                                 u" select Score, CreateTime \n from tb_score \n where Car = ? \n order by CreateTime, id "_s,
                                 u" select TypeLetter, Count \n from tb_exam_rule \n where CarID = ? \n order by Seq "_s};
        // Each call constructs the window, shows it, processes events and destroys it, so a timed
        // round covers teardown too.
        auto open = [&] {
            TfrmStudyReport report(&host, &owner);
            report.show();
            QCoreApplication::processEvents();
        };
        open(); // warm-up: opens the connection, loads fonts and chart themes
        QList<double> times, floor;
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            open();
            times << timer.nsecsElapsed() / 1e6;
            timer.restart();
            // The floor runs each statement once, the per-bank ones with bank 1, and reads every
            // value.
            for (const QString &sql : statements)
                RunQuery(held, sql);
            for (const QString &sql : byBank)
                RunQuery(held, sql, {1});
            floor << timer.nsecsElapsed() / 1e6;
        }
        sqlite3_close(held);
        Report("report opened, every figure filled", Median(times), "floor: its SQL, open connection", Median(floor));
        std::printf("  (target: within 300 ms)\n");
    }

}
