// Stored exam results: listing by bank and day, pass statistics, deletion,
// and the CSV and HTML exports read back, on a real bank file.

#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "ScoreRecords.h"
#include "SqliteHelper.h"
#include "FileSizeLimit.h"
#include "TestBank.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using ScoreRecords::Filter;
using ScoreRecords::Row;

Q_DECLARE_METATYPE(ScoreRecords::Filter)

namespace {

void insertScore(int car, int score, const QString &createTime)
{
    QVERIFY(SqliteHelper::ExecSQL(
        u"insert into tb_score(Car, Score, RightCount, WrongCount, RightPercent, CreateTime) values(?, ?, ?, ?, ?, ?)"_s,
        kDataFile, {car, score, score, 100 - score, QString(QString::number(score) + u".00%"_s), createTime}));
}

QStringList timesOf(const QList<Row> &rows)
{
    QStringList times;
    for (const Row &row : rows)
        times << row.createTime;
    return times;
}

Filter filter(const QString &subject, const QString &begin = {}, const QString &end = {})
{
    Filter f;
    f.subject = subject;
    f.byDate = !begin.isEmpty();
    f.beginDate = QDate::fromString(begin, Qt::ISODate);
    f.endDate = QDate::fromString(end, Qt::ISODate);
    return f;
}

// RFC 4180 records of a CSV text.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !record.isEmpty())
        records << (record << field);
    return records;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kOddTitle = u"科目一·小车, \"精选\"\n第二行 'A'"_s;

} // namespace

class tst_ScoreRecords : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestBank> m_bank;

