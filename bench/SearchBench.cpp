/*
 * Times the question search window against the bare SQL behind it, on a 10,000-question bank built
 * from four chapter tables. The window is shown under a main window, with the first car-type
 * button and all four option boxes checked. For each of two keywords, one warm-up click sets the
 * row count. Each round then times a search click and then the same statement from
 * TestSearch::SearchStatement on one connection held for the whole run. Medians of both are
 * reported side by side.
 */
#include "BenchSupport.h"
#include "SearchBench.h"

#include "GlobalHelper.h"
#include "PracticeHost.h"
#include "Sqlite/SqliteDatabase.h"
#include "TestSearch.h"
#include "mohe_config.h"
#include "ufrmTestSearch.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRounds = 9;
constexpr int kPerTable = 2500; // four shared chapter tables: 10,000 questions in bank 1

// Every question says 驾驶; one in a hundred also says 隧道.
bool buildBank(const QString &root)
{
    QMap<QString, QString> files;
    for (int table = 1; table <= 4; ++table) {
        QString text;
        for (int id = 1; id <= kPerTable; ++id) {
            // Even ids are four-option questions with answer B. Odd ids are true/false: id 5 (5 %
            // 4 == 1) answers 对, id 3 answers 错.
            const bool choice = id % 2 == 0;
            text += u"id: %1\nspecial: %2\nquestion: 搜索测试题%3-%1：驾驶机动车%4时，遇到这种情况应当怎样做？\n"_s
                        .arg(id)
                        .arg(choice ? u"CAJ"_s : u"EAJ"_s)
                        .arg(table)
                        .arg(id % 100 == 0 ? u"通过隧道"_s : u"在道路上行驶"_s);
            text += choice ? u"A: 减速慢行\nB: 停车等待\nC: 加速通过\nD: 鸣喇叭示意\nanswer: B\n"_s
                           : (id % 4 == 1 ? u"answer: 对\n"_s : u"answer: 错\n"_s);
            text += u"analysis: 测试解析。\n\n"_s;
        }
        files.insert(u"tb_km1_chapter%1"_s.arg(table), text);
    }
    return BuildBenchBank(root, files);
}

} // namespace

void RunSearchBench(const QString &workDir)
{
    if (!buildBank(workDir)) {
        std::printf("  search bench: the bank could not be built\n");
        return;
    }
    const BenchDataFolder folder(workDir);
    const QString dbPath = folder.dbPath();

    std::printf("\nsearch bench: %d-question bank, all option columns, medians of %d rounds\n\n", 4 * kPerTable,
                kRounds);
    {
        QMainWindow owner;
        owner.show();
        TfrmTestSearch search(&owner);
        search.show();
        search.findChild<QRadioButton *>(u"rbCar0"_s)->setChecked(true);
        for (const QChar letter : u"ABCD"_s)
            search.findChild<QCheckBox *>(u"chkOption"_s + letter)->setChecked(true);
        auto *keyword = search.findChild<QLineEdit *>(u"edtKeyword"_s);

        // Opened once, before any round, so the floor timings leave out opening and keying a
        // connection.
        sqlite3 *held = OpenKeyed(dbPath);
        struct Case
        {
            const char *what;
            QString keyword;
        };
        const Case cases[] = {{"search, every question found", u"驾驶"_s}, {"search, one in a hundred found", u"隧道"_s}};
        for (const Case &c : cases) {
            keyword->setText(c.keyword);
            search.btnSearchClick(); // warm-up: opens the connection, creates the viewer
            const int found = search.RowCount();
            // The four true flags match the four option boxes checked above, so the floor runs the
            // SQL the window runs.
            const TestSearch::Statement statement = TestSearch::SearchStatement(
                CurrentBank.TestTable, CurrentBank.ChapterTable, c.keyword, {true, true, true, true});
            QList<double> times, floor;
            int floorRows = 0;
            // Within a round the window and the floor run back to back, so both see the same cache
            // state.
            for (int round = 0; round < kRounds; ++round) {
                QElapsedTimer timer;
                timer.start();
                search.btnSearchClick();
                times << timer.nsecsElapsed() / 1e6;
                timer.restart();
                floorRows = RunQuery(held, statement.text, statement.params);
                floor << timer.nsecsElapsed() / 1e6;
            }
            // floorRows comes from the last round only, checked against the count the warm-up
            // click left in the window.
            if (floorRows != found)
                std::printf("  (the window listed %d rows, the SQL gave %d)\n", found, floorRows);
            std::printf("  %d rows:\n", found);
            Report(c.what, Median(times), "floor: same SQL, open connection", Median(floor));
        }
        sqlite3_close(held);
    }

}
