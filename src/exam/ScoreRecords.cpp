/*
 * Reads stored exam results and turns them into statistics and export files. Load builds its
 * statement with ListingSql, binding dates and bank title as parameters, and maps each result into
 * a Row of strings as the database gives them. Compute, CsvText and HtmlText then work only on
 * those rows, with Row::passed as their shared pass test. Rows arrive newest first, and the chart
 * reverses them to draw oldest to newest. WriteFile checks the path before handing the bytes to
 * FileHelper::SaveWhole, and wraps any failure in a message naming the file.
 */
#include "ScoreRecords.h"

#include "FileHelper.h"
#include "SqliteHelper.h"
#include "StringHelper.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ScoreRecords {

namespace {

// Every line of a statement ends with CR LF.
QString statement(const QStringList &lines)
{
    QString sql;
    for (const QString &line : lines)
        sql += line + u"\r\n"_s;
    return sql;
}

QString percent(int part, int whole)
{
    // Example: 3 of 4 gives "75.00%". A zero whole gives "0.00%" instead of dividing.
    return QString::number(whole > 0 ? part * 100.0 / whole : 0.0, 'f', 2) + u'%';
}

QString dayText(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

QStringList fields(const Row &row)
{
    // The order matches ExportHeaders column for column. The id is not exported.
    return {row.title, row.score, row.rightCount, row.wrongCount, row.rightPercent, row.createTime};
}

QString csvField(const QString &value)
{
    // A spreadsheet program would run a cell starting like a formula; the
    // apostrophe makes it show the text instead.
    static const QString formulaStart = u"=+-@\t\r"_s;
    // Example: "-5" becomes "'-5". A leading tab or CR gets the same apostrophe.
    const QString text = !value.isEmpty() && formulaStart.contains(value.front()) ? u'\'' + value : value;
    static const QString special = u",\"\r\n"_s;
    // A field is quoted only if it holds a comma, quote, CR or LF. Inner quotes are doubled, so
    // a"b becomes "a""b".
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return special.contains(c); }))
        return text;
    QString quoted = text;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

// Replaces the five characters that matter in HTML text and attribute values, so stored strings
// can go into table cells and SVG title elements alike.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += u"&amp;"_s; break;
        case '<': out += u"&lt;"_s; break;
        case '>': out += u"&gt;"_s; break;
        case '"': out += u"&quot;"_s; break;
        case '\'': out += u"&#39;"_s; break;
        default: out += c;
        }
    }
    return out;
}

QString number(double value)
{
    // One decimal keeps the SVG coordinates short and exact enough for pixels.
    return QString::number(value, 'f', 1);
}

