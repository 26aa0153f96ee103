/*
 * Adds 10,000 results to tb_score in an existing data folder. It times the score manager's
 * filtering and listing against ScoreRecords::Load alone, and the CSV and HTML exports against
 * writing the same bytes once. Every figure is the median of kRounds runs of a step passed to
 * medianMs. At the end the added rows are deleted by id and the data folder variable is put back.
 */
#include "BenchSupport.h"
#include "ScoreBench.h"

#include "GlobalHelper.h"
#include "ScoreRecords.h"
#include "SqliteHelper.h"
#include "ufrmScoreManage.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kScores = 10000;
constexpr int kRounds = 7;

// Runs step kRounds times and returns the Median of those times, so nothing outside step is
// measured.
double medianMs(const std::function<void()> &step)
{
    QList<double> times;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        step();
        times << timer.nsecsElapsed() / 1e6;
    }
    return Median(times);
}

bool writeOnce(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate makes each round overwrite the file rather than add to it.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

void RunScoreBench(const QString &dataDir)
{
    const QByteArray previousDataDir = qgetenv("MOHE_DATA_DIR");
    qputenv("MOHE_DATA_DIR", QFile::encodeName(dataDir));

    // Results spread over the seven banks and about a year and a half, one a
    // little over an hour after the other.
    const int firstNew = SqliteHelper::GetTable(u"select coalesce(max(id), 0) + 1 as n from tb_score"_s).FieldAsInteger(u"n"_s);
    // i runs 0..9,999. The bank i % 7 + 1 cycles 1..7, the score 60 + (i*37) % 41 stays within
    // 60..100, and results are 4,111 s apart. For i = 1 that gives bank 2, score 97, wrong 3.
    const bool stored = SqliteHelper::ExecSQL(
        u"with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < ?)\n"
        " insert into tb_score(Car, Score, RightCount, WrongCount, RightPercent, CreateTime)\n"
        " select i % 7 + 1, 60 + i * 37 % 41, 60 + i * 37 % 41, 40 - i * 37 % 41, (60 + i * 37 % 41) || '.00%',\n"
        "        strftime('%Y-%m-%d %H:%M:%S', '2025-06-01 08:00:00', '+' || (i * 4111) || ' seconds') from n"_s,
        kDataFile, {kScores}).ok();
    if (!stored) {
        std::fprintf(stderr, "score bench: could not store the results\n");
        return;
    }
    std::printf("\nscore records: %d stored results, medians of %d rounds\n\n", kScores, kRounds);

    ScoreRecords::Filter all;
    const double queryAll = medianMs([&] { ScoreRecords::Load(all); });
    // The full listing is loaded once more and kept as the rows that both exports write.
    QList<ScoreRecords::Row> rows = ScoreRecords::Load(all);

    {
        TfrmScoreManage window(nullptr);
        window.show();
        QCoreApplication::processEvents();
        // Each round refills the table and drains events, so the time includes filling it on
        // screen.
        const double fillAll = medianMs([&] {
            window.RefreshScores();
            QCoreApplication::processEvents();
        });
        Report("filter and fill, all 10,000 rows", fillAll, "listing query alone", queryAll);

        ScoreRecords::Filter oneBank;
        oneBank.subject = u"科目一·小车"_s;
        const double queryOne = medianMs([&] { ScoreRecords::Load(oneBank); });
        auto *banks = window.findChild<QComboBox *>(u"cbbKm"_s);
        // Switching to index 0 and then to 1 in every round makes each round a real change, and
        // both switches are inside the timer.
        const double fillOne = medianMs([&] {
            banks->setCurrentIndex(0);
            QCoreApplication::processEvents();
            banks->setCurrentIndex(1);
            QCoreApplication::processEvents();
        });
        Report("filter and fill, all then one bank", fillOne, "listing query, one bank", queryOne);
    }

    QTemporaryDir dir;
    const QString csvPath = dir.filePath(u"scores.csv"_s);
    const QString htmlPath = dir.filePath(u"scores.html"_s);
    const QString rawPath = dir.filePath(u"raw.bin"_s);
    // The export bytes are produced once, outside the timing, for the raw-write baselines.
    const QByteArray csvBytes = ScoreRecords::CsvText(rows);
    const QByteArray htmlBytes = ScoreRecords::HtmlText(rows, all, QDateTime::currentDateTime());
    const double csv = medianMs([&] { ScoreRecords::WriteCsv(csvPath, rows); });
    const double csvRaw = medianMs([&] { writeOnce(rawPath, csvBytes); });
    Report("CSV export, 10,000 rows", csv, "writing the same bytes once", csvRaw);
    const double html = medianMs([&] { ScoreRecords::WriteHtml(htmlPath, rows, all); });
    const double htmlRaw = medianMs([&] { writeOnce(rawPath, htmlBytes); });
    Report("HTML export, 10,000 rows", html, "writing the same bytes once", htmlRaw);
    std::printf("  (CSV %.0f KB, HTML %.0f KB)\n", csvBytes.size() / 1024.0, htmlBytes.size() / 1024.0);

    // Deletes every row from firstNew on, removing the rows this run stored.
    SqliteHelper::ExecSQL(u"delete from tb_score where id >= ?"_s, kDataFile, {firstNew});
    // Uses isNull rather than isEmpty because qgetenv returns a null array only when the variable
    // was unset. A variable that was set but empty is therefore put back as it was.
    if (previousDataDir.isNull())
        qunsetenv("MOHE_DATA_DIR");
    else
        qputenv("MOHE_DATA_DIR", previousDataDir);
}