private slots:
    void init()
    {
        DialogHelper::SetTestMode(true);
        m_bank = std::make_unique<TestBank>();
        QVERIFY2(m_bank->isValid(), qPrintable(m_bank->output()));
        insertScore(1, 95, u"2026-03-01 00:00:00"_s);
        insertScore(1, 89, u"2026-03-01 23:59:59"_s);
        insertScore(1, 90, u"2026-02-28 23:59:59"_s);
        insertScore(1, 70, u"2026-03-02 00:00:00"_s);
        insertScore(6, 100, u"2026-03-01 12:00:00"_s);
        insertScore(99, 100, u"2026-03-01 13:00:00"_s); // no catalogue row: never listed
    }
    void cleanup()
    {
        m_bank.reset();
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    void listing_data()
    {
        QTest::addColumn<Filter>("filter");
        QTest::addColumn<QStringList>("times");
        const QString car1 = u"科目一·小车"_s;
        const QStringList all{u"2026-03-02 00:00:00"_s, u"2026-03-01 23:59:59"_s, u"2026-03-01 12:00:00"_s,
                              u"2026-03-01 00:00:00"_s, u"2026-02-28 23:59:59"_s};
        QTest::newRow("all banks, every day") << filter(u"全部科目"_s) << all;
        QTest::newRow("no bank chosen means all") << filter({}) << all;
        QTest::newRow("one whole day, both ends")
            << filter(u"全部科目"_s, u"2026-03-01"_s, u"2026-03-01"_s)
            << QStringList{u"2026-03-01 23:59:59"_s, u"2026-03-01 12:00:00"_s, u"2026-03-01 00:00:00"_s};
        QTest::newRow("one bank")
            << filter(car1)
            << QStringList{u"2026-03-02 00:00:00"_s, u"2026-03-01 23:59:59"_s, u"2026-03-01 00:00:00"_s,
                           u"2026-02-28 23:59:59"_s};
        QTest::newRow("one bank, one day")
            << filter(car1, u"2026-03-01"_s, u"2026-03-01"_s)
            << QStringList{u"2026-03-01 23:59:59"_s, u"2026-03-01 00:00:00"_s};
        QTest::newRow("two days") << filter(u"科目四·小车"_s, u"2026-02-28"_s, u"2026-03-01"_s)
                                  << QStringList{u"2026-03-01 12:00:00"_s};
        QTest::newRow("first day after last") << filter(u"全部科目"_s, u"2026-03-02"_s, u"2026-03-01"_s)
                                              << QStringList{};
        QTest::newRow("bank without results") << filter(u"科目一·货车"_s) << QStringList{};
    }
    void listing()
    {
        QFETCH(Filter, filter);
        QFETCH(QStringList, times);
        QCOMPARE(timesOf(ScoreRecords::Load(filter)), times);
    }

    void listing_rowCarriesScoreIdAndTitle()
    {
        const QList<Row> rows = ScoreRecords::Load(filter(u"科目四·小车"_s));
        QCOMPARE(rows.size(), 1);
        const Row &row = rows.first();
        // The score row's own id, not the catalogue's.
        const QString id = SqliteHelper::GetTable(u"select id from tb_score where Car = 6"_s).FieldAsString(u"id"_s);
        QCOMPARE(row.id, id);
        QCOMPARE(row.title, u"科目四·小车"_s);
        QCOMPARE(QStringList({row.score, row.rightCount, row.wrongCount, row.rightPercent}),
                 QStringList({u"100"_s, u"100"_s, u"0"_s, u"100.00%"_s}));
    }

    void listingSql_bindsEveryValue()
    {
        QVariantList params;
        const QString sql = ScoreRecords::ListingSql(filter(u"科目'一"_s, u"2026-03-01"_s, u"2026-03-05"_s), params);
        QCOMPARE(sql, u" select *, b.id as bID \r\n from  vb_StatCar a, tb_score b \r\n where   a.id = b.Car    \r\n"
                      " and  ( b.CreateTime between ? and ? ) \r\n and a.Title =?\r\n order by b.CreateTime desc \r\n"_s);
        QCOMPARE(params, QVariantList({u"2026-03-01 00:00:00"_s, u"2026-03-05 23:59:59"_s, u"科目'一"_s}));
    }

    void titleWithQuotesAndComma_isMatchedExactly()
    {
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_car set Title = ? where id = 1"_s, kDataFile, {kOddTitle}));
        QVERIFY(ScoreRecords::Subjects().contains(kOddTitle));
        QCOMPARE(ScoreRecords::Load(filter(kOddTitle)).size(), 4);
        QCOMPARE(ScoreRecords::Load(filter(u"科目一·小车"_s)).size(), 0);
    }

    void subjects_inCatalogueOrder()
    {
        const QStringList subjects = ScoreRecords::Subjects();
        QCOMPARE(subjects.size(), 7);
        QCOMPARE(subjects.first(), u"科目一·小车"_s);
        QCOMPARE(subjects.last(), u"科目四·摩托车"_s);
    }

    void statistics_data()
    {
        QTest::addColumn<QStringList>("scores");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QString>("percent");
        QTest::newRow("no rows") << QStringList{} << QList<int>{0, 0, 0} << u"0.00%"_s;
        QTest::newRow("90 passes") << QStringList{u"90"_s} << QList<int>{1, 1, 0} << u"100.00%"_s;
        QTest::newRow("89 fails") << QStringList{u"89"_s} << QList<int>{1, 0, 1} << u"0.00%"_s;
        QTest::newRow("two of three") << QStringList{u"100"_s, u"0"_s, u"98"_s} << QList<int>{3, 2, 1} << u"66.67%"_s;
        QTest::newRow("one of eight") << QStringList{u"90"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}
                                      << QList<int>{8, 1, 7} << u"12.50%"_s;
    }
    void statistics()
    {
        QFETCH(QStringList, scores);
        QFETCH(QList<int>, counts);
        QList<Row> rows;
        for (const QString &score : scores) {
            rows.append(Row());
            rows.last().score = score;
        }
        const ScoreRecords::Statistics stats = ScoreRecords::Compute(rows);
        QCOMPARE(QList<int>({stats.total, stats.pass, stats.fail}), counts);
        QTEST(stats.passPercent(), "percent");
    }

    void deleteScore_removesOnlyThatRow()
    {
        const QList<Row> before = ScoreRecords::Load(filter({}));
        QVERIFY(ScoreRecords::DeleteScore(before.at(1).id));
        QList<Row> expected = before;
        expected.removeAt(1);
        QCOMPARE(timesOf(ScoreRecords::Load(filter({}))), timesOf(expected));
        QCOMPARE(SqliteHelper::GetTable(u"select count(*) as n from tb_score"_s).FieldAsString(u"n"_s), u"5"_s);
    }

    void csv_readsBackWithQuotesCommasAndLineBreaks()
    {
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_car set Title = ? where id = 1"_s, kDataFile, {kOddTitle}));
        const QList<Row> rows = ScoreRecords::Load(filter({}));
        QTemporaryDir dir;
        const QString path = dir.filePath(u"成绩.csv"_s);
        QCOMPARE(ScoreRecords::WriteCsv(path, rows), QString());

        const QByteArray bytes = contents(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
        const QString text = QString::fromUtf8(bytes.mid(3));
        const QList<QStringList> records = parseCsv(text);
        QCOMPARE(records.size(), rows.size() + 1);
        QCOMPARE(records.first(), (QStringList{u"考试科目"_s, u"考试分数"_s, u"回答正确数"_s, u"回答错误数"_s, u"正确率"_s,
                                               u"考试时间"_s}));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Row &row = rows.at(i);
            QCOMPARE(records.at(i + 1), (QStringList{row.title, row.score, row.rightCount, row.wrongCount,
                                                     row.rightPercent, row.createTime}));
        }
        QCOMPARE(records.at(1).first(), kOddTitle);
        QVERIFY(text.contains(u"\"科目一·小车, \"\"精选\"\"\n第二行 'A'\""_s));
        // Every line break outside a quoted field is CR LF.
        QVERIFY(!text.contains(QRegularExpression(u"[^\r\n]\n(?!第二行)"_s)));
    }

    void csv_cellsThatLookLikeFormulasStayText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cell");
        QTest::newRow("equals") << u"=HYPERLINK(\"http://example.org\",\"点这里\")"_s
                                << u"'=HYPERLINK(\"http://example.org\",\"点这里\")"_s;
        QTest::newRow("plus") << u"+1+1"_s << u"'+1+1"_s;
        QTest::newRow("minus") << u"-2+3"_s << u"'-2+3"_s;
        QTest::newRow("at") << u"@SUM(A1)"_s << u"'@SUM(A1)"_s;
        QTest::newRow("tab") << u"\t=1"_s << u"'\t=1"_s;
        QTest::newRow("carriage return") << u"\r=1"_s << u"'\r=1"_s;
        QTest::newRow("inside, not first") << u"科目一 =1"_s << u"科目一 =1"_s;
    }
    void csv_cellsThatLookLikeFormulasStayText()
    {
        QFETCH(QString, title);
        QFETCH(QString, cell);
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_car set Title = ? where id = 1"_s, kDataFile, {title}));
        const QList<Row> rows = ScoreRecords::Load(filter({}));
        const QList<QStringList> records = parseCsv(QString::fromUtf8(ScoreRecords::CsvText(rows).mid(3)));
        QCOMPARE(records.at(1).first(), cell);
        // Scores, counts and times are never touched.
        QCOMPARE(records.at(1).at(1), rows.first().score);
        QCOMPARE(records.at(1).at(5), rows.first().createTime);
    }

    void html_escapesEveryTextAndDrawsTheScores()
    {
        const QString evil = u"<script>alert('x')</script> & \"引号\""_s;
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_car set Title = ? where id = 1"_s, kDataFile, {evil}));
        const QList<Row> rows = ScoreRecords::Load(filter({}));
        const QString html = QString::fromUtf8(ScoreRecords::HtmlText(rows, filter(evil, u"2026-02-01"_s, u"2026-03-31"_s),
                                                                      QDateTime(QDate(2026, 3, 5), QTime(8, 0))));
        QVERIFY(!html.contains(u"<script"_s));
        QVERIFY(!html.contains(u"alert('x')"_s));
        QVERIFY(html.contains(u"&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;引号&quot;"_s));
        QVERIFY(html.contains(u"<meta charset=\"utf-8\">"_s));
        // Nothing outside the page: no links, scripts or pictures from elsewhere.
        QVERIFY(!html.contains(QRegularExpression(u"\\b(src|href)="_s)));
        // The filter and the statistics.
        QVERIFY(html.contains(u"考试时间：2026-02-01 至 2026-03-31"_s));
        QVERIFY(html.contains(u"考试次数：<b>5</b>合格次数：<b>3</b>不合格次数：<b>2</b>合格率：<b>60.00%</b>"_s));
        QCOMPARE(html.count(u"<tr class=\"fail\">"_s), 2);

        // The chart: one point per row, oldest first, and the pass line at 90.
        QVERIFY(html.contains(u"<svg"_s));
        const auto yOf = [&](const QString &attribute) {
            const QRegularExpressionMatch m = QRegularExpression(attribute).match(html);
            return m.hasMatch() ? m.captured(1) : QString();
        };
        const QString points = yOf(u"class=\"scores\"[^>]*points=\"([^\"]*)\""_s);
        const QStringList pairs = points.split(u' ');
        QCOMPARE(pairs.size(), rows.size());
        const auto yAt = [&](int i) { return pairs.at(i).section(u',', 1).toDouble(); };
        const auto xAt = [&](int i) { return pairs.at(i).section(u',', 0, 0).toDouble(); };
        // Oldest first: 90, 95, 100, 89, 70; a higher score sits higher.
        const double passY = yOf(u"class=\"pass-line\"[^>]*y1=\"([^\"]*)\""_s).toDouble();
        QCOMPARE(yAt(0), passY);
        QVERIFY(yAt(1) < passY);
        QVERIFY(yAt(2) < yAt(1));
        QVERIFY(yAt(3) > passY);
        QVERIFY(yAt(4) > yAt(3));
        for (int i = 1; i < pairs.size(); ++i)
            QVERIFY(xAt(i) > xAt(i - 1));
    }

    void html_withoutRows_isStillAPage()
    {
        const QString html = QString::fromUtf8(ScoreRecords::HtmlText({}, filter({}), QDateTime::currentDateTime()));
        QVERIFY(html.contains(u"合格率：<b>0.00%</b>"_s));
        QVERIFY(html.contains(u"没有成绩记录"_s));
        QVERIFY(html.trimmed().endsWith(u"</html>"_s));
    }

    void write_replacesTheWholeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.csv"_s);
        QVERIFY(writeTextFile(path, QString(u'x').repeated(100000)));
        const QList<Row> rows = ScoreRecords::Load(filter({}));
        QCOMPARE(ScoreRecords::WriteCsv(path, rows), QString());
        QCOMPARE(contents(path), ScoreRecords::CsvText(rows));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"out.csv"_s});
    }

    void failedWrite_leavesNoFileAndSaysWhy_data()
    {
        QTest::addColumn<bool>("missingFolder");
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing folder, CSV") << true << false << false << u"文件夹不存在"_s;
        QTest::newRow("disk full, CSV") << false << false << false << u"磁盘空间已满"_s;
        QTest::newRow("disk full, HTML") << false << true << false << u"磁盘空间已满"_s;
        QTest::newRow("disk full, old file kept") << false << true << true << u"磁盘空间已满"_s;
    }
    void failedWrite_leavesNoFileAndSaysWhy()
    {
        QFETCH(bool, missingFolder);
        QFETCH(bool, html);
        QFETCH(bool, oldFile);
        QFETCH(QString, why);
        // Enough rows that the export is larger than the limit below.
        for (int i = 0; i < 300; ++i)
            insertScore(1, i % 101, u"2026-04-01 10:%1:00"_s.arg(i % 60, 2, 10, QChar(u'0')));
        const QList<Row> rows = ScoreRecords::Load(filter({}));
        QTemporaryDir dir;
        const QString folder = missingFolder ? dir.filePath(u"不存在"_s) : dir.path();
        const QString path = folder + (html ? u"/成绩.html"_s : u"/成绩.csv"_s);
        if (oldFile)
            QVERIFY(writeTextFile(path, u"旧文件"_s));
        QString message;
        {
            const FileSizeLimit full(4096);
            message = html ? ScoreRecords::WriteHtml(path, rows, filter({})) : ScoreRecords::WriteCsv(path, rows);
        }
        QVERIFY2(message.startsWith(u"导出失败："_s) && message.contains(why), qPrintable(message));
        QVERIFY(message.contains(QDir::toNativeSeparators(path)));
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, oldFile ? QStringList{QFileInfo(path).fileName()} : QStringList{});
        if (oldFile)
            QCOMPARE(contents(path), u"旧文件"_s.toUtf8());
    }

    void defaultExportPath_carriesTheDay()
    {
        QCOMPARE(ScoreRecords::DefaultExportPath(u"csv"_s, QDate(2026, 12, 13)),
                 QDir::home().filePath(u"全真模拟成绩-20261213.csv"_s));
    }
};

QTEST_GUILESS_MAIN(tst_ScoreRecords)
#include "tst_ScoreRecords.moc"