// Scores from oldest to newest as a line over a 0..100 scale, with the pass
// line. Points are marked one by one only while they stay readable.
QString chartSvg(const QList<Row> &rows)
{
    constexpr int width = 960, height = 320;
    constexpr int left = 48, right = 92, top = 20, bottom = 44;
    // The plot area inside the margins is 820 by 256 pixels.
    constexpr double plotW = width - left - right, plotH = height - top - bottom;
    constexpr int kMarkedPoints = 300;

    QList<int> scores;
    scores.reserve(rows.size());
    // Rows come newest first, so walking them backwards puts the oldest score at index 0, on the
    // left edge.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        scores << it->score.toInt();
    // The scale tops out at 100 unless a stored score is higher. In that case it tops out at that
    // score, so no point goes off the top.
    const int top100 = std::max(100, scores.isEmpty() ? 0 : *std::max_element(scores.cbegin(), scores.cend()));
    // Example with top100 = 100: a score of 90 gives y = 20 + 256 − 230.4 = 45.6. Scores below 0
    // are clamped onto the bottom edge.
    const auto yOf = [&](int score) { return top + plotH - std::clamp(score, 0, top100) * plotH / top100; };
    const auto xOf = [&](qsizetype i) {
        // A single score sits in the middle. Otherwise the first point is at x 48 and the last at
        // 868.
        return scores.size() == 1 ? left + plotW / 2 : left + i * plotW / (scores.size() - 1);
    };

    QString svg = u"<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\" role=\"img\" aria-label=\"成绩走势\">\n"_s
                      .arg(width)
                      .arg(height);
    svg += u"<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"#fbfdfb\" stroke=\"#c8d6c8\"/>\n"_s.arg(left).arg(top).arg(plotW).arg(plotH);
    // Grid lines every 20 points from 0 up to top100. With a top of 110, the highest line is at
    // 100.
    for (int mark = 0; mark <= top100; mark += 20) {
        const QString y = number(yOf(mark));
        svg += u"<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#e3e9e3\"/>"
               "<text x=\"%4\" y=\"%2\" dy=\"4\" text-anchor=\"end\" font-size=\"12\" fill=\"#555\">%5</text>\n"_s
                   .arg(left)
                   .arg(y)
                   .arg(left + plotW)
                   .arg(left - 6)
                   .arg(mark);
    }
    const QString passY = number(yOf(kPassMark));
    svg += u"<line class=\"pass-line\" x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#d9534f\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>"
           "<text x=\"%4\" y=\"%2\" dy=\"4\" font-size=\"12\" fill=\"#d9534f\">合格线 %5 分</text>\n"_s
               .arg(left)
               .arg(passY)
               .arg(left + plotW)
               .arg(left + plotW + 6)
               .arg(kPassMark);

    if (scores.isEmpty()) {
        svg += u"<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" font-size=\"16\" fill=\"#888\">没有成绩记录</text>\n"_s
                   .arg(left + plotW / 2)
                   .arg(top + plotH / 2);
    } else {
        QString points;
        points.reserve(scores.size() * 14);
        for (qsizetype i = 0; i < scores.size(); ++i)
            points += number(xOf(i)) + u',' + number(yOf(scores.at(i))) + u' ';
        svg += u"<polyline class=\"scores\" fill=\"none\" stroke=\"#2e7d32\" stroke-width=\"1.5\" points=\"%1\"/>\n"_s.arg(points.trimmed());
        if (scores.size() <= kMarkedPoints) {
            for (qsizetype i = 0; i < scores.size(); ++i) {
                // i counts from the oldest, so the matching row is counted back from the end of
                // rows.
                const Row &row = rows.at(rows.size() - 1 - i);
                svg += u"<circle cx=\"%1\" cy=\"%2\" r=\"4\" fill=\"%3\"><title>%4  %5 分</title></circle>\n"_s
                           .arg(number(xOf(i)), number(yOf(scores.at(i))),
                                scores.at(i) >= kPassMark ? u"#2e7d32"_s : u"#d9534f"_s, escaped(row.createTime),
                                escaped(row.score));
            }
        }
        // The first and the last exam's day under the axis.
        const QString first = escaped(rows.constLast().createTime.left(10));
        // scores is not empty in this branch, so both constLast (oldest) and constFirst (newest)
        // exist.
        const QString last = escaped(rows.constFirst().createTime.left(10));
        const int axisY = height - bottom + 18;
        // With one exam, its day is centred under its point and no second date is drawn.
        const bool single = scores.size() == 1;
        svg += u"<text x=\"%1\" y=\"%2\" text-anchor=\"%3\" font-size=\"12\" fill=\"#555\">%4</text>\n"_s
                   .arg(number(single ? xOf(0) : left))
                   .arg(axisY)
                   .arg(single ? u"middle"_s : u"start"_s, first);
        if (scores.size() > 1)
            svg += u"<text x=\"%1\" y=\"%2\" text-anchor=\"end\" font-size=\"12\" fill=\"#555\">%3</text>\n"_s
                       .arg(left + plotW)
                       .arg(axisY)
                       .arg(last);
        svg += u"<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" font-size=\"12\" fill=\"#555\">考试顺序（从早到晚）</text>\n"_s
                   .arg(left + plotW / 2)
                   .arg(axisY + 16);
    }
    svg += u"</svg>\n"_s;
    return svg;
}

QString writeFailure(const QString &path, const QString &why)
{
    // The path is shown with native separators and passed through StringHelper::Abbreviated with a
    // limit of 200.
    return u"导出失败：%1\n\n文件：%2"_s.arg(why, StringHelper::Abbreviated(QDir::toNativeSeparators(path), 200));
}

} // namespace

QString AllSubjects()
{
    return u"全部科目"_s;
}

bool Filter::allSubjects() const
{
    // An empty subject and the AllSubjects text both mean no bank filter, so a default Filter
    // lists everything.
    return subject.isEmpty() || subject == AllSubjects();
}

