/*
 * Drives the whole program through ProgramDriver over a generated subject-one bank to check two
 * features. One turns a handed-in exam's wrong and unanswered questions into a practice, and the
 * other draws ✓/✗ marks on the answer sheet. The helpers open an exam from the main menu through
 * the notice window, answer a question by selecting its cell and showing it, and read cell texts
 * back from the sheet model laid out as rows of 20. The review SQL and the list of wrong questions
 * are checked directly on ExamLogic. Each test resets Settings and puts DialogHelper in test mode,
 * and cleanup fails if any shown message box was left untaken.
 */
#include "AnswerSheet.h"
#include "DialogHelper.h"
#include "ExamLogic.h"
#include "GlobalHelper.h"
#include "ProgramDriver.h"
#include "SqliteHelper.h"
#include "TestBank.h"
#include "ufrmExam.h"
#include "ufrmNotice.h"
#include "ufrmScore.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Settings text handed to every ProgramDriver; the marks test appends a second line to it.
const QString kQuiet = u"IsOpenRead=0"_s;

// Subject one, a paper of 100: 60 single choice and 40 true/false, in two
// chapter tables so a paper mixes them.
QMap<QString, QString> examQuestions()
{
    // Together these make 100 questions, which the exam test expects as FTestCount.
    return {{u"tb_km1_chapter1"_s, generatedQuestions(60, u'C', 1, u"科目一"_s)},
            {u"tb_km1_chapter2"_s, generatedQuestions(40, u'E', 1, u"科目一"_s)}};
}

TfrmExam *startExam(ProgramDriver &p)
{
    // The exam is reached in two steps: the menu item opens the notice, and its btnStart opens the
    // exam that the notice then holds.
    p.window->MainMenuClick(u"全真模拟"_s);
    auto *notice = p.window->findChild<TfrmNotice *>();
    QTest::mouseClick(notice->findChild<QPushButton *>(u"btnStart"_s), Qt::LeftButton);
    return notice->examWindow();
}

QAbstractItemModel *sheetModel(QWidget *window)
{
    return window->findChild<QTableView *>(u"sgShow"_s)->model();
}

QString cellText(QWidget *window, int number)
{
    // Question n sits at row (n-1)/20, column (n-1)%20, so number 21 is row 1, column 0.
    return sheetModel(window)->index((number - 1) / 20, (number - 1) % 20).data(AnswerSheetModel::kCellTextRole).toString();
}

void answer(TfrmExam *exam, int number, bool right)
{
    // The exam is told the question three ways in order: focus moves to it, GetCellText takes
    // column then row (the reverse of index order, so number 21 gives (0, 1)), and ShowTest loads
    // it so FAnswer holds its right answer.
    exam->MoveFocus(number);
    exam->GetCellText((number - 1) % 20, (number - 1) / 20);
    exam->ShowTest();
    QString given = exam->FAnswer;
    if (!right)
        given = given == u"对"_s ? u"错"_s : given == u"错"_s ? u"对"_s : u"A"_s;
    exam->AnswerTest(given);
}

// How many light pixels the lower right corner of question n's cell holds, as
// the sheet paints it now: a ✓ or ✗ drawn there in white.
int lightPixelsInCorner(QTableView *sheet, int number)
{
    const QModelIndex index = sheet->model()->index((number - 1) / 20, (number - 1) % 20);
    const QRect cell = sheet->visualRect(index);
    const QImage image = sheet->viewport()->grab(cell).toImage();
    int light = 0;
    // The scan covers the lower half and the right third of the cell, leaving a 2-pixel margin. It
    // counts pixels whose three channels are all above 180.
    for (int y = image.height() / 2; y < image.height() - 2; ++y) {
        for (int x = image.width() * 2 / 3; x < image.width() - 2; ++x) {
            const QColor colour = image.pixelColor(x, y);
            light += colour.red() > 180 && colour.green() > 180 && colour.blue() > 180;
        }
    }
    return light;
}

} // namespace

