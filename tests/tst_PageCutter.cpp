/*
 * Tests the code that cuts a pasted question-list HTML page into a TextGrid, with one numbered row
 * per question and columns for the question, its choices and its answer. RegExHelper's match
 * helpers are checked against QRegularExpression's own global matching, so the helpers must return
 * the same list of whole matches. Cut runs on a fixture page from the test data folder, on a page
 * with no matches, and on a page with hundreds of thousands of unclosed marks. CheckPage must
 * refuse bad pages before they are cut. ChapterAt and CheckRange are checked as pure functions
 * through data rows, each fed in with QFETCH.
 */
#include "PageCutter.h"
#include "RegExHelper.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Base addresses passed to every Cut call. None of the expected cells below contains either of
// them.
const PageCutter::SiteAddresses kSites{u"https://questions.example.org/"_s, u"https://pictures.example.org/sblog/"_s};

// Reads the sample list page as UTF-8. If the file fails to open, the result is an empty string,
// which cut_fillsGrid rejects before cutting.
QString fixturePage()
{
    QFile file(QStringLiteral(MOHE_TEST_DATA "/pages/list_page.html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Gives the reference result: every whole match (capture 0), in order. DotMatchesEverythingOption
// lets a lazy group span line breaks, which the "across lines" row needs. globalMatch resumes
// after each match, so matches never overlap: for "abab" with a(.*?)a the list is just "aba".
QStringList engineMatches(const QString &input, const QString &pattern)
{
    QStringList matches;
    const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
    auto it = re.globalMatch(input);
    while (it.hasNext())
        matches.append(it.next().captured(0));
    return matches;
}

} // namespace

class tst_PageCutter : public QObject
{
    Q_OBJECT

private slots:
    void allMatches_sameAsEngine_data();
    void allMatches_sameAsEngine();
    void matchToGrid_numbersRowsAndKeepsOtherColumns();
    void matchToChoiceRows_skipsJudgementRows();
    void removeInColumn_ignoresCase();
    void cut_fillsGrid_data();
    void cut_fillsGrid();
    void cut_reportsEachRow();
    void cut_pageWithoutMatchesAddsTwoRows();
    void cut_unclosedMarksEndInLinearScan();
    void checkPage_refusesBadPages_data();
    void checkPage_refusesBadPages();
    void chapterAt_fixedList_data();
    void chapterAt_fixedList();
    void checkRange_data();
    void checkRange();
};

// Each row poses a case a hand-written scanner could get wrong: nested or unclosed starts, an
// empty capture, overlapping marks, a character class instead of literal text, and no match at
// all.
void tst_PageCutter::allMatches_sameAsEngine_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("two") << u"x<em>1</em>y<em>22</em>"_s << u"<em>(.*?)</em>"_s;
    QTest::newRow("across lines") << u"<em>1\r\n2</em>"_s << u"<em>(.*?)</em>"_s;
    QTest::newRow("nested start") << u"<em><em>a</em></em>"_s << u"<em>(.*?)</em>"_s;
    QTest::newRow("unclosed tail") << u"<em>1</em><em>2<em>3"_s << u"<em>(.*?)</em>"_s;
    QTest::newRow("empty group") << u"A、<br/>A、b<br/>"_s << u"A、(.*?)<br/>"_s;
    QTest::newRow("quotes") << u"<strong id=\"DA1\">B</strong>"_s << u"<strong id=(.*?)</strong>"_s;
    QTest::newRow("overlapping marks") << u"abab"_s << u"a(.*?)a"_s;
    QTest::newRow("not literal") << u"a1b a22b"_s << u"a[0-9]+b"_s;
    QTest::newRow("none") << u"plain text"_s << u"<em>(.*?)</em>"_s;
}

void tst_PageCutter::allMatches_sameAsEngine()
{
    QFETCH(QString, input);
    QFETCH(QString, pattern);
    QCOMPARE(RegExHelper::AllMatches(input, pattern), engineMatches(input, pattern));
}

void tst_PageCutter::matchToGrid_numbersRowsAndKeepsOtherColumns()
{
    TextGrid grid(10);
    grid.SetCell(5, 3, u"earlier"_s);
    // The two matches fill rows 1 and 2. Column 0 gets the row number and column 1, the column
    // argument, gets the whole match with its tags. The grid ends with a header row and a spare
    // empty row. The cell set at column 5 of row 3 shows that the call leaves other columns alone.
    RegExHelper::MatchToGrid(grid, {}, u"<em>7</em>..<em>8</em>"_s, 1, u"<em>(.*?)</em>"_s);
    QCOMPARE(grid.RowCount(), 4); // header, two rows, one more
    QCOMPARE(grid.FixedRows(), 1);
    QCOMPARE(grid.Cell(0, 1), u"1"_s);
    QCOMPARE(grid.Cell(0, 2), u"2"_s);
    QCOMPARE(grid.Cell(1, 2), u"<em>8</em>"_s);
    QCOMPARE(grid.Cell(5, 3), u"earlier"_s);
}

void tst_PageCutter::matchToChoiceRows_skipsJudgementRows()
{
    TextGrid grid(10);
    grid.SetRowCount(6);
    grid.SetCell(7, 2, u"对"_s);
    grid.SetCell(7, 3, u"错"_s);
    grid.SetCell(7, 4, u"对 "_s); // not exactly a judgement answer
    // Matches go into column 3 from row 1 on. Rows 2 and 3 hold a judgement answer in column 7 and
    // are passed over, so the three matches land in rows 1, 4 and 5. Row 4's answer has a trailing
    // space, so it does not count as a judgement.
    RegExHelper::MatchToChoiceRows(grid, u"A、x<br/>A、y<br/>A、z<br/>"_s, u"A、(.*?)<br/>"_s, 3);
    QCOMPARE(grid.Cell(3, 1), u"A、x<br/>"_s);
    QCOMPARE(grid.Cell(3, 2), QString());
    QCOMPARE(grid.Cell(3, 3), QString());
    QCOMPARE(grid.Cell(3, 4), u"A、y<br/>"_s);
    QCOMPARE(grid.Cell(3, 5), u"A、z<br/>"_s);
}

void tst_PageCutter::removeInColumn_ignoresCase()
{
    TextGrid grid(10);
    grid.SetRowCount(3);
    grid.SetCell(2, 0, u"<BR/>header"_s);
    grid.SetCell(2, 1, u"a<BR/>b<br/>c"_s);
    grid.SetCell(2, 2, u"<br/>"_s);
    // Row 0 is the header and keeps its mark. In the data rows every "<br/>" is removed whatever
    // its case, and a cell holding only the mark becomes empty.
    RegExHelper::RemoveInColumn(grid, 2, u"<br/>"_s);
    QCOMPARE(grid.Cell(2, 0), u"<BR/>header"_s);
    QCOMPARE(grid.Cell(2, 1), u"abc"_s);
    QCOMPARE(grid.Cell(2, 2), QString());
}

void tst_PageCutter::cut_fillsGrid_data()
{
    QTest::addColumn<int>("row");
    // Columns are number, id, question, four choices and answer. Judgement rows leave the four
    // choice columns empty. The row names point to answer ids of unusual length on the page, which
    // must still yield a plain answer.
    QTest::addColumn<QStringList>("cells"); // columns 0-7
    QTest::newRow("choice") << 1
                            << QStringList{u"1"_s, u"101"_s, u"雨天行车时，应当怎样控制车速？"_s, u"保持平时车速"_s,
                                           u"适当降低车速"_s, u"加速通过积水路段"_s, u"紧跟前车行驶"_s, u"B"_s};
    QTest::newRow("judgement") << 2
                               << QStringList{u"2"_s, u"102"_s, u"驾驶人在实习期内不得单独驾驶机动车上高速公路。"_s,
                                              {}, {}, {}, {}, u"对"_s};
    // The expected question cell keeps a tail of the picture markup after the question text.
    QTest::newRow("choice with picture, answer DA12")
        << 3
        << QStringList{u"3"_s, u"103"_s, u"这个标志表示什么？pic/103.html\">zhuyi_xingren.jpg\" />"_s, u"注意行人"_s,
                       u"人行横道"_s, u"注意儿童"_s, u"学校区域"_s, u"A"_s};
    QTest::newRow("judgement, answer DA250")
        << 4
        << QStringList{u"4"_s, u"104"_s, u"夜间会车时，应在距对向来车150米以外改用近光灯。"_s, {}, {}, {}, {}, u"对"_s};
    QTest::newRow("multiple choice")
        << 5
        << QStringList{u"5"_s, u"105"_s, u"在高速公路上发生故障时，下列做法正确的是哪些？"_s, u"开启危险报警闪光灯"_s,
                       u"车上人员留在车内"_s, u"在车后方放置警告标志"_s, u"人员转移到护栏外"_s, u"ACD"_s};
    QTest::newRow("row after the data") << 6 << QStringList(8, QString());
}

void tst_PageCutter::cut_fillsGrid()
{
    QFETCH(int, row);
    QFETCH(QStringList, cells);
    const QString page = fixturePage();
    QVERIFY(!page.isEmpty());
    // The fixture must pass CheckPage before it is cut. The result is 7 rows: the header, five
    // questions and the spare empty row.
    QCOMPARE(PageCutter::CheckPage(page), QString());
    TextGrid grid(PageCutter::kColumnCount);
    PageCutter::Cut(grid, page, kSites);
    QCOMPARE(grid.RowCount(), 7);
    QCOMPARE(grid.FixedRows(), 1);
    for (int col = 0; col < cells.size(); ++col)
        QCOMPARE(grid.Cell(col, row), cells.at(col));
}

void tst_PageCutter::cut_reportsEachRow()
{
    TextGrid grid(PageCutter::kColumnCount);
    QList<int> told;
    // The callback gets each data row once per numbering pass, so the list shows the order of rows
    // within a pass as well as the number of passes.
    PageCutter::Cut(grid, fixturePage(), kSites, [&](int row) { told.append(row); });
    // Three numbering passes of five rows each.
    QCOMPARE(told, (QList<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
}

void tst_PageCutter::cut_pageWithoutMatchesAddsTwoRows()
{
    TextGrid grid(PageCutter::kColumnCount);
    grid.SetRowCount(4);
    grid.SetCell(2, 1, u"kept"_s);
    PageCutter::Cut(grid, u"<html><body>没有试题</body></html>"_s, kSites);
    // Rows are added, not reset: the 4 rows already there plus 2 from each of three passes give
    // 10, and the cell written beforehand survives.
    QCOMPARE(grid.RowCount(), 10); // three numbering passes, 2 each
    QCOMPARE(grid.Cell(2, 1), u"kept"_s);
}

void tst_PageCutter::cut_unclosedMarksEndInLinearScan()
{
    // 300,000 opening marks and no closing ones: a backtracking search would
    // try every start to the end of the page.
    QString page = fixturePage();
    // CheckPage refuses this page, yet Cut still runs on it. The unclosed tail must add no rows
    // and must not disturb the fixture's answers: row 5 keeps "ACD".
    const QString tail = u"<em>x<strong id=\"DA1\">target=_blank>A、B、C、D、"_s.repeated(300000);
    page += tail;
    QVERIFY(!PageCutter::CheckPage(page).isEmpty());
    TextGrid grid(PageCutter::kColumnCount);
    PageCutter::Cut(grid, page, kSites);
    QCOMPARE(grid.RowCount(), 7);
    QCOMPARE(grid.Cell(7, 5), u"ACD"_s);
}

void tst_PageCutter::checkPage_refusesBadPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("told");
    // A page of only whitespace counts as empty, and 10 MB of text is refused for its size. Each
    // kind of unclosed mark gets its own message. The expected texts are fragments, checked with
    // contains.
    QTest::newRow("empty") << u"  \n"_s << u"请先把试题列表页面的源代码粘贴"_s;
    QTest::newRow("10 MB") << QString(10 * 1024 * 1024, u'x') << u"太大"_s;
    QTest::newRow("unclosed em") << u"<em>1</em><em>2"_s << u"<em> 标记没有成对出现"_s;
    QTest::newRow("unclosed strong") << u"<em>1</em><strong id=\"DA1\">B"_s << u"<strong> 标记没有成对出现"_s;
    QTest::newRow("good") << fixturePage() << QString();
}

void tst_PageCutter::checkPage_refusesBadPages()
{
    QFETCH(QString, page);
    QFETCH(QString, told);
    const QString message = PageCutter::CheckPage(page);
    // An empty expected text means the page must be accepted with an empty message.
    if (told.isEmpty())
        QCOMPARE(message, QString());
    else
        QVERIFY2(message.contains(told), qPrintable(message));
}

void tst_PageCutter::chapterAt_fixedList_data()
{
    QTest::addColumn<bool>("subjectOne");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("chapterId");
    // Positions index a fixed chapter list for each subject. In subject one, positions 4 to 6 are
    // vehicle-specific tables that all carry chapter id 5. Positions past the end or below zero
    // give no table.
    QTest::newRow("km1 0") << true << 0 << u"tb_km1_chapter1"_s << 1;
    QTest::newRow("km1 3") << true << 3 << u"tb_km1_chapter4"_s << 4;
    QTest::newRow("km1 coach") << true << 4 << u"tb_km1_chapter5_keche"_s << 5;
    QTest::newRow("km1 truck") << true << 5 << u"tb_km1_chapter6_huoche"_s << 5;
    QTest::newRow("km1 motorcycle") << true << 6 << u"tb_km1_chapter7_motuo"_s << 5;
    QTest::newRow("km1 beyond") << true << 7 << QString() << 0;
    QTest::newRow("km4 6") << false << 6 << u"tb_km4_chapter7"_s << 7;
    QTest::newRow("km4 motorcycle") << false << 7 << u"tb_km4_chapter8_motuo"_s << 1;
    QTest::newRow("km4 negative") << false << -1 << QString() << 0;
}

void tst_PageCutter::chapterAt_fixedList()
{
    QFETCH(bool, subjectOne);
    QFETCH(int, position);
    QFETCH(QString, table);
    QFETCH(int, chapterId);
    const auto target = PageCutter::ChapterAt(subjectOne ? PageCutter::Subject::One : PageCutter::Subject::Four, position);
    // The optional result must be empty exactly when the row expects no table.
    QCOMPARE(target.has_value(), !table.isEmpty());
    if (target) {
        QCOMPARE(target->table, table);
        QCOMPARE(target->chapterId, chapterId);
    }
}

void tst_PageCutter::checkRange_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("told");
    // The grid passed in has 7 rows, so valid numbers run from 1 to 6. Surrounding spaces are
    // trimmed. A range that reaches row 6, the row with no question, is refused with that row
    // named.
    QTest::newRow("good") << u"2"_s << u"4"_s << QString();
    QTest::newRow("one row") << u" 5 "_s << u"5"_s << QString();
    QTest::newRow("not a number") << u"二"_s << u"4"_s << u"不是整数"_s;
    QTest::newRow("empty end") << u"1"_s << QString() << u"不是整数"_s;
    QTest::newRow("reversed") << u"4"_s << u"2"_s << u"起始序号大于结束序号"_s;
    QTest::newRow("zero") << u"0"_s << u"2"_s << u"超出表格"_s;
    QTest::newRow("beyond the grid") << u"5"_s << u"9"_s << u"超出表格"_s;
    QTest::newRow("empty row after the data") << u"4"_s << u"6"_s << u"第 6 行没有提问"_s;
}

void tst_PageCutter::checkRange()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, told);
    // Rows 1-5 hold questions; row 6 is the empty row after them.
    const auto questionOf = [](int row) { return row <= 5 ? u"问题"_s : QString(); };
    // Both outputs start at -1 so that a failing check can be shown to leave them untouched.
    int from = -1, to = -1;
    const QString message = PageCutter::CheckRange(first, last, 7, questionOf, &from, &to);
    if (told.isEmpty()) {
        QCOMPARE(message, QString());
        QCOMPARE(from, first.trimmed().toInt());
        QCOMPARE(to, last.toInt());
    } else {
        QVERIFY2(message.contains(told), qPrintable(message));
        QCOMPARE(from, -1);
    }
}

// No window is shown, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_PageCutter)
#include "tst_PageCutter.moc"
