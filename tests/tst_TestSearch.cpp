/*
 * Exercises the keyword search window end to end against a small generated test bank: the SQL text
 * and bound parameters built by TestSearch, the rows listed in the grid, the search's independence
 * from the current practice bank, and the viewer opened from a row. SearchFixture wraps one search
 * window, sets its car radio button, option checkboxes and keyword, submits with Return, and reads
 * the grid back as "id/table/chapter title" strings. The viewer tests open rows through the
 * fixture or a real double click, then check the labelled question text, prev/next stepping and
 * picture handling. Each test runs with dialogs in test mode, and cleanup fails the test if any
 * dialog was shown and not taken.
 */
#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "LearnerNotes.h"
#include "PictureBox.h"
#include "ProgramDriver.h"
#include "SqliteHelper.h"
#include "TestBank.h"
#include "TestSearch.h"
#include "ufrmBigPic.h"
#include "ufrmTestSearch.h"
#include "ufrmTestView.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Bank 1 spans two chapter tables whose ids both start at 1. 停车 is in the
// question text of (1, chapter1), (3, chapter1) and (1, chapter2), and only in
// option B of (2, chapter1).
QMap<QString, QString> searchBank()
{
    // Maps each chapter table to its question records; the km4 table is filled by
    // generatedQuestions so that bank has content too.
    return {
        {u"tb_km1_chapter1"_s,
         u"id: 1\nspecial: EA\nquestion: 在路口停车让行。\nanswer: 对\nanalysis: 依据让行规定。\n\n"
         u"id: 2\nspecial: CA\nquestion: 遇到校车上下学生时怎样做？\nA: 减速通过\nB: 停车等待\nC: 加速超越\nD: 连续鸣喇叭\n"
         u"answer: B\nanalysis: 依据校车安全条例。\n\n"
         u"id: 3\nspecial: CA\nquestion: 路边停车时应当注意什么？\nA: 甲\nB: 乙\nC: 丙\nD: 丁\nanswer: A\nanalysis: 解析三。\n\n"
         u"id: 4\nspecial: EA\nquestion: 驾驶人说'我知道'后离开。\nanswer: 错\nanalysis: 解析四。\n\n"_s},
        {u"tb_km1_chapter2"_s,
         u"id: 1\nspecial: CA\nquestion: 高速公路上临时停车应开启什么灯？\nA: 危险报警闪光灯\nB: 远光灯\nC: 雾灯\nD: 近光灯\n"
         u"answer: A\nanalysis: 解析五。\n\n"
         u"id: 2\nspecial: EA\nquestion: 夜间会车应当使用近光灯。\nanswer: 对\nanalysis: 解析六。\n\n"_s},
        {u"tb_km4_chapter1"_s, generatedQuestions(2, u'D')},
    };
}

// Reads the chapter title from the chapter view for that car; car 6 reads the km4 view and any
// other car the km1 view. The grid shows titles, so expected chapter numbers are turned into
// titles with this before comparing.
QString chapterTitle(int carId, int chapterId)
{
    const QString view = carId == 6 ? u"vb_km4_chapter"_s : u"vb_km1_1xiaoche_chapter"_s;
    return SqliteHelper::GetTable(u"select Title from %1 where id = ?"_s.arg(view), kDataFile, {chapterId})
        .FieldAsString(u"Title"_s);
}

// A search window over the test bank, driven through its controls.
struct SearchFixture
{
    // Declared before search so it is built before search is parented to it and outlives it on
    // destruction.
    QWidget owner;
    TfrmTestSearch search{&owner};

