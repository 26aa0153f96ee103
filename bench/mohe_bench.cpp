// mohe-bench [part …]: times the practice window's hot paths on a bank of 1,500 questions
// built into a temporary folder, and prints medians and ratios. The parts, by the
// names that select them: practice (the first five below), exam, search, score,
// report, manage.
//
//   answer step   one right answer by key until the next question is on screen,
//                 against the same SQL on an open keyed connection (the floor) and
//                 against the same SQL with a connection opened and keyed per statement
//   sheet fill    the answer sheet filled with all 1,500 questions
//   start-up      main window created and shown with its first question, against an
//                 empty QMainWindow shown in the same run
//   wrong answer  one wrong answer (two updates in one transaction) against one right
//                 answer (one update), both by key
//   big settings  a hand-damaged 50 MB Config.ini: reading every setting, and one
//                 settings write, against reading / writing the same bytes once
//   mock exam     a 100-question paper started and handed in, each against its own
//                 SQL on a held connection
//   search        a keyword search over 10,000 questions with every option column,
//                 against the same SQL on a held connection
//   score list    10,000 stored exam results: filter and fill the list, and both
//                 exports, against their own query and a plain write of the same bytes
//   study report  the report opened on 10,000 questions and 1,000 stored results,
//                 against its own SQL on a held connection
//   memory        the program's peak resident size on the full bank after every
//                 window was opened once (in a process of its own)
//   import        1,000 workbook rows into the staging table, against 1,000 durable
//                 single-row inserts; cutting a 1 MB and a 10 MB question-list page

#include "BenchSupport.h"
#include "DialogHelper.h"
#include "DriverHelper.h"
#include "GlobalHelper.h"
#include "ExamBench.h"
#include "IniHelper.h"
#include "ManageBench.h"
#include "MemoryBench.h"
#include "ReportBench.h"
#include "ScoreBench.h"
#include "SearchBench.h"
#include "SqliteHelper.h"
#include "mohe_config.h"
#include "ufrmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kQuestions = 1500;
constexpr int kRounds = 7;
constexpr int kStepsPerRound = 100;

bool buildBank(const QString &root)
{
    QString text;
    for (int id = 1; id <= kQuestions; ++id) {
        text += u"id: %1\nspecial: CAJ\nquestion: 测试题第%1题：驾驶机动车在道路上行驶，遇到这种情况应当怎样做？\n"
                "A: 选项甲\nB: 选项乙\nC: 选项丙\nD: 选项丁\nanswer: B\nanalysis: 测试解析，两到四句话。\n\n"_s.arg(id);
    }
    return BuildBenchBank(root, {{u"tb_km1_chapter1"_s, text}});
}

// The statements one answer step runs: the progress update, then the next question.
const char *kUpdate = " update tb_km1_chapter1\n set   isDid = 1 \n where id    = ?";
const char *kShow = " select * \n from tb_km1_chapter1 a,vb_km1_1xiaoche_chapter b \n where a.ChapterID = b.ID \n and a.id = ?";

