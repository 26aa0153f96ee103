/*
 * Times two maintainer tasks against baselines. The first is the import window reading a generated
 * .xlsx into Temp_Test_Km1, set against the same records inserted one commit at a time on a held
 * connection. The second is PageCutter cutting generated question-list pages of about 1 MB and 10
 * MB. record(n) supplies the values for both the workbook and the floor insert, so the two write
 * identical data. Both import paths add rows to the same table, and the final count reports that
 * table's total.
 */
#include "BenchSupport.h"
#include "ManageBench.h"

#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "PageCutter.h"
#include "RegExHelper.h"
#include "Sqlite/SqliteDatabase.h"
#include "ufrmTestImport.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Records per workbook and per floor round. Cutting repeats kRounds times and import kImportRounds
// times.
constexpr int kRows = 1000;
constexpr int kRounds = 5;
// Every durable insert waits for the disk; three rounds of 1,000 are enough.
constexpr int kImportRounds = 3;

// The ten import columns in workbook order. writeWorkbook turns index c into the column letter 'A'
// + c, so they fill A to J.
const QStringList kColumns{u"ChapterID"_s, u"SpecialID"_s, u"Question"_s, u"PicName"_s, u"OptionA"_s,
                           u"OptionB"_s,   u"OptionC"_s,   u"OptionD"_s,  u"Answer"_s,  u"Analysis"_s};

QStringList record(int n)
{
    // Even n is a choice question with four options answered A; odd n is a judgement with empty
    // options answered 对. The chapter cycles 1..7 and every tenth record names a picture, so n =
    // 10 gives chapter 4, special C and picture km1_10.jpg.
    const bool choice = n % 2 == 0;
    return {QString::number(n % 7 + 1),
            choice ? u"C"_s : u"E"_s,
            u"导入测试题%1：驾驶机动车在雨天的道路上行驶，遇到这种情况应当怎样做？"_s.arg(n),
            n % 10 == 0 ? u"km1_%1.jpg"_s.arg(n) : QString(),
            choice ? u"减速慢行"_s : QString(),
            choice ? u"停车等待"_s : QString(),
            choice ? u"加速通过"_s : QString(),
            choice ? u"鸣喇叭示意"_s : QString(),
            choice ? u"A"_s : u"对"_s,
            u"雨天路面湿滑，制动距离变长，应当降低车速并加大跟车距离。"_s};
}

QString escaped(QString text)
{
    // The ampersand is replaced first; if it came later it would turn the &lt; and &gt; just
    // written into &amp;lt; and &amp;gt;.
    return text.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
}

bool addPart(QuaZip &zip, const QString &name, const QString &text)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
        return false;
    const QByteArray bytes = text.toUtf8();
    // A part counts as written only if every byte went in and the zip reports no error once the
    // entry is closed.
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.getZipError() == ZIP_OK;
}