// Learning from a handed-in paper: its wrong questions as a practice; and the
// ✓/✗ marks that let both answer sheets read without colour.
class tst_ExamReview final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Message boxes are recorded instead of shown, to be read with TakeShown.
        DialogHelper::SetTestMode(true);
        // Settings go back to defaults, so a setting loaded by one test does not reach the next.
        Settings = TSettings();
    }
    // Any box a test did not take and check fails that test here.
    void cleanup() { QCOMPARE(DialogHelper::TakeShown().size(), 0); }

    void reviewSql_keepsPaperOrderAndOnlyPlainNames()
    {
        // Id 0 and the table name holding "; " and spaces must both be left out of the statement.
        // Ids 7 and 9 are in tb_b and 3 in tb_a.
        const QList<ExamLogic::PaperQuestion> questions{
            {7, u"tb_b"_s}, {3, u"tb_a"_s}, {0, u"tb_a"_s}, {5, u"tb_a; drop table tb_score"_s}, {9, u"tb_b"_s}};
        const QString sql = ExamLogic::ReviewSql(questions);
        // Each table gets one select whose case maps an id to its 1-based place on the paper: 7 is
        // 1st, 3 is 2nd, 9 is 5th. The selects are joined by union all in the order their tables
        // first appear, and the result is ordered by that place, so rows come back as 7, 3, 9.
        QCOMPARE(sql, u" select id, TableName from ("
                      " select id, TableName, case id when 7 then 1 when 9 then 5 end as PaperOrder from tb_b where id in (7, 9)"
                      "\r\n union all\r\n"
                      " select id, TableName, case id when 3 then 2 end as PaperOrder from tb_a where id in (3))"
                      "\r\n order by PaperOrder "_s);
        // When no question has a plain table name, there is no statement at all, just an empty
        // string.
        QCOMPARE(ExamLogic::ReviewSql({{1, u"x y"_s}}), QString());
        // Mark 0 (wrong) and mark -1 (unanswered) both count as wrong, mark 1 does not, and the
        // empty padding cell is skipped. So the result is the ids 8 and 2, in that order.
        const QStringList cells{u"1{4}[B]【1】《tb_a》"_s, u"2{8}[A]【0】《tb_a》"_s, u"3{2}[]【-1】《tb_b》"_s, QString()};
        const QList<ExamLogic::PaperQuestion> wrong = ExamLogic::WrongQuestions(cells);
        QCOMPARE(wrong.size(), 2);
        QCOMPARE(wrong.at(0).id, 8);
        QCOMPARE(wrong.at(1).table, u"tb_b"_s);
    }

    // Unanswered questions earn nothing and count as wrong in the score, so
    // they are practised too.
    void resultSheet_practisesThisPapersWrongQuestions_data()
    {
        QTest::addColumn<bool>("allRight");
        QTest::newRow("wrong and unanswered") << false;
        QTest::newRow("all right") << true;
    }
    void resultSheet_practisesThisPapersWrongQuestions()
    {
        QFETCH(bool, allRight);
        TestBank bank(examQuestions());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        ProgramDriver p(bank, kQuiet);
        TfrmExam *exam = startExam(p);
        QCOMPARE(exam->FTestCount, 100);
        QStringList expected; // "id 《table》" of the wrong ones, in paper order
        for (int n = 1; n <= 100; ++n) {
            // Every 11th question is left open and every 7th is answered wrongly; for 77, being
            // open wins. That gives 9 open and 13 wrong, so 22 expected. In the all-right row
            // every question is answered rightly.
            const bool open = !allRight && n % 11 == 0;
            const bool right = allRight || n % 7 != 0;
            if (!open)
                answer(exam, n, right);
            // Id and table are read back from the sheet cell, which is where the practice will be
            // compared.
            const SheetCell cell = SheetCell::fromText(cellText(exam, n));
            if (open || !right)
                expected << cell.id + u"《"_s + cell.table + u"》"_s;
        }
        exam->SubmitPaper();
        // Taken on the sheet after handing in, but not part of the score.
        if (!allRight)
            answer(exam, 11, true);
        TfrmScore *score = exam->scoreWindow();
        QVERIFY(score && score->isVisible());
        auto *review = score->findChild<QPushButton *>(u"btnReview"_s);
        QVERIFY(review && review->isVisible());
        if (allRight) {
            // With no wrong question the button stays visible but cannot be pressed.
            QVERIFY(!review->isEnabled());
            QCOMPARE(review->text(), u"本次没有错题"_s);
            return;
        }
        QVERIFY(review->isEnabled());
        QCOMPARE(review->text(), u"查看本次错题"_s);
        // SubmitPaper stored this row; in the mixed row its WrongCount must be 22, the same as the
        // list built above.
        const int wrongCount = SqliteHelper::GetTable(u"select WrongCount from tb_score"_s).FieldAsInteger(u"WrongCount"_s);
        QCOMPARE(expected.size(), wrongCount);

        QTest::mouseClick(review, Qt::LeftButton);
        // The title ends with the count of wrong questions, 22 here.
        QVERIFY(p.text(u"lblCarTitle"_s).endsWith(u"［本次错题 · %1 题］"_s.arg(wrongCount)));
        QCOMPARE(p.window->FTestCount, wrongCount);
        QStringList practised;
        for (int n = 1; n <= wrongCount; ++n) {
            const SheetCell cell = SheetCell::fromText(cellText(p.window.get(), n));
            // Every practised question starts unanswered, whatever was given in the exam.
            QCOMPARE(cell.mark, u"-1"_s);
            practised << cell.id + u"《"_s + cell.table + u"》"_s;
        }
        // Same ids, tables and order as on the paper, which is what the order in ReviewSql keeps.
        QCOMPARE(practised, expected);
        // The exam and its notice step aside for the practice.
        QVERIFY(!exam->isVisible());
        QVERIFY(!score->isVisible());
        QVERIFY(!p.window->findChild<TfrmNotice *>()->isVisible());
        // The practice opens on its first question.
        QCOMPARE(p.window->FIndex, 1);

        // A practice like any other: a wrong answer shows the analysis.
        p.key(p.window->FAnswer == u"对"_s ? Qt::Key_B : Qt::Key_A);
        QCOMPARE(SheetCell::fromText(cellText(p.window.get(), 1)).mark, u"0"_s);
        QVERIFY(p.find<QWidget>(u"memAnalysis"_s)->isVisible());
    }

    // A right or wrong cell carries ✓ or ✗ on both sheets (the exam's still
    // shows no answer letters); the setting takes them away.
    void sheets_markRightAndWrongCells_data()
    {
        QTest::addColumn<bool>("exam");
        QTest::addColumn<bool>("marks");
        QTest::newRow("practice, marks on") << false << true;
        QTest::newRow("practice, marks off") << false << false;
        QTest::newRow("exam, marks on") << true << true;
        QTest::newRow("exam, marks off") << true << false;
    }
    void sheets_markRightAndWrongCells()
    {
        QFETCH(bool, exam);
        QFETCH(bool, marks);
        TestBank bank(examQuestions());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        // Appending SheetMarks=0 turns the marks off, and the next line checks that the setting
        // was read.
        ProgramDriver p(bank, kQuiet + (marks ? QString() : u"\nSheetMarks=0"_s));
        QCOMPARE(Settings.SheetMarks, marks);
        QWidget *window = p.window.get();
        if (exam) {
            TfrmExam *examWindow = startExam(p);
            answer(examWindow, 1, true);
            answer(examWindow, 2, false);
            window = examWindow;
        } else {
            // In practice the main window's own sheet is used, and it is answered with keys and
            // cell clicks.
            p.key(Qt::Key_B); // question 1 (single choice, B) right
            p.clickCell(2);
            p.key(Qt::Key_A); // question 2 wrong
        }
        QTableView *sheet = window->findChild<QTableView *>(u"sgShow"_s);
        // The window must be exposed before the grab, or the cells are not painted.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QAbstractItemModel *model = sheet->model();
        // Questions 1 to 3 sit in row 0, columns 0 to 2. Question 3 is unanswered and gets no
        // mark.
        QCOMPARE(model->index(0, 0).data(AnswerSheetModel::kMarkRole).toString(), u"✓"_s);
        QCOMPARE(model->index(0, 1).data(AnswerSheetModel::kMarkRole).toString(), u"✗"_s);
        QCOMPARE(model->index(0, 2).data(AnswerSheetModel::kMarkRole).toString(), QString());
        if (exam)
            QCOMPARE(model->index(0, 1).data().toString(), u"2"_s);

        for (int number : {1, 2}) {
            const int light = lightPixelsInCorner(sheet, number);
            // With marks on, more than 4 light pixels must be found. With marks off none may be
            // found, so nothing else light is painted in that corner.
            if (marks)
                QVERIFY2(light > 4, qPrintable(QString::number(light)));
            else
                QCOMPARE(light, 0);
        }
    }
};

QTEST_MAIN(tst_ExamReview)
#include "tst_ExamReview.moc"