void runStatement(sqlite3 *db, const char *sql, int id)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, id);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            sqlite3_column_text(stmt, i);
    }
    sqlite3_finalize(stmt);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DialogHelper::SetTestMode(true);
    // mohe-bench [part …] runs only the parts named; no name runs them all.
    const QStringList parts = app.arguments().mid(1);
    const auto wanted = [&parts](const QString &part) { return parts.isEmpty() || parts.contains(part); };
    // The peak memory counts only in a process of its own.
    if (parts == QStringList{u"memory"_s})
        return RunMemoryBench(QStringLiteral(MOHE_FULL_BANK)) ? 0 : 1;

    QTemporaryDir dir;
    if (!buildBank(dir.path()))
        return 1;
    qputenv("MOHE_DATA_DIR", QFile::encodeName(dir.filePath(u"Data"_s)));
    const QString dbPath = dir.filePath(u"Data/Data.dll"_s);
    std::printf("mohe-bench: %d questions, medians of %d rounds\n\n", kQuestions, kRounds);

    if (wanted(u"practice"_s)) {
        // Start-up, against an empty main window.
        QList<double> startup, empty;
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            {
                QMainWindow window;
                window.show();
                QCoreApplication::processEvents();
                empty << timer.nsecsElapsed() / 1e6;
            }
            SqliteDatabase::CloseAll();
            QFile::remove(dir.filePath(u"Data/Config.ini"_s));
            timer.restart();
            {
                TfrmMain window;
                QSignalSpy finished(&window, &TfrmMain::startupFinished);
                window.show();
                finished.wait(30000);
                QCoreApplication::processEvents();
                startup << timer.nsecsElapsed() / 1e6;
            }
        }

        TfrmMain window;
        QSignalSpy finished(&window, &TfrmMain::startupFinished);
        window.show();
        finished.wait(30000);
        window.FOfferResume = false;

        // Filling the sheet with the whole bank.
        QList<double> fill;
        const QString listSql = u" select id, TableName \n from vb_km1_1xiaoche\n order by ChapterID asc, id  asc "_s;
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            window.setStringGridContent(listSql);
            QCoreApplication::processEvents();
            fill << timer.nsecsElapsed() / 1e6;
        }
        window.AppendModeText(u"［顺序练习］"_s);

        // Answer steps, with the floor and the open-per-statement form in the same rounds.
        QList<double> step, floor, durable, ownWrites, perOpen;
        sqlite3 *held = OpenKeyed(dbPath);
        runStatement(held, "select count(*) from sqlite_master", 0);
        auto *question = window.findChild<QLabel *>(u"lblQuestion"_s);
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kStepsPerRound; ++i) {
                QTest::keyClick(&window, Qt::Key_B);
                question->repaint();
            }
            step << timer.nsecsElapsed() / 1e6 / kStepsPerRound;

            timer.restart();
            for (int i = 0; i < kStepsPerRound; ++i) {
                runStatement(held, kUpdate, i + 1);
                runStatement(held, kShow, i + 2);
            }
            floor << timer.nsecsElapsed() / 1e6 / kStepsPerRound;

            // The writes an answer must make durable: the progress update, and a
            // copy of the settings file saved whole with the new position (a copy,
            // so that the program's own file stays as it keeps it).
            const QByteArray config = [&] {
                QFile file(dir.filePath(u"Data/Config.ini"_s));
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("[Main]\n");
            }();
            timer.restart();
            for (int i = 0; i < kStepsPerRound; ++i) {
                runStatement(held, kUpdate, i + 1);
                QSaveFile file(dir.filePath(u"Data/floor.ini"_s));
                file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
                file.write(config + "LastTestID1=" + QByteArray::number(i + 2) + '\n');
                file.commit();
            }
            durable << timer.nsecsElapsed() / 1e6 / kStepsPerRound;
            // The same two writes made through the program's own helpers, to tell
            // what of a step is writing and what is showing the next question.
            timer.restart();
            for (int i = 0; i < kStepsPerRound; ++i) {
                DriverHelper::SetIsDid(i + 1, u"tb_km1_chapter1"_s);
                IniHelper::WriteIniInteger(u"Main"_s, u"LastTestID1"_s, i + 2, kConfigFile);
            }
            ownWrites << timer.nsecsElapsed() / 1e6 / kStepsPerRound;

            // Each open derives the key: slow. MOHE_BENCH_STEP_ONLY=1 leaves this out for profiling.
            const int kOpenSteps = qEnvironmentVariableIsSet("MOHE_BENCH_STEP_ONLY") ? 0 : 5;
            timer.restart();
            for (int i = 0; i < kOpenSteps; ++i) {
                for (const char *sql : {kUpdate, kShow}) {
                    sqlite3 *db = OpenKeyed(dbPath);
                    runStatement(db, sql, i + 1);
                    sqlite3_close(db);
                }
            }
            perOpen << (kOpenSteps ? timer.nsecsElapsed() / 1e6 / kOpenSteps : 0.0);
        }
        sqlite3_close(held);

        // Wrong answers against right ones, on the same questions.
        QList<double> wrong, right;
        for (int round = 0; round < kRounds; ++round) {
            window.setStringGridContent(listSql);
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kStepsPerRound; ++i) {
                QTest::keyClick(&window, Qt::Key_A); // wrong: stays on the question
                QTest::keyClick(&window, Qt::Key_Right);
            }
            wrong << timer.nsecsElapsed() / 1e6 / kStepsPerRound;
            window.setStringGridContent(listSql);
            timer.restart();
            for (int i = 0; i < kStepsPerRound; ++i)
                QTest::keyClick(&window, Qt::Key_B); // right: moves on by itself
            right << timer.nsecsElapsed() / 1e6 / kStepsPerRound;
        }

        // A hand-damaged settings file of 50 MB.
        const QString configPath = dir.filePath(u"Data/Config.ini"_s);
        {
            QByteArray junk = "[Main]\nQuestionSize=20\n";
            for (int i = 0; junk.size() < 50 * 1024 * 1024; ++i)
                junk += "junk" + QByteArray::number(i) + "=\x01\x02 damaged line of a settings file, kept as it is\n";
            QFile file(configPath);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(junk);
        }
        QList<double> readAll, readBytes, writeKey, writeBytes;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            QFile file(configPath);
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            file.close();
            readBytes << timer.nsecsElapsed() / 1e6;

            // Touch the file so the kept parse is not used: a start reads it afresh.
            QFile::remove(configPath);
            QSaveFile copy(configPath);
            copy.open(QIODevice::WriteOnly);
            copy.write(bytes + "\n");
            timer.restart();
            copy.commit();
            writeBytes << timer.nsecsElapsed() / 1e6;

            timer.restart();
            const TSettings settings = ReadSettingsFile();
            readAll << timer.nsecsElapsed() / 1e6;

            timer.restart();
            IniHelper::WriteIniInteger(u"Main"_s, u"LastTestID1"_s, 100 + round, kConfigFile);
            writeKey << timer.nsecsElapsed() / 1e6;
            if (settings.QuestionSize != 20)
                std::printf("settings misread\n");
        }

        std::printf("answer step (right answer by key, next question shown)\n");
        Report("step", Median(step), "floor: same SQL, open connection", Median(floor));
        Report("step", Median(step), "floor: its durable writes (target 1.2)", Median(durable));
        Report("the step's writes, by the program's helpers", Median(ownWrites), "floor: its durable writes",
               Median(durable));
        Report("step", Median(step), "same SQL, open+key per statement", Median(perOpen));
        std::printf("  open-per-statement / step: %.1fx faster (target >= 20x); step / floor: %.2f (target <= 3)\n\n",
                    Median(perOpen) / Median(step), Median(step) / Median(floor));
        std::printf("answer sheet filled with %d questions\n", kQuestions);
        std::printf("  %-44s %9.3f ms\n\n", "fill", Median(fill));
        std::printf("start-up in process\n");
        Report("main window with its first question", Median(startup), "empty QMainWindow shown", Median(empty));
        std::printf("\nwrong answer (marks stored in one transaction)\n");
        Report("wrong answer, then next question", Median(wrong), "right answer, next question", Median(right));
        std::printf("\nhand-damaged Config.ini of 50 MB (medians of 3)\n");
        Report("every setting read at start", Median(readAll), "the file's bytes read once", Median(readBytes));
        Report("one setting written", Median(writeKey), "the same bytes saved once", Median(writeBytes));
    }

    if (wanted(u"score"_s)) {
        std::printf("\n");
        RunScoreBench(dir.filePath(u"Data"_s));
    }
    if (wanted(u"exam"_s)) {
        std::printf("\n");
        QTemporaryDir examDir;
        RunExamBench(examDir.path());
    }
    if (wanted(u"search"_s)) {
        std::printf("\n");
        QTemporaryDir searchDir;
        RunSearchBench(searchDir.path());
    }
    if (wanted(u"report"_s)) {
        std::printf("\n");
        QTemporaryDir reportDir;
        RunReportBench(reportDir.path());
    }
    if (wanted(u"memory"_s)) {
        std::printf("\n");
        std::fflush(stdout);
        QProcess own;
        own.setProcessChannelMode(QProcess::ForwardedChannels);
        own.start(QCoreApplication::applicationFilePath(), {u"memory"_s});
        own.waitForFinished(300000);
    }
    if (wanted(u"manage"_s)) {
        std::printf("\n");
        QTemporaryDir manageDir;
        RunManageBench(manageDir.path());
    }
    return 0;
}
