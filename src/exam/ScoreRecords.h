#pragma once

#include "SqliteHelper.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The stored mock-exam results as the score-records window lists them: the
// listing statement from the filters, the pass statistics, deletion, and the
// CSV and HTML exports. No window code.
namespace ScoreRecords {

// The pass mark of every bank.
constexpr int kPassMark = 90;

// The bank choice that lists every bank.
QString AllSubjects();

struct Filter
{
    // A bank title, or empty / AllSubjects() for every bank.
    QString subject;
    // When on, only results from the first day 00:00:00 to the last day 23:59:59.
    bool byDate = false;
    QDate beginDate;
    QDate endDate;

    bool allSubjects() const;
    // The filter in words, for the HTML export's heading.
    QString describe() const;
};

// One listed result, every value as the bank stores it.
struct Row
{
    QString id;
    QString title;
    QString score;
    QString rightCount;
    QString wrongCount;
    QString rightPercent;
    QString createTime;

    bool passed() const;
};

struct Statistics
{
    int total = 0;
    int pass = 0;
    int fail = 0;
    // passes / total × 100 with two decimals and "%"; "0.00%" without rows.
    QString passPercent() const;
};

// The listing statement for the filter; the values it needs go to params, in
// the order of their ? marks.
QString ListingSql(const Filter &filter, QVariantList &params);
// The listed results, newest first. A failing query throws SqliteError.
QList<Row> Load(const Filter &filter);
Statistics Compute(const QList<Row> &rows);

// The bank titles in catalogue order, for the bank choice.
QStringList Subjects();
// Deletes one stored result.
SqliteHelper::WriteResult DeleteScore(const QString &id);

// Column headers of the exports (the window's visible columns).
QStringList ExportHeaders();

// The CSV text: UTF-8 with a byte-order mark, CRLF line ends, fields quoted
// where they hold a comma, a quote or a line break.
QByteArray CsvText(const QList<Row> &rows);
// One standalone HTML page: title, filter, statistics, the table, and the
// scores from oldest to newest as an inline SVG chart with the pass line.
QByteArray HtmlText(const QList<Row> &rows, const Filter &filter, const QDateTime &madeAt);

// Writes the export to path. The file is replaced only when every byte was
// written; on failure the old file (or none) stays and the reason is returned
// in Chinese. Empty on success.
QString WriteCsv(const QString &path, const QList<Row> &rows);
QString WriteHtml(const QString &path, const QList<Row> &rows, const Filter &filter);
QString WriteFile(const QString &path, const QByteArray &bytes);

// Proposed file name of an export made on `day`: 全真模拟成绩-yyyyMMdd.<suffix>
// in the home folder.
QString DefaultExportPath(const QString &suffix, const QDate &day);

} // namespace ScoreRecords