// A workbook with the sheet Temp_Test_Km1: a header row and kRows records, text
// cells as inline strings.
bool writeWorkbook(const QString &path)
{
    // Row 1 is the header and record n lands in spreadsheet row n + 1, so record 1 fills A2:J2.
    QString rows = u"<row r=\"1\">"_s;
    for (int c = 0; c < kColumns.size(); ++c)
        rows += u"<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>"_s.arg(QChar(u'A' + c)).arg(1).arg(kColumns.at(c));
    rows += u"</row>"_s;
    for (int n = 1; n <= kRows; ++n) {
        rows += u"<row r=\"%1\">"_s.arg(n + 1);
        const QStringList values = record(n);
        for (int c = 0; c < values.size(); ++c) {
            // Empty values get no cell, so judgement rows have no option cells and nine rows in
            // ten have no picture cell.
            if (!values.at(c).isEmpty())
                rows += u"<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>"_s.arg(QChar(u'A' + c))
                            .arg(n + 1)
                            .arg(escaped(values.at(c)));
        }
        rows += u"</row>"_s;
    }
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // The && chain stops at the first part that fails. The package holds just the content types,
    // the workbook, its relationship file and the one sheet.
    const bool ok =
        addPart(zip, u"[Content_Types].xml"_s,
                u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"_s)
        && addPart(zip, u"xl/workbook.xml"_s,
                   u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                   "<sheet name=\"Temp_Test_Km1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"_s)
        && addPart(zip, u"xl/_rels/workbook.xml.rels"_s,
                   u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                   "Target=\"worksheets/sheet1.xml\"/></Relationships>"_s)
        && addPart(zip, u"xl/worksheets/sheet1.xml"_s,
                   u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                   "<sheetData>"_s + rows + u"</sheetData></worksheet>"_s);
    zip.close();
    // Both the part writes and the zip's state after closing must be good.
    return ok && zip.getZipError() == ZIP_OK;
}

// The floor: every record its own statement and its own commit, on a held
// connection with the program's durability settings.
double durableInserts(sqlite3 *db)
{
    const char *sql = "insert into Temp_Test_Km1 (ChapterID,SpecialID,Question,PicName,OptionA,OptionB,"
                      "OptionC,OptionD,Answer,Analysis,isWrong,WrongTimes) values(?,?,?,?,?,?,?,?,?,?,0,0)";
    // All values are encoded before the timer starts, so only prepare, bind, step and finalise are
    // measured.
    QList<QByteArrayList> values;
    for (int n = 1; n <= kRows; ++n) {
        QByteArrayList row;
        for (const QString &value : record(n))
            row << value.toUtf8();
        values << row;
    }
    QElapsedTimer timer;
    timer.start();
    for (const QByteArrayList &row : std::as_const(values)) {
        sqlite3_stmt *stmt = nullptr;
        // Preparing for each row and stepping outside any transaction gives every record its own
        // statement and its own commit.
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        for (int i = 0; i < row.size(); ++i)
            sqlite3_bind_text(stmt, i + 1, row.at(i).constData(), int(row.at(i).size()), SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
    }
    return timer.nsecsElapsed() / 1e6;
}

// A page in the question-list layout, grown to about `bytes` of UTF-8: choice
// and judgement rows in turn, a picture in every fifth question.
QString generatedPage(qsizetype bytes)
{
    QString page = u"<html><head><meta charset=\"utf-8\"><title>试题列表</title></head><body>\n<table class=\"list\">\n"_s;
    // The size is kept in UTF-8 bytes and grows by each row's own byte count, so the whole page is
    // never re-encoded. The loop stops after the row that reaches bytes, so the page runs slightly
    // over.
    qsizetype size = page.toUtf8().size();
    for (int n = 1; size < bytes; ++n) {
        QString row = u"<tr><td class=\"num\"><em>%1</em></td><td class=\"q\"><a href=\"https://questions.example.org/q/%1.html\" "
                      "target=_blank>"_s.arg(n);
        // Odd n is a choice row, and every fifth row is a picture question that also carries
        // options. So n = 5 and n = 10 are both answered A, while n = 4 is a judgement answered 对.
        const bool choice = n % 2 == 1;
        if (n % 5 == 0)
            row += u"这个标志表示什么？</a><a href=\"https://questions.example.org/pic/%1.html\"><img "
                   "src=\"https://pictures.example.org/sblog/pic_%1.jpg\" />"_s.arg(n);
        else
            row += u"第%1题：驾驶机动车遇到这种情况时，下列做法正确的是什么？"_s.arg(n);
        if (choice || n % 5 == 0)
            row += u"<br/>A、减速慢行<br/>B、停车等待<br/>C、加速通过<br/>D、鸣喇叭示意"_s;
        row += u"</a></td><td width=\"80\" class=\"DAV\"><strong id=\"DA%1\">%2</strong></td></tr>\n"_s.arg(n).arg(
            choice || n % 5 == 0 ? u"A"_s : u"对"_s);
        size += row.toUtf8().size();
        page += row;
    }
    return page + u"</table>\n</body></html>\n"_s;
}

double cutOnce(const QString &page, int *rows)
{
    TextGrid grid(PageCutter::kColumnCount);
    // The grid starts with one row, and only the Cut call is inside the timer.
    grid.SetRowCount(1);
    QElapsedTimer timer;
    timer.start();
    PageCutter::Cut(grid, page, PageCutter::BuildAddresses());
    const double ms = timer.nsecsElapsed() / 1e6;
    *rows = grid.RowCount() - 2;
    return ms;
}

void runImport(const QString &workDir)
{
    const QString workbook = workDir + u"/import.xlsx"_s;
    if (!writeWorkbook(workbook)) {
        std::printf("  import bench: the workbook could not be written\n");
        return;
    }
    // The floor connection is opened before the window exists and is held across all rounds.
    sqlite3 *held = OpenKeyed(workDir + u"/Data/Data.dll"_s);
    QList<double> window, floor;
    int imported = 0;
    {
        TfrmTestImport import(nullptr);
        import.findChild<QLineEdit *>(u"edtExcel"_s)->setText(workbook);
        import.show();
        for (int round = 0; round < kImportRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            import.ImportTest(u"Temp_Test_Km1"_s);
            window << timer.nsecsElapsed() / 1e6;
            // The success label is read every round, so the figure printed comes from the last
            // round.
            imported = import.findChild<QLabel *>(u"lblSuccess"_s)->text().toInt();
            // Collects whatever dialog the import showed under the dialog test mode; the window's
            // time has already been taken.
            DialogHelper::TakeShown();
            // The floor runs right after each import on the same table, so the table grows by both
            // every round.
            floor << durableInserts(held);
        }
    }
    sqlite3_stmt *stmt = nullptr;
    // The count covers every row now in the table: up to 2 × 3 × 1,000 from the rounds, plus any
    // rows it held before.
    sqlite3_prepare_v2(held, "select count(*) from Temp_Test_Km1", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const int stored = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(held);
    std::printf("  %d rows imported in the last round; %d stored by %d rounds of both\n", imported, stored, kImportRounds);
    Report("import 1,000 workbook rows (.xlsx)", Median(window), "floor: 1,000 durable inserts", Median(floor));
}

void runCutting()
{
    // Both pages are generated once, outside all timing. Within each round the small and large
    // cuts alternate.
    const QString small = generatedPage(1024 * 1024);
    const QString large = generatedPage(10 * 1024 * 1024);
    QList<double> smallTimes, largeTimes;
    int smallRows = 0, largeRows = 0;
    for (int round = 0; round < kRounds; ++round) {
        smallTimes << cutOnce(small, &smallRows);
        largeTimes << cutOnce(large, &largeRows);
    }
    // The row counts come from the last round's cuts.
    std::printf("  1 MB page: %d questions; 10 MB page: %d questions\n", smallRows, largeRows);
    Report("cut a 10 MB page", Median(largeTimes), "cut a 1 MB page", Median(smallTimes));
}

} // namespace

void RunManageBench(const QString &workDir)
{
    const QString questions = u"id: 1\nspecial: CAJ\nquestion: 管理测试题：驾驶机动车遇到这种情况应当怎样做？\n"
                              "A: 减速慢行\nB: 停车等待\nC: 加速通过\nD: 鸣喇叭示意\nanswer: A\nanalysis: 测试解析。\n"_s;
    // Only a one-question bank is built; the timed work brings its own rows.
    if (!BuildBenchBank(workDir, {{u"tb_km1_chapter1"_s, questions}})) {
        std::printf("  manage bench: the bank could not be built\n");
        return;
    }
    // The folder stays in scope through both runs, so the data folder and bank 1 hold for import
    // and cutting alike.
    const BenchDataFolder folder(workDir);

    std::printf("\nmanage bench: import medians of %d rounds, cutting of %d\n\n", kImportRounds, kRounds);
    runImport(workDir);
    runCutting();

}