    SearchFixture()
    {
        // The window opens on the current bank, so bank 1 is made current before it is shown.
        SetCurrentBank(1);
        search.show();
    }
    template<typename T>
    T *find(const QString &name) const
    {
        return search.findChild<T *>(name);
    }
    void run(const QString &keyword, const QString &options = {}, int carId = 1)
    {
        // Radio buttons are numbered from zero, so car 1 checks rbCar0 and car 6 checks rbCar5.
        find<QRadioButton>(u"rbCar%1"_s.arg(carId - 1))->setChecked(true);
        // Every option box is set, so an option left out of the string is unchecked even if an
        // earlier run checked it.
        for (const QChar letter : u"ABCD"_s)
            find<QCheckBox>(u"chkOption"_s + letter)->setChecked(options.contains(letter));
        find<QLineEdit>(u"edtKeyword"_s)->setText(keyword);
        QTest::keyClick(find<QLineEdit>(u"edtKeyword"_s), Qt::Key_Return); // the default button
    }
    // Each listed row as "id/table/chapter title".
    QStringList rows() const
    {
        QStringList list;
        // Grid rows are 1-based; column 1 holds the question id, 9 the source table and 8 the
        // chapter title.
        for (int r = 1; r <= search.RowCount(); ++r)
            list << search.Cell(r, 1) + u'/' + search.Cell(r, 9) + u'/' + search.Cell(r, 8);
        return list;
    }
    // The viewer is checked for null where a test has not yet searched or opened a row.
    TfrmTestView *view() const { return search.viewer(); }
    QString viewText() const { return view()->findChild<QLabel *>(u"lblTest"_s)->text(); }
    QString message() const { return view()->findChild<QLabel *>(u"lblMsg"_s)->text(); }
    void open(int row)
    {
        // The row is selected first because the double-click handler opens whichever row is
        // selected.
        search.SelectRow(row);
        search.sgDblClick();
    }
};

} // namespace