QString Filter::describe() const
{
    const QString bank = allSubjects() ? AllSubjects() : subject;
    const QString days = byDate ? dayText(beginDate) + u" 至 "_s + dayText(endDate) : u"不限"_s;
    return u"考试科目：%1；考试时间：%2"_s.arg(bank, days);
}

bool Row::passed() const
{
    // A score text that does not parse converts to 0 and so counts as failed.
    return score.toInt() >= kPassMark;
}

QString Statistics::passPercent() const
{
    return percent(pass, total);
}

QString ListingSql(const Filter &filter, QVariantList &params)
{
    // vb_StatCar supplies the bank Title. b.id is selected again as bID because both sides have an
    // id column, and Load reads the result's id from bID.
    QStringList lines{u" select *, b.id as bID "_s, u" from  vb_StatCar a, tb_score b "_s, u" where   a.id = b.Car    "_s};
    // The list is cleared so that a reused one holds only this statement's values, in ? order: the
    // dates first, then the title.
    params.clear();
    if (filter.byDate) {
        // The bounds are whole days compared as text with CreateTime, which ExamLogic::SaveScore
        // writes in the same yyyy-MM-dd HH:mm:ss form.
        lines << u" and  ( b.CreateTime between ? and ? ) "_s;
        params << QString(dayText(filter.beginDate) + u" 00:00:00"_s) << QString(dayText(filter.endDate) + u" 23:59:59"_s);
    }
    if (!filter.allSubjects()) {
        lines << u" and a.Title =?"_s;
        params << filter.subject;
    }
    lines << u" order by b.CreateTime desc "_s;
    return statement(lines);
}

QList<Row> Load(const Filter &filter)
{
    QVariantList params;
    const QString sql = ListingSql(filter, params);
    SqliteTable table = SqliteHelper::GetTable(sql, kDataFile, params);
    QList<Row> rows;
    rows.reserve(table.RowCount());
    for (; !table.Eof(); table.Next()) {
        // The fields are in Row's order: the id from bID, then the title and the stored values as
        // strings.
        rows.append({table.FieldAsString(u"bID"_s), table.FieldAsString(u"Title"_s), table.FieldAsString(u"Score"_s),
                     table.FieldAsString(u"RightCount"_s), table.FieldAsString(u"WrongCount"_s),
                     table.FieldAsString(u"RightPercent"_s), table.FieldAsString(u"CreateTime"_s)});
    }
    return rows;
}

Statistics Compute(const QList<Row> &rows)
{
    Statistics stats;
    stats.total = int(rows.size());
    stats.pass = int(std::count_if(rows.cbegin(), rows.cend(), [](const Row &row) { return row.passed(); }));
    // Every row is either passed or failed, so fail is simply the rest.
    stats.fail = stats.total - stats.pass;
    return stats;
}

QStringList Subjects()
{
    SqliteTable table = SqliteHelper::GetTable(statement({u" select Title "_s, u" from vb_StatCar "_s}));
    QStringList titles;
    for (; !table.Eof(); table.Next())
        titles << table.FieldAsString(u"Title"_s);
    return titles;
}

SqliteHelper::WriteResult DeleteScore(const QString &id)
{
    // The id goes in as a bound parameter, not as text in the statement.
    return SqliteHelper::DeleteSQL(statement({u" delete from tb_score "_s, u" where id =?"_s}), kDataFile, {id});
}

QStringList ExportHeaders()
{
    return {u"考试科目"_s, u"考试分数"_s, u"回答正确数"_s, u"回答错误数"_s, u"正确率"_s, u"考试时间"_s};
}