class tst_TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Test mode records dialogs instead of showing them, which cleanup relies on.
        DialogHelper::SetTestMode(true);
    }
    void cleanup()
    {
        QCOMPARE(DialogHelper::TakeShown().size(), 0);
    }

    void statement_groupsLikeTestsUnderTheJoin_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("condition");
        // Each checked option adds one "or OptionX like ?" clause inside the parentheses, in A to
        // D order, after the question clause.
        QTest::newRow("question only") << QString() << u" where a.ChapterID = b.ID  and ( Question like ?\r\n )\r\n"_s;
        QTest::newRow("option B") << u"B"_s
                                  << u" where a.ChapterID = b.ID  and ( Question like ?\r\n or OptionB  like ?\r\n )\r\n"_s;
        QTest::newRow("all options") << u"ABCD"_s
                                     << u" where a.ChapterID = b.ID  and ( Question like ?\r\n or OptionA  like ?\r\n"
                                        u" or OptionB  like ?\r\n or OptionC  like ?\r\n or OptionD  like ?\r\n )\r\n"_s;
    }
    void statement_groupsLikeTestsUnderTheJoin()
    {
        QFETCH(QString, options);
        QFETCH(QString, condition);
        const TestSearch::OptionColumns columns{options.contains(u'A'), options.contains(u'B'), options.contains(u'C'),
                                                options.contains(u'D')};
        const TestSearch::Statement s =
            TestSearch::SearchStatement(u"vb_km1_1xiaoche"_s, u"vb_km1_1xiaoche_chapter"_s, u"50%_'x"_s, columns);
        QCOMPARE(s.text, u" select *, a.ID as aID \r\n from vb_km1_1xiaoche a, vb_km1_1xiaoche_chapter b\r\n"_s
                             + condition + u"order by a.ID asc, a.TableName asc \r\n"_s);
        // One bound pattern per LIKE; the keyword's own % and _ stay wildcards.
        QCOMPARE(s.params, QVariantList(options.size() + 1, u"%50%_'x%"_s));
        // A view or table name that is more than a bare identifier makes either builder return
        // empty statement text.
        QVERIFY(TestSearch::SearchStatement(u"vb_km1_1xiaoche; drop"_s, u"b"_s, u"x"_s, columns).text.isEmpty());
        QVERIFY(TestSearch::QuestionStatement(u"tb_km1_chapter1 a --"_s, u"b"_s, u"1"_s).text.isEmpty());
    }

    void search_listsEachMatchOnceWithItsChapter_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("expected"); // id/table/chapter number
        // Matches are ordered by id, then table name, so id 1 of chapter2 comes before id 3 of
        // chapter1.
        QTest::newRow("question text") << u"停车"_s << QString()
                                       << QStringList{u"1/tb_km1_chapter1/1"_s, u"1/tb_km1_chapter2/2"_s,
                                                      u"3/tb_km1_chapter1/1"_s};
        // The surrounding spaces must be dropped from the keyword, or "%  停车 %" would miss these
        // questions.
        QTest::newRow("option B too") << u"  停车 "_s << u"B"_s
                                      << QStringList{u"1/tb_km1_chapter1/1"_s, u"1/tb_km1_chapter2/2"_s,
                                                     u"2/tb_km1_chapter1/1"_s, u"3/tb_km1_chapter1/1"_s};
        // 近光灯 is option D of (1, chapter2) and the question text of (2, chapter2).
        QTest::newRow("every option") << u"近光灯"_s << u"ABCD"_s
                                      << QStringList{u"1/tb_km1_chapter2/2"_s, u"2/tb_km1_chapter2/2"_s};
        // The single quotes travel in a bound parameter, so they are matched as plain characters.
        QTest::newRow("single quote") << u"说'我知道'"_s << u"ABCD"_s << QStringList{u"4/tb_km1_chapter1/1"_s};
        // % and _ in the keyword act as wildcards: "高速%停_" matches 高速公路上临时停车….
        QTest::newRow("wildcards") << u"高速%停_"_s << QString() << QStringList{u"1/tb_km1_chapter2/2"_s};
        QTest::newRow("nothing") << u"无此内容"_s << u"ABCD"_s << QStringList();
    }
    void search_listsEachMatchOnceWithItsChapter()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, options);
        QFETCH(QStringList, expected);
        TestBank bank(searchBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        SearchFixture f;
        f.run(u"路口"_s); // a previous list that the new search must replace
        f.run(keyword, options);
        for (QString &row : expected) {
            // The third section is the expected chapter number, replaced here by its title.
            const int chapter = row.section(u'/', 2).toInt();
            row = row.section(u'/', 0, 1) + u'/' + chapterTitle(1, chapter);
        }
        QCOMPARE(f.rows(), expected);
        QCOMPARE(f.find<QLabel>(u"lblCount"_s)->text(), QString::number(expected.size()));
        // After a search the viewer already exists and holds the new list's length.
        QCOMPARE(f.view()->fTestCount, expected.size());
        for (int r = 1; r <= expected.size(); ++r)
            QCOMPARE(f.search.Cell(r, 0), QString::number(r));
        // Column 9 (the table name) is read through Cell but kept hidden from the user.
        QVERIFY(f.find<QTableView>(u"sg"_s)->isColumnHidden(9));
        // Searching car 1 leaves the current bank's car id as it was.
        QCOMPARE(CurrentBank.CarID, 1);
    }

    // A search has its own bank: neither a blank nor a real keyword changes
    // the current bank or the practice list and its title.
    void search_leavesThePracticeAndItsBankAlone()
    {
        TestBank bank(searchBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        ProgramDriver p(bank);
        TfrmTestSearch search(p.window.get());
        search.show();
        // The window's car choice starts on the current bank, here car 1.
        QVERIFY(search.findChild<QRadioButton *>(u"rbCar0"_s)->isChecked()); // opens on the current bank
        search.findChild<QLineEdit *>(u"edtKeyword"_s)->setText(u"停车"_s);
        search.btnSearchClick();
        QCOMPARE(search.RowCount(), 3);

        const QString practiceTitle = p.text(u"lblCarTitle"_s);
        QVERIFY(practiceTitle.endsWith(u"［顺序练习］"_s));
        // rbCar5 picks car 6; the blank keyword is searched first, then a real one, and neither
        // may move the current bank.
        search.findChild<QRadioButton *>(u"rbCar5"_s)->setChecked(true);
        search.findChild<QLineEdit *>(u"edtKeyword"_s)->setText(u"   "_s);
        search.btnSearchClick();
        search.findChild<QLineEdit *>(u"edtKeyword"_s)->setText(u"停车"_s);
        search.btnSearchClick();
        QCOMPARE(search.searchedBank().CarID, 6);
        QCOMPARE(CurrentBank.CarID, 1);
        QCOMPARE(p.text(u"lblCarTitle"_s), practiceTitle);
        // Ordered practice goes on saving its position.
        p.clickCell(3);
        p.key(Qt::Key_A);
        QCOMPARE(p.setting(u"LastTestID1"_s), u"3"_s);

        // Shown again later, the window opens on whatever bank is current then.
        search.hide();
        // Car 7 is current when the window is shown again, so rbCar6 must be checked.
        SetCurrentBank(7);
        search.show();
        QVERIFY(search.findChild<QRadioButton *>(u"rbCar6"_s)->isChecked());
    }

    void viewer_showsTheLabelledQuestion_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noted");
        // Sections are separated by blank lines; %1 is filled with the chapter title of chapter 1
        // in the test.
        QTest::newRow("true/false") << 1 << u"【章节名称】%1\n\n【试题提问】在路口停车让行。\n\n【正确答案】对\n\n"
                                            u"【试题分析】依据让行规定。\n"_s << false;
        // A starred question with a note gets the star mark and the note section appended after
        // the analysis.
        QTest::newRow("starred, with a note") << 1 << u"【章节名称】%1\n\n【试题提问】在路口停车让行。\n\n【正确答案】对\n\n"
                                                      u"【试题分析】依据让行规定。\n\n★ 已收藏\n\n【我的笔记】先看停止线\n"_s << true;
        QTest::newRow("choice") << 3 << u"【章节名称】%1\n\n【试题提问】遇到校车上下学生时怎样做？\n\n【正确答案】B\n\n"
                                        u"【选项   A】减速通过\n\n【选项   B】停车等待\n\n【选项   C】加速超越\n\n"
                                        u"【选项   D】连续鸣喇叭\n\n【试题分析】依据校车安全条例。\n"_s << false;
    }
    void viewer_showsTheLabelledQuestion()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(bool, noted);
        TestBank bank(searchBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        if (noted) {
            QVERIFY(LearnerNotes::SetStarred(u"tb_km1_chapter1"_s, 1, u"在路口停车让行。"_s, true));
            QVERIFY(LearnerNotes::SetNote(u"tb_km1_chapter1"_s, 1, u"在路口停车让行。"_s, u"先看停止线"_s));
        }
        SearchFixture f;
        // Row 3 is question 2 of chapter1, the only choice question among these rows.
        f.run(u"停车"_s, u"B"_s); // rows: 1/ch1, 1/ch2, 2/ch1, 3/ch1
        // The chapter comes from the searched bank even after the current bank moved on.
        SetCurrentBank(6);
        f.open(row);
        QVERIFY(f.view()->isVisible());
        QCOMPARE(f.viewText(), text.arg(chapterTitle(1, 1)));
        QVERIFY(!f.view()->findChild<PictureBox *>(u"imgTest"_s)->isVisible());
    }

    void viewer_stepsInShownOrderAndStopsAtBothEnds()
    {
        TestBank bank(searchBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        SearchFixture f;
        f.run(u"停车"_s, u"B"_s); // 1/ch1, 1/ch2, 2/ch1, 3/ch1
        auto *sg = f.find<QTableView>(u"sg"_s);
        // A real double click on the first row.
        const QPoint firstRow = sg->visualRect(sg->model()->index(0, 2)).center();
        QTest::mouseClick(sg->viewport(), Qt::LeftButton, {}, firstRow);
        QTest::mouseDClick(sg->viewport(), Qt::LeftButton, {}, firstRow);
        QVERIFY(f.view() && f.view()->isVisible());
        QCOMPARE(f.view()->fCurrentRow, 1);
        auto *prev = f.view()->findChild<QPushButton *>(u"btnPrev"_s);
        auto *next = f.view()->findChild<QPushButton *>(u"btnNext"_s);
        prev->click();
        // Stepping back from row 1 keeps the same question and reports that it is the first.
        QCOMPARE(f.message(), u"提示:  已经是第一题"_s);
        QCOMPARE(f.view()->fCurrentRow, 1);
        QVERIFY(f.viewText().contains(u"在路口停车让行"_s));

        next->click();
        QCOMPARE(f.message(), u"提示: "_s);
        // Row 2 has id 1 like row 1 but comes from chapter2, so the viewer must tell rows apart by
        // table too.
        QVERIFY(f.viewText().contains(u"高速公路上临时停车"_s)); // same id, other table
        // Stepping in the viewer also moves the grid's selection.
        QCOMPARE(f.search.SelectedRow(), 2);

        // Sorted by question text descending the order is 遇到 (2/ch1), 在路口 (1/ch1),
        // 路边 (3/ch1), 高速 (1/ch2) by the locale's collation; whatever it is, steps
        // follow the grid as shown from where the shown question now stands.
        sg->sortByColumn(2, Qt::DescendingOrder);
        // After sorting, the 高速 question's new row is found by its text.
        int shown = 0;
        for (int r = 1; r <= f.search.RowCount(); ++r)
            if (f.search.Cell(r, 2).startsWith(u"高速"_s))
                shown = r;
        QVERIFY(shown > 0);
        // If the shown question sorted to the last row, next must refuse and prev must show the
        // row above; otherwise next moves to the row below.
        if (shown == f.search.RowCount()) {
            next->click();
            QCOMPARE(f.message(), u"提示:  已经是最后一题"_s);
            prev->click();
            QCOMPARE(f.viewText().section(u"\n\n"_s, 1, 1), u"【试题提问】"_s + f.search.Cell(shown - 1, 2));
        } else {
            next->click();
            QCOMPARE(f.view()->fCurrentRow, shown + 1);
            QCOMPARE(f.viewText().section(u"\n\n"_s, 1, 1), u"【试题提问】"_s + f.search.Cell(shown + 1, 2));
        }
        // Five clicks exceed the four rows, so the viewer must stop on row 4 whatever the sorted
        // order is.
        for (int i = 0; i < 5; ++i)
            next->click();
        QCOMPARE(f.view()->fCurrentRow, 4);
        QCOMPARE(f.message(), u"提示:  已经是最后一题"_s);
        QCOMPARE(f.viewText().section(u"\n\n"_s, 1, 1), u"【试题提问】"_s + f.search.Cell(4, 2));

        // A shorter new list: stepping stays inside it.
        f.run(u"路口"_s);
        QCOMPARE(f.view()->fTestCount, 1);
        next->click();
        QCOMPARE(f.message(), u"提示:  已经是最后一题"_s);
        prev->click();
        QCOMPARE(f.message(), u"提示:  已经是第一题"_s);

        // Closing the search window leaves the viewer open.
        f.search.close();
        QVERIFY(f.view()->isVisible());
    }

    void viewer_showsPictureWhateverTheCaseOfItsName()
    {
        TestBank bank(searchBank());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        // The file name is saved in upper case under Pic1 to check the picture is found whatever
        // the case.
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(bank.dataDir() + u"/Pic1/Sign_Stop.JPG"_s, "JPG"));
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_km1_chapter1 set PicName = ? where id = ?"_s, kDataFile,
                                      {u"Sign_Stop.JPG"_s, 1}));
        // Question 3 names a picture file that does not exist.
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_km1_chapter1 set PicName = ? where id = ?"_s, kDataFile,
                                      {u"gone.jpg"_s, 3}));
        SearchFixture f;
        // Rows are 1/chapter1 (with the picture), 1/chapter2 (no picture name) and 3/chapter1
        // (missing file).
        f.run(u"停车"_s); // 1/ch1, 1/ch2, 3/ch1
        f.open(1);
        auto *img = f.view()->findChild<PictureBox *>(u"imgTest"_s);
        QVERIFY(img->isVisible());
        QCOMPARE(img->missingPicture(), QString());
        QVERIFY(!img->currentPixmap().isNull());

        // Clicking the picture opens an enlarged copy as a TfrmBigPic child of the viewer.
        QTest::mouseClick(img, Qt::LeftButton);
        auto *big = f.view()->findChild<TfrmBigPic *>();
        QVERIFY(big && big->isVisible());
        big->hide();

        f.open(3);
        QVERIFY(img->isVisible());
        // A missing file keeps the picture box visible and reports the missing name.
        QCOMPARE(img->missingPicture(), u"gone.jpg"_s);
        QTest::mouseClick(img, Qt::LeftButton); // nothing to enlarge
        QVERIFY(!big->isVisible());

        // Row 2 has no picture name, so the box is hidden.
        f.open(2);
        QVERIFY(!img->isVisible());
    }
};

QTEST_MAIN(tst_TestSearch)
#include "tst_TestSearch.moc"