QByteArray CsvText(const QList<Row> &rows)
{
    const auto line = [](const QStringList &values) -> QString {
        QStringList out;
        out.reserve(values.size());
        for (const QString &value : values)
            out << csvField(value);
        // Every line, the last included, ends with CR LF.
        return out.join(u',') + u"\r\n"_s;
    };
    QString text;
    text.reserve((rows.size() + 1) * 64);
    text += line(ExportHeaders());
    for (const Row &row : rows)
        text += line(fields(row));
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray HtmlText(const QList<Row> &rows, const Filter &filter, const QDateTime &madeAt)
{
    // The statistics come from the same rows as the table below, so counts and rows agree.
    const Statistics stats = Compute(rows);
    QString html;
    html.reserve(4096 + rows.size() * 260);
    html += u"<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>全真模拟成绩</title>\n<style>\n"
            "body { font-family: \"WenQuanYi Micro Hei\", \"Noto Sans CJK SC\", \"Microsoft YaHei\", sans-serif; margin: 24px; color: #222; }\n"
            "h1 { font-size: 24px; color: #2e7d32; margin: 0 0 8px; }\n"
            ".filter, .made { color: #555; margin: 4px 0; }\n"
            ".stats { margin: 14px 0; font-size: 16px; }\n"
            ".stats b { margin-right: 24px; }\n"
            ".chart { display: block; margin: 8px 0 18px; max-width: 100%; height: auto; }\n"
            "table { border-collapse: collapse; }\n"
            "th, td { border: 1px solid #c8d6c8; padding: 5px 14px; text-align: center; }\n"
            "th { background: #e8f4ea; }\n"
            "tr.fail td { color: #c0392b; }\n"
            "</style>\n</head>\n<body>\n<h1>全真模拟成绩</h1>\n"_s;
    // Every stored or derived value goes through escaped before it reaches the page.
    html += u"<p class=\"filter\">"_s + escaped(filter.describe()) + u"</p>\n"_s;
    html += u"<p class=\"made\">导出时间："_s + escaped(madeAt.toString(u"yyyy-MM-dd HH:mm:ss"_s)) + u"</p>\n"_s;
    html += u"<p class=\"stats\">考试次数：<b>%1</b>合格次数：<b>%2</b>不合格次数：<b>%3</b>合格率：<b>%4</b></p>\n"_s
                .arg(stats.total)
                .arg(stats.pass)
                .arg(stats.fail)
                .arg(escaped(stats.passPercent()));
    html += chartSvg(rows);
    html += u"<table>\n<thead><tr>"_s;
    for (const QString &header : ExportHeaders())
        html += u"<th>"_s + escaped(header) + u"</th>"_s;
    html += u"</tr></thead>\n<tbody>\n"_s;
    for (const Row &row : rows) {
        // Failed rows get the fail class, which the style above colours red.
        html += row.passed() ? u"<tr>"_s : u"<tr class=\"fail\">"_s;
        for (const QString &value : fields(row))
            html += u"<td>"_s + escaped(value) + u"</td>"_s;
        html += u"</tr>\n"_s;
    }
    html += u"</tbody>\n</table>\n</body>\n</html>\n"_s;
    return html.toUtf8();
}

QString WriteFile(const QString &path, const QByteArray &bytes)
{
    // A zero would end the name the system sees: the file would get another name.
    if (path.contains(QChar(0)))
        return writeFailure(path, u"文件名里有空字符，请换一个文件名。"_s);
    const QFileInfo target(path);
    // 255 bytes is the usual per-name limit on common file systems. The name is measured in UTF-8,
    // so a name of Chinese characters at three bytes each reaches it at 85 characters.
    constexpr qsizetype kMaxNameBytes = 255;
    if (target.fileName().toUtf8().size() > kMaxNameBytes)
        return writeFailure(path, u"文件名太长，请换一个短一些的文件名。"_s);
    // These checks run before writing so that the message names the cause. SaveWhole's own reason
    // is used only for failures they do not catch.
    if (!target.absoluteDir().exists())
        return writeFailure(path, u"文件夹不存在。"_s);
    if (target.isDir())
        return writeFailure(path, u"这是一个文件夹的名字，请换一个文件名。"_s);

    const QString failed = FileHelper::SaveWhole(path, bytes);
    if (!failed.isEmpty())
        return writeFailure(path, failed + u"，文件没有保存。"_s);
    return {};
}

QString WriteCsv(const QString &path, const QList<Row> &rows)
{
    return WriteFile(path, CsvText(rows));
}

QString WriteHtml(const QString &path, const QList<Row> &rows, const Filter &filter)
{
    return WriteFile(path, HtmlText(rows, filter, QDateTime::currentDateTime()));
}

QString DefaultExportPath(const QString &suffix, const QDate &day)
{
    return QDir::home().filePath(u"全真模拟成绩-%1.%2"_s.arg(day.toString(u"yyyyMMdd"_s), suffix));
}

} // namespace ScoreRecords
