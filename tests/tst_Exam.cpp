/*
 * Qt Test suite that drives the exam flow end to end: the notice dialog starts an exam window,
 * questions are answered through the answer sheet, keys and buttons, and the paper is handed in
 * through the confirmation and score windows, by the countdown, or not at all when the window is
 * closed. Before each test, init builds a fresh bank in a temporary folder and creates a new main
 * window, host and notice, and cleanup destroys them again, so answers and score rows never carry
 * over from one test to the next. The helpers address a question by its number on the sheet, which
 * lays out 20 cells per row. With DialogHelper in test mode, message boxes are recorded and can be
 * answered in advance: TakeShown drains the record and AnswerNext queues a reply.
 */
#include "AnswerSheet.h"
#include "DialogHelper.h"
#include "FakeSpeechEngine.h"
#include "GlobalHelper.h"
#include "PracticeHost.h"
#include "SqliteHelper.h"
#include "TestBank.h"
#include "ufrmExam.h"
#include "ufrmNotice.h"
#include "ufrmScore.h"
#include "ufrmSubmit.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The question files of the exam bank. Subject one: 60 single choice and 40
// true/false, the last of them with a picture, so its exam view yields a
// paper of 100. Subject four: 20 true/false, 20 single and 10 multiple choice,
// a paper of 50. The motorcycle subject-four table stays empty: no paper.
QMap<QString, QString> examQuestions()
{
    // The picture question gets id 100, the last id of subject one, so pictureOpensFullSize finds
    // it on the sheet by the text "{100}"; its answer is 错.
    const QString picture = u"id: 100\nspecial: EBO\nquestion: 图中标志表示注意行人。\npic: test_sign.jpg\n"
                            "answer: 错\nanalysis: 测试解析。\n\n"_s;
    // Ids run on from block to block: subject one is 1–60 single choice, 61–99 true/false and 100
    // for the picture; subject four is 1–20 true/false, 21–40 single choice and 41–50 multiple
    // choice. The tests rely on these ranges when they pick question numbers.
    return {{u"tb_km1_chapter1"_s, generatedQuestions(60, u'C', 1, u"科目一"_s)
                                       + generatedQuestions(39, u'E', 61, u"科目一"_s) + picture},
            {u"tb_km4_chapter1"_s, generatedQuestions(20, u'E', 1, u"科目四"_s)
                                       + generatedQuestions(20, u'C', 21, u"科目四"_s)
                                       + generatedQuestions(10, u'D', 41, u"科目四"_s)}};
}

// A data folder of its own with the exam bank and its picture, as TestBank
// does for banks without pictures.
class ExamBank
{
public:
    // Writes one text file per table, copies the picture next to them, then runs the bank build
    // into the Data folder. The exit code and output are kept for isValid and output instead of
    // failing here.
    ExamBank()
    {
        const QString bankDir = m_dir.filePath(u"bank"_s);
        const QMap<QString, QString> files = examQuestions();
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            writeTextFile(bankDir + u"/questions/"_s + it.key() + u".txt"_s, it.value());
        QDir().mkpath(bankDir + u"/pictures"_s);
        QFile::copy(QStringLiteral(MOHE_TEST_DATA) + u"/small/pictures/test_sign.svg"_s,
                    bankDir + u"/pictures/test_sign.svg"_s);
        // Any SQLite connection still open is closed before the new data file is built.
        SqliteDatabase::CloseAll();
        m_exitCode = TestBank::runBankbuild(bankDir, m_dir.filePath(u"Data"_s), m_output);
        // The variable points the code under test at the freshly built Data folder.
        qputenv("MOHE_DATA_DIR", QFile::encodeName(m_dir.filePath(u"Data"_s)));
    }
    ~ExamBank()
    {
        // This runs before the QTemporaryDir member is destroyed, so connections are closed before
        // the folder and its data file are removed.
        SqliteDatabase::CloseAll();
        qunsetenv("MOHE_DATA_DIR");
    }
    Q_DISABLE_COPY_MOVE(ExamBank)

    bool isValid() const { return m_exitCode == 0; }
    QString output() const { return m_output; }

private:
    QTemporaryDir m_dir;
    // Starts at -1, so the bank counts as invalid unless the build ran and returned 0.
    int m_exitCode = -1;
    QString m_output;
};

// The main window as the exam sees it: only reading aloud matters here.
class FakeHost final : public PracticeHost
{
public:
    // These overrides do nothing.
    void ShowCartTitle() override {}
    void StartWholeBankPractice(bool) override {}
    void setStringGridContent(const QString &) override {}
    void AppendModeText(const QString &) override {}
    void SetOfferResume(bool) override {}
    void SetAutoSetIsWrongFalse() override {}
    // Only ReadTest keeps what it gets: each text sent for reading is appended to read in order,
    // for readsQuestionsAndStopsOnClose to check.
    void ReadTest(const QString &text) override { read << text; }

    QStringList read;
};

// Returns the first column of the first row as a string, or an empty string when the query yields
// no rows; counts therefore come back as text such as "0".
QString query(const QString &sql, const QVariantList &params = {})
{
    SqliteTable t = SqliteHelper::GetTable(sql, kDataFile, params);
    return t.Eof() ? QString() : t.FieldAsString(t.ColumnNames().first());
}

int scoreRows()
{
    // The tests use this count to prove that a paper was stored exactly once, or not at all.
    return query(u"select count(*) from tb_score"_s).toInt();
}

// isDid/isWrong/WrongTimes of a question.
QString progress(const QString &table, const QString &id)
{
    // The three columns are joined into one string: a right answer leaves "1/0/0" and a first
    // wrong answer "0/1/1". The table name is put in with arg, so only the test's own table names
    // may be passed.
    SqliteTable t = SqliteHelper::GetTable(
        u"select isDid || '/' || isWrong || '/' || WrongTimes as p from %1 where id = ?"_s.arg(table), kDataFile,
        {id});
    return t.FieldAsString(u"p"_s);
}

} // namespace

// Each test slot runs between init and cleanup. The slots ending in _data supply the rows that the
// slot of the same name fetches.
class tst_Exam final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noticeShowsSeatAndCloses();
    void startFillsTheSheet_data();
    void startFillsTheSheet();
    void bankWithoutPaperStartsNoExam();
    void questionShownByType_data();
    void questionShownByType();
    void answerMarksTheCell_data();
    void answerMarksTheCell();
    void givenAnswerCannotBeChanged();
    void answerWithoutQuestionDoesNothing();
    void autoNextMovesAfterEveryAnswer_data();
    void autoNextMovesAfterEveryAnswer();
    void submitStoresOnceAndShowsResult();
    void fullMarksPass();
    void countdownSubmitsOnce_data();
    void countdownSubmitsOnce();
    void newPaperResetsTheWindow_data();
    void newPaperResetsTheWindow();
    void readsQuestionsAndStopsOnClose();
    void pictureOpensFullSize();

private:
    // Selects the bank by car id, shows the notice and clicks its start button. It returns the
    // notice's exam window, which may be null or hidden when the bank has no paper.
    TfrmExam *start(int carId);
    QTableView *sheet() const { return m_notice->examWindow()->findChild<QTableView *>(u"sgShow"_s); }
    QString cellText(int number) const;
    QString mark(int number) const { return SheetCell::fromText(cellText(number)).mark; }
    QColor cellColour(int number) const;
    void clickCell(int number);
    // Keys go to the sheet widget, so each keyboard shortcut takes the same path a user's
    // keystroke would.
    void key(Qt::Key key) { QTest::keyClick(sheet(), key); }
    // Answers the question on screen by keys, rightly or not.
    void answerByKeys(bool right);
    // These lookups assume the exam window exists, so they may only be used after start.
    QString label(const QString &name) const
    {
        return m_notice->examWindow()->findChild<QLabel *>(name)->text();
    }
    QPushButton *examButton(const QString &name) const
    {
        return m_notice->examWindow()->findChild<QPushButton *>(name);
    }
    // With MOHE_EXAM_SHOTS set (and a real display), the screen as a file there.
    void shot(const QString &name);

    // cleanup resets these in the reverse of their declaration order.
    std::unique_ptr<ExamBank> m_bank;
    std::unique_ptr<QMainWindow> m_main;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<TfrmNotice> m_notice;
};

void tst_Exam::initTestCase()
{
    // Runs once, before the first test, so no message box can block the run.
    DialogHelper::SetTestMode(true);
}

void tst_Exam::init()
{
    // A new bank for every test keeps marks, progress columns and score rows from leaking between
    // tests.
    m_bank = std::make_unique<ExamBank>();
    QVERIFY2(m_bank->isValid(), qPrintable(m_bank->output()));
    // The global settings are reset, then given the room and seat that the title checks expect:
    // "墨禾考场" followed by "第 1 考台".
    Settings = TSettings{};
    Settings.ExamRoom = u"墨禾考场"_s;
    Settings.ExamNO = u"第 1 考台"_s;
    SetCurrentBank(1);
    DialogHelper::SetTestMode(true);
    m_main = std::make_unique<QMainWindow>();
    // The main window gets a fixed size so that the optional screenshots have the same layout
    // every time.
    m_main->resize(1012, 692);
    m_main->show();
    m_host = std::make_unique<FakeHost>();
    // The notice gets a pointer to the host and is parented to the main window.
    m_notice = std::make_unique<TfrmNotice>(m_host.get(), m_main.get());
}

void tst_Exam::cleanup()
{
    // The notice goes first because it was handed the host pointer; the bank goes last, so its
    // destructor closes connections only after every window is gone.
    m_notice.reset();
    m_host.reset();
    m_main.reset();
    m_bank.reset();
}

TfrmExam *tst_Exam::start(int carId)
{
    SetCurrentBank(carId);
    m_notice->show();
    QTest::mouseClick(m_notice->findChild<QPushButton *>(u"btnStart"_s), Qt::LeftButton);
    return m_notice->examWindow();
}

QString tst_Exam::cellText(int number) const
{
    // Question n sits at row (n-1)/20 and column (n-1)%20, so question 41 is at row 2, column 0.
    // kCellTextRole returns the cell's full text, while the display role shows only the number.
    const QModelIndex index = sheet()->model()->index((number - 1) / 20, (number - 1) % 20);
    return index.data(AnswerSheetModel::kCellTextRole).toString();
}

QColor tst_Exam::cellColour(int number) const
{
    const QModelIndex index = sheet()->model()->index((number - 1) / 20, (number - 1) % 20);
    return index.data(Qt::BackgroundRole).value<QColor>();
}

void tst_Exam::clickCell(int number)
{
    const QModelIndex index = sheet()->model()->index((number - 1) / 20, (number - 1) % 20);
    // The click lands at the centre of the cell's rectangle on the viewport, so the cell must be
    // visible in the view.
    QTest::mouseClick(sheet()->viewport(), Qt::LeftButton, {}, sheet()->visualRect(index).center());
}

void tst_Exam::answerByKeys(bool right)
{
    TfrmExam *exam = m_notice->examWindow();
    // A multiple-choice answer is only taken after Key_O, which is sent once all the letters are
    // in.
    const bool multiple = exam->FTestType == AnswerLogic::MultipleChoice;
    QString answer = exam->FAnswer;
    if (!right)
        answer = answer == u"对"_s ? u"错"_s : answer == u"错"_s ? u"对"_s : answer == u"A"_s ? u"B"_s : u"A"_s;
    // 对 is typed as A and 错 as B; the letters A to D are typed as their own keys.
    for (QChar letter : answer) {
        if (letter == u'对')
            key(Qt::Key_A);
        else if (letter == u'错')
            key(Qt::Key_B);
        else
            key(Qt::Key(Qt::Key_A + (letter.unicode() - u'A')));
    }
    if (multiple)
        key(Qt::Key_O);
}

void tst_Exam::shot(const QString &name)
{
    const QString dir = qEnvironmentVariable("MOHE_EXAM_SHOTS");
    // Without the variable, no screenshots are taken and the tests run without waiting.
    if (dir.isEmpty())
        return;
    // The wait gives the windows time to paint before ImageMagick's import grabs the whole root
    // window into the PNG.
    QTest::qWait(400);
    QProcess::execute(u"import"_s, {u"-window"_s, u"root"_s, dir + u'/' + name + u".png"_s});
}

void tst_Exam::noticeShowsSeatAndCloses()
{
    m_notice->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_notice.get()));
    // Equal minimum and maximum sizes mean the notice has a fixed size and cannot be resized.
    QCOMPARE(m_notice->size(), QSize(811, 619));
    QCOMPARE(m_notice->minimumSize(), m_notice->maximumSize());
    QCOMPARE(m_notice->windowTitle(), u"驾驶理论考试系统"_s);
    QCOMPARE(m_notice->findChild<QLabel *>(u"lblTitle"_s)->text(), u"墨禾考场第 1 考台"_s);
    const QString idNumber = m_notice->findChild<QLabel *>(u"lblIDNumber"_s)->text();
    QVERIFY(idNumber.startsWith(u"身份证号："_s));
    // The prefix "身份证号：" is five characters long, so the number shown after it must be 18
    // characters.
    QCOMPARE(idNumber.size() - 5, 18);
    shot(u"notice"_s);

    // The title follows the settings at every showing.
    m_notice->close();
    Settings.ExamRoom = u"第二考场"_s;
    Settings.ExamNO = u"7号"_s;
    m_notice->show();
    QCOMPARE(m_notice->findChild<QLabel *>(u"lblTitle"_s)->text(), u"第二考场7号"_s);

    // Markup typed into the settings is shown as typed, not as a picture or a link.
    m_notice->close();
    // If this text were read as rich text, the label would try to load the file as an image; the
    // check requires plain text.
    Settings.ExamRoom = u"<img src=\"/etc/hosts\">"_s;
    m_notice->show();
    QCOMPARE(m_notice->findChild<QLabel *>(u"lblTitle"_s)->textFormat(), Qt::PlainText);
    m_notice->close();
    Settings.ExamRoom = u"第二考场"_s;
    m_notice->show();

    // The background picture does not close it; the margin and Esc do.
    QTest::mouseClick(m_notice->findChild<QLabel *>(u"img1"_s), Qt::LeftButton, {}, QPoint(700, 580));
    QVERIFY(m_notice->isVisible());
    QTest::mouseClick(m_notice.get(), Qt::LeftButton, {}, QPoint(805, 300));
    QVERIFY(!m_notice->isVisible());
    m_notice->show();
    QTest::keyClick(m_notice->findChild<QPushButton *>(u"btnStart"_s), Qt::Key_Escape);
    QVERIFY(!m_notice->isVisible());
    // Closing with Esc before starting must not create an exam window.
    QVERIFY(!m_notice->examWindow());
}

void tst_Exam::startFillsTheSheet_data()
{
    QTest::addColumn<int>("carId");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("time");

    // 100 questions at 20 per row need 5 rows; 50 questions need 3 rows, the last of them only
    // half full.
    QTest::newRow("subject one, 100 questions, 45 minutes") << 1 << 100 << 5 << u"tb_km1_chapter1"_s << u"45:00"_s;
    QTest::newRow("subject four, 50 questions, 30 minutes") << 6 << 50 << 3 << u"tb_km4_chapter1"_s << u"30:00"_s;
}

void tst_Exam::startFillsTheSheet()
{
    QFETCH(int, carId);
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(QString, table);

    TfrmExam *exam = start(carId);
    QVERIFY(exam && exam->isVisible());
    QVERIFY(exam->isMaximized());
    // The window title is the fixed system name followed by the car's title from vb_StatCar.
    const QString title = query(u"select Title from vb_StatCar where id = ?"_s, {carId});
    QCOMPARE(exam->windowTitle(), u"驾驶理论考试系统"_s + title);
    QCOMPARE(exam->FTestCount, count);
    QCOMPARE(sheet()->model()->rowCount(), rows);

    QSet<QString> ids;
    // A fresh cell reads number{id}[]【-1】《table》: an empty answer, mark -1 and the question's
    // table. Group 2 holds the question id.
    const QRegularExpression form(u"^(\\d+)\\{(\\d+)\\}\\[\\]【-1】《(\\w+)》$"_s);
    for (int n = 1; n <= count; ++n) {
        const QRegularExpressionMatch match = form.match(cellText(n));
        QVERIFY2(match.hasMatch(), qPrintable(cellText(n)));
        QCOMPARE(match.captured(1).toInt(), n);
        QCOMPARE(match.captured(3), table);
        ids.insert(match.captured(2));
        // The sheet shows the number alone.
        const QModelIndex index = sheet()->model()->index((n - 1) / 20, (n - 1) % 20);
        QCOMPARE(index.data().toString(), QString::number(n));
    }
    // As many distinct ids as questions means no question appears twice on the paper.
    QCOMPARE(ids.size(), count);
    // Cells past the paper stay empty, for example 51 to 60 for subject four.
    for (int n = count + 1; n <= rows * 20; ++n)
        QVERIFY(cellText(n).isEmpty());

    QCOMPARE(exam->FIndex, 1);
    QVERIFY(label(u"lblQuestion"_s).startsWith(u"1. "_s));
    QTEST(label(u"lblTimeout"_s), "time");
    QCOMPARE(m_notice->findChild<QLabel *>(u"lblExamTime"_s)->text(),
             u"考试时间：%1 分钟，满分 100 分，90 分及格"_s.arg(carId == 6 ? 30 : 45));
    QCOMPARE(examButton(u"btnSubmit"_s)->text(), u"交卷"_s);
    QCOMPARE(exam->findChild<QGroupBox *>(u"grpExamRoom"_s)->title(), u"墨禾考场"_s);
    QCOMPARE(label(u"lblExamNO"_s), u"第 1 考台"_s);
    QCOMPARE(exam->findChild<QLabel *>(u"lblExamNO"_s)->textFormat(), Qt::PlainText);
    // The notice stays behind the exam.
    QVERIFY(m_notice->isVisible());
}

void tst_Exam::bankWithoutPaperStartsNoExam()
{
    // Boxes left over from earlier steps are drained first, so that only the box from this start
    // is counted.
    DialogHelper::TakeShown();
    // Car 7 uses the motorcycle subject-four table, which the bank leaves empty, so no paper can
    // be drawn.
    TfrmExam *exam = start(7);
    QVERIFY(!exam || !exam->isVisible());
    const QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().text.contains(u"没有考试试卷"_s));
    QCOMPARE(scoreRows(), 0);

    // A paper started before stays as it was.
    exam = start(6);
    QCOMPARE(exam->FTestCount, 50);
    exam->hide();
    // A failed start must neither show the hidden earlier exam again nor replace its 50-question
    // paper.
    start(7);
    QVERIFY(!exam->isVisible());
    QCOMPARE(exam->FTestCount, 50);
}

void tst_Exam::questionShownByType_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("shownButtons");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("options");

    // The subject-four paper: true/false first, then single, then multiple choice.
    QTest::newRow("true/false") << 1 << QStringList{u"btnRight"_s, u"btnWrong"_s} << u"判断题，请判断对错！"_s << false;
    QTest::newRow("single choice") << 21 << QStringList{u"btnA"_s, u"btnB"_s, u"btnC"_s, u"btnD"_s}
                                   << u"单选题，请在备选答案中选择您认为正确的答案！"_s << true;
    QTest::newRow("multiple choice") << 41
                                     << QStringList{u"btnA"_s, u"btnB"_s, u"btnC"_s, u"btnD"_s, u"btnSelectedOK"_s}
                                     << u"多选题，请在备选答案中选择您认为正确的答案！"_s << true;
}

void tst_Exam::questionShownByType()
{
    QFETCH(int, number);
    QFETCH(QStringList, shownButtons);
    QFETCH(bool, options);

    start(6);
    clickCell(number);
    TfrmExam *exam = m_notice->examWindow();
    QCOMPARE(exam->FIndex, number);
    // The expected text is built from the stored question of the current id: number, ". ",
    // question and a blank line, plus the four generated options for choice questions.
    const QString question = query(u"select Question from tb_km4_chapter1 where id = ?"_s, {exam->FTestID});
    QString expected = QString::number(number) + u". "_s + question + u"\n\n"_s;
    if (options)
        expected += u"A. 甲\nB. 乙\nC. 丙\nD. 丁"_s;
    QCOMPARE(label(u"lblQuestion"_s), expected);
    for (const QString &name : {u"btnA"_s, u"btnB"_s, u"btnC"_s, u"btnD"_s, u"btnRight"_s, u"btnWrong"_s,
                                u"btnSelectedOK"_s}) {
        // Only the buttons for the question's type are visible, and none of them is disabled
        // before an answer is given.
        QCOMPARE(examButton(name)->isVisible(), shownButtons.contains(name));
        QVERIFY(examButton(name)->isEnabled());
    }
    QTEST(label(u"lblMsg"_s), "hint");
    QVERIFY(exam->findChild<QLabel *>(u"lblMsg"_s)->isVisible());
    // The hint shows in place of the correct answer until the question has been answered.
    QVERIFY(!exam->findChild<QLabel *>(u"lblAnswer"_s)->isVisible());
}

void tst_Exam::answerMarksTheCell_data()
{
    QTest::addColumn<int>("carId");
    QTest::addColumn<int>("number");
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("mark");

    // Generated answers: single choice B, multiple choice AC, true/false
    // alternating 对 and 错 by id.
    QTest::newRow("subject one single choice right") << 1 << 41 << QList<Qt::Key>{Qt::Key_B} << u"B"_s << u"1"_s;
    QTest::newRow("subject one single choice wrong") << 1 << 41 << QList<Qt::Key>{Qt::Key_D} << u"D"_s << u"0"_s;
    QTest::newRow("subject four single choice right") << 6 << 21 << QList<Qt::Key>{Qt::Key_B} << u"B"_s << u"2"_s;
    // C then A is stored as "AC", so the order of the keys does not matter.
    QTest::newRow("multiple choice right") << 6 << 41 << QList<Qt::Key>{Qt::Key_C, Qt::Key_A, Qt::Key_O} << u"AC"_s
                                           << u"2"_s;
    // A second press of A takes it out again, leaving "C", which is wrong.
    QTest::newRow("multiple choice toggled off") << 6 << 41
                                                 << QList<Qt::Key>{Qt::Key_A, Qt::Key_C, Qt::Key_A, Qt::Key_O}
                                                 << u"C"_s << u"0"_s;
    // Confirming with no letter chosen takes an empty answer and marks it wrong.
    QTest::newRow("multiple choice taken empty") << 6 << 41 << QList<Qt::Key>{Qt::Key_O} << QString() << u"0"_s;
}

void tst_Exam::answerMarksTheCell()
{
    QFETCH(int, carId);
    QFETCH(int, number);
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(QString, given);
    QFETCH(QString, mark);

    TfrmExam *exam = start(carId);
    clickCell(number);
    // The id and table are read before answering, to prove afterwards that the answer did not
    // change which question the cell holds.
    const SheetCell before = SheetCell::fromText(cellText(number));
    for (Qt::Key k : keys)
        key(k);

    const SheetCell after = SheetCell::fromText(cellText(number));
    QCOMPARE(after.answer, given);
    QCOMPARE(after.mark, mark);
    QCOMPARE(after.id, before.id);
    QCOMPARE(sheet()->model()->index((number - 1) / 20, (number - 1) % 20).data().toString(), QString::number(number));
    // A wrong answer turns the cell red, (255, 0, 0); a right one turns it green, (0, 128, 0).
    QCOMPARE(cellColour(number), mark == u"0"_s ? QColor(255, 0, 0) : QColor(0, 128, 0));
    // The progress columns in the question table are updated as soon as the answer is given, not
    // when the paper is handed in.
    QCOMPARE(progress(before.table, before.id), mark == u"0"_s ? u"0/1/1"_s : u"1/0/0"_s);

    // Without AutoNext the window stays, showing the correct answer at once.
    QCOMPARE(exam->FIndex, number);
    QCOMPARE(label(u"lblUserAnswer"_s), given);
    QVERIFY(exam->findChild<QLabel *>(u"lblAnswer"_s)->isVisible());
    QVERIFY(!exam->findChild<QLabel *>(u"lblMsg"_s)->isVisible());
    QCOMPARE(label(u"lblAnswer"_s), exam->FAnswer);
}

void tst_Exam::givenAnswerCannotBeChanged()
{
    TfrmExam *exam = start(6);
    clickCell(21);
    // Both answers given here are wrong: question 21 expects B, and A alone is incomplete for
    // question 41.
    key(Qt::Key_D);
    clickCell(41);
    key(Qt::Key_A);
    key(Qt::Key_O);
    const QString single = cellText(21);
    const QString multiple = cellText(41);

    for (int number : {21, 41}) {
        clickCell(number);
        for (const QString &name : {u"btnA"_s, u"btnB"_s, u"btnC"_s, u"btnD"_s, u"btnSelectedOK"_s})
            QVERIFY2(!examButton(name)->isEnabled(), qPrintable(name));
        QVERIFY(exam->findChild<QLabel *>(u"lblAnswer"_s)->isVisible());
        for (Qt::Key k : {Qt::Key_B, Qt::Key_A, Qt::Key_C, Qt::Key_O})
            key(k);
        // A direct call that bypasses the disabled buttons must be ignored as well.
        exam->AnswerTest(u"B"_s);
    }
    QCOMPARE(cellText(21), single);
    QCOMPARE(cellText(41), multiple);
    const SheetCell cell = SheetCell::fromText(multiple);
    // WrongTimes stays at 1, so the repeated attempts were not counted as new wrong answers.
    QCOMPARE(progress(cell.table, cell.id), u"0/1/1"_s);
}

void tst_Exam::answerWithoutQuestionDoesNothing()
{
    TfrmExam *exam = start(6);
    // Cell 55 is empty on a 50-question paper, so clicking it must not leave the first question.
    clickCell(55); // past the last question
    const QString shown = label(u"lblQuestion"_s);
    QVERIFY(shown.startsWith(u"1. "_s));
    for (Qt::Key k : {Qt::Key_A, Qt::Key_B})
        key(k);
    QTest::mouseClick(examButton(u"btnRight"_s), Qt::LeftButton);
    for (int n = 1; n <= 50; ++n)
        QCOMPARE(mark(n), u"-1"_s);
    // No question in the table may have been marked as done or wrong by the ignored answers.
    QCOMPARE(query(u"select count(*) from tb_km4_chapter1 where isDid = 1 or isWrong = 1"_s), u"0"_s);

    // The next step goes to question 1.
    key(Qt::Key_Right);
    QCOMPARE(exam->FIndex, 1);
    QCOMPARE(sheet()->currentIndex(), sheet()->model()->index(0, 0));
}

void tst_Exam::autoNextMovesAfterEveryAnswer_data()
{
    QTest::addColumn<bool>("autoNext");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("index");

    // With AutoNext on, answering question 2 moves to 3 whether the answer is right or wrong; with
    // it off, the view stays on 2.
    QTest::newRow("on, right") << true << true << 3;
    QTest::newRow("on, wrong") << true << false << 3;
    QTest::newRow("off") << false << true << 2;
}

void tst_Exam::autoNextMovesAfterEveryAnswer()
{
    QFETCH(bool, autoNext);
    QFETCH(bool, right);

    TfrmExam *exam = start(1);
    // AutoNext is set after the exam has started, so the setting is taken when each answer is
    // given.
    Settings.AutoNext = autoNext;
    key(Qt::Key_Right);
    QCOMPARE(exam->FIndex, 2);
    answerByKeys(right);
    QTEST(exam->FIndex, "index");
    QCOMPARE(mark(2), right ? u"1"_s : u"0"_s);
    QVERIFY(label(u"lblQuestion"_s).startsWith(QString::number(exam->FIndex) + u". "_s));
    // Back on the answered question, its answer shows and its buttons are off.
    key(Qt::Key_Left);
    if (autoNext) {
        QCOMPARE(exam->FIndex, 2);
        QVERIFY(exam->findChild<QLabel *>(u"lblAnswer"_s)->isVisible());
    }
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    QCOMPARE(exam->FIndex, 1); // stays at the first question
}

void tst_Exam::submitStoresOnceAndShowsResult()
{
    TfrmExam *exam = start(1);
    answerByKeys(true);
    // CreateTime is stored in whole seconds, so the checks below allow a second of slack on either
    // side.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    // "继续考试" goes back to the paper.
    QTest::mouseClick(examButton(u"btnSubmit"_s), Qt::LeftButton);
    TfrmSubmit *confirm = exam->submitWindow();
    QVERIFY(confirm && confirm->isVisible() && confirm->isModal());
    QCOMPARE(confirm->windowTitle(), u"考试确认"_s);
    // It says how many questions are still open; 继续考试 is the default.
    QCOMPARE(confirm->findChild<QLabel *>(u"lblUnanswered"_s)->text(),
             u"还有 %1 题未答，确认交卷吗？"_s.arg(exam->FTestCount - 1));
    QVERIFY(confirm->findChild<QPushButton *>(u"btnGOON"_s)->isDefault());
    shot(u"confirm"_s);
    QTest::mouseClick(confirm->findChild<QPushButton *>(u"btnGOON"_s), Qt::LeftButton);
    QVERIFY(!confirm->isVisible());
    QCOMPARE(scoreRows(), 0);
    QVERIFY(!exam->FIsSubmit);

    QTest::mouseClick(examButton(u"btnSubmit"_s), Qt::LeftButton);
    QTest::mouseClick(confirm->findChild<QPushButton *>(u"btnSubmit"_s), Qt::LeftButton);
    QVERIFY(!confirm->isVisible());
    QCOMPARE(scoreRows(), 1);
    SqliteTable row = SqliteHelper::GetTable(
        u"select Car, Score, RightCount, WrongCount, RightPercent, CreateTime from tb_score"_s);
    QCOMPARE(row.FieldAsString(u"Car"_s), u"1"_s);
    QCOMPARE(row.FieldAsString(u"Score"_s), u"1"_s);
    QCOMPARE(row.FieldAsString(u"RightCount"_s), u"1"_s);
    // Unanswered questions count as wrong: 1 right of 100 gives 99 wrong, a score of 1 and "1.00%"
    // with two decimals.
    QCOMPARE(row.FieldAsString(u"WrongCount"_s), u"99"_s);
    QCOMPARE(row.FieldAsString(u"RightPercent"_s), u"1.00%"_s);
    const QDateTime created = QDateTime::fromString(row.FieldAsString(u"CreateTime"_s), u"yyyy-MM-dd HH:mm:ss"_s);
    QVERIFY(created.isValid());
    QVERIFY(created >= before.addSecs(-1) && created <= QDateTime::currentDateTime().addSecs(1));

    TfrmScore *result = exam->scoreWindow();
    QVERIFY(result && result->isVisible());
    QCOMPARE(result->windowTitle(), u"考试结果"_s);
    QCOMPARE(result->findChild<QLabel *>(u"lblMsg"_s)->text(), u"很遗憾，本次考试得1分，\n祝您下次考试成功！"_s);
    shot(u"result-fail"_s);
    QVERIFY(exam->findChild<QLabel *>(u"lblScore"_s)->isVisible());
    QCOMPARE(label(u"lblScore"_s), u"得分：1分"_s);
    QCOMPARE(examButton(u"btnSubmit"_s)->text(), u"重新考试"_s);
    // Once the paper is handed in, the countdown timer stops.
    QVERIFY(!exam->findChild<QTimer *>(u"tmTimeout"_s)->isActive());

    // Handed in once only, however it is asked for again.
    exam->SubmitPaper();
    // Calling the slot through the meta-object reaches it even though the confirmation is hidden.
    QMetaObject::invokeMethod(confirm, &TfrmSubmit::btnSubmitClick);
    QCOMPARE(scoreRows(), 1);

    QTest::mouseClick(result->findChild<QPushButton *>(u"btnClose"_s), Qt::LeftButton);
    QVERIFY(!result->isVisible());
    QVERIFY(exam->isVisible());
    // After handing in, the button reads 重新考试; clicking it hides the exam and stores nothing more.
    QTest::mouseClick(examButton(u"btnSubmit"_s), Qt::LeftButton);
    QVERIFY(!exam->isVisible());
    QCOMPARE(scoreRows(), 1);
}

void tst_Exam::fullMarksPass()
{
    TfrmExam *exam = start(6);
    Settings.AutoNext = true;
    // With AutoNext on, each answer moves to the next question, so fifty calls walk through the
    // whole paper.
    for (int n = 1; n <= 50; ++n)
        answerByKeys(true);
    for (int n = 1; n <= 50; ++n)
        QVERIFY2(mark(n) == u"2"_s, qPrintable(cellText(n)));
    clickCell(7);
    shot(u"exam-subject-four"_s);
    exam->SubmitPaper();
    SqliteTable row = SqliteHelper::GetTable(u"select Car, Score, RightCount, WrongCount, RightPercent from tb_score"_s);
    QCOMPARE(row.RowCount(), 1);
    QCOMPARE(row.FieldAsString(u"Car"_s), u"6"_s);
    // 50 right answers at 2 points each give 100, shown as "100.00%".
    QCOMPARE(row.FieldAsString(u"Score"_s), u"100"_s);
    QCOMPARE(row.FieldAsString(u"RightCount"_s), u"50"_s);
    QCOMPARE(row.FieldAsString(u"WrongCount"_s), u"0"_s);
    QCOMPARE(row.FieldAsString(u"RightPercent"_s), u"100.00%"_s);
    QCOMPARE(exam->scoreWindow()->findChild<QLabel *>(u"lblMsg"_s)->text(),
             u"恭喜您，本次考试得100分，\n通过了！请再接再厉！"_s);
    shot(u"result-pass"_s);
}

void tst_Exam::countdownSubmitsOnce_data()
{
    QTest::addColumn<bool>("confirmationOpen");
    QTest::newRow("answering") << false;
    QTest::newRow("confirmation open") << true;
}

void tst_Exam::countdownSubmitsOnce()
{
    QFETCH(bool, confirmationOpen);

    TfrmExam *exam = start(1);
    auto *timeout = exam->findChild<QLabel *>(u"lblTimeout"_s);
    auto *timer = exam->findChild<QTimer *>(u"tmTimeout"_s);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    DialogHelper::TakeShown();

    // The slot is called directly instead of waiting for the timer; each call counts one second,
    // so 45:00 becomes 44:59. Reaching 00:02 takes another 2698 calls.
    exam->tmTimeoutTimer();
    QCOMPARE(timeout->text(), u"44:59"_s);
    while (timeout->text() != u"00:02"_s)
        exam->tmTimeoutTimer();
    exam->tmTimeoutTimer();
    QCOMPARE(timeout->text(), u"00:01"_s);
    QVERIFY(!exam->FIsSubmit);
    if (confirmationOpen)
        QTest::mouseClick(examButton(u"btnSubmit"_s), Qt::LeftButton);

    // The tick that reaches 00:00 hands the paper in, stops the timer, stores one row and shows
    // exactly one box.
    exam->tmTimeoutTimer();
    QCOMPARE(timeout->text(), u"00:00"_s);
    QVERIFY(exam->FIsSubmit);
    QVERIFY(!timer->isActive());
    QCOMPARE(scoreRows(), 1);
    const QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().title, u"提示"_s);
    QCOMPARE(shown.first().text, u"考试时间结束，已自动交卷"_s);
    if (confirmationOpen) {
        // An open confirmation is closed by the automatic hand-in, and clicking its submit
        // afterwards must not store a second row.
        QVERIFY(!exam->submitWindow()->isVisible());
        QMetaObject::invokeMethod(exam->submitWindow(), &TfrmSubmit::btnSubmitClick);
    }

    // Further ticks after the hand-in change nothing: the display stays at 00:00, no row is added
    // and no box is shown.
    exam->tmTimeoutTimer();
    QCOMPARE(timeout->text(), u"00:00"_s);
    QCOMPARE(scoreRows(), 1);
    QVERIFY(DialogHelper::TakeShown().isEmpty());
}

void tst_Exam::newPaperResetsTheWindow_data()
{
    QTest::addColumn<bool>("submitFirst");
    QTest::newRow("after 重新考试") << true;
    QTest::newRow("while the exam is open") << false;
}

void tst_Exam::newPaperResetsTheWindow()
{
    QFETCH(bool, submitFirst);

    TfrmExam *exam = start(1);
    answerByKeys(false);
    QCOMPARE(mark(1), u"0"_s);
    // The countdown text is changed by hand so the test can see it reset to 45:00.
    exam->findChild<QLabel *>(u"lblTimeout"_s)->setText(u"12:34"_s);
    if (submitFirst) {
        exam->SubmitPaper();
        QTest::mouseClick(examButton(u"btnSubmit"_s), Qt::LeftButton);
        QVERIFY(!exam->isVisible());
    }

    // Starting again reuses the same exam window object and resets it, whether or not the last
    // paper was handed in.
    QCOMPARE(start(1), exam);
    QVERIFY(exam->isVisible());
    QCOMPARE(label(u"lblTimeout"_s), u"45:00"_s);
    QVERIFY(exam->findChild<QTimer *>(u"tmTimeout"_s)->isActive());
    QCOMPARE(examButton(u"btnSubmit"_s)->text(), u"交卷"_s);
    QVERIFY(!exam->findChild<QLabel *>(u"lblScore"_s)->isVisible());
    QVERIFY(!exam->FIsSubmit);
    QVERIFY(!exam->scoreWindow() || !exam->scoreWindow()->isVisible());
    QCOMPARE(exam->FIndex, 1);
    for (int n = 1; n <= 100; ++n)
        QCOMPARE(mark(n), u"-1"_s);
    // Question 1 can be of either type, so the button checked depends on it.
    QVERIFY(examButton(exam->FTestType == AnswerLogic::TrueFalse ? u"btnRight"_s : u"btnA"_s)->isEnabled());

    // The new paper is handed in on its own.
    exam->SubmitPaper();
    // A paper that was left open without being handed in stored no row, so only a paper handed in
    // first adds a row.
    QCOMPARE(scoreRows(), submitFirst ? 2 : 1);
}

void tst_Exam::readsQuestionsAndStopsOnClose()
{
    FakeSpeechEngine speech;
    Settings.IsOpenRead = true;
    TfrmExam *exam = start(1);
    // With IsOpenRead on, the first question is sent for reading as soon as the exam starts, with
    // the same text as its label.
    QCOMPARE(m_host->read.size(), 1);
    QCOMPARE(m_host->read.last(), label(u"lblQuestion"_s));
    key(Qt::Key_Right);
    QCOMPARE(m_host->read.size(), 2);
    QVERIFY(m_host->read.last().startsWith(u"2. "_s));

    const int stops = speech.stops;
    // The queued reply answers the box that closing the window brings up, so the close goes ahead
    // without storing a score.
    DialogHelper::AnswerNext(QMessageBox::No); // 稍后再考
    exam->close();
    QVERIFY(!exam->isVisible());
    // Closing stops any reading that is still going on, so the fake engine's count of stops rises.
    QVERIFY(speech.stops > stops);
    QVERIFY(!exam->findChild<QTimer *>(u"tmTimeout"_s)->isActive());
    QCOMPARE(scoreRows(), 0);
}

void tst_Exam::pictureOpensFullSize()
{
    TfrmExam *exam = start(1);
    int number = 0;
    // The paper's order is searched for id 100, so the test finds the picture question wherever it
    // was placed.
    for (int n = 1; n <= 100 && !number; ++n) {
        if (cellText(n).contains(u"{100}"_s))
            number = n;
    }
    QVERIFY(number > 0);
    auto *picture = exam->findChild<QLabel *>(u"imgTest"_s);
    // If the picture question came first, the view moves to question 2 so that the hidden-picture
    // check holds.
    if (number == 1) // the paper drew the picture question first
        key(Qt::Key_Right);
    QVERIFY(!picture->isVisible());
    clickCell(number);
    QVERIFY(picture->isVisible());
    QVERIFY(!picture->pixmap().isNull());
    // Answer some questions for a coloured sheet.
    key(Qt::Key_A);
    for (int n : {1, 2, 3, 5, 8, 45, 46})
        if (n != number) {
            clickCell(n);
            // Questions 3 and 45 are answered wrongly and the others rightly, so the screenshot
            // shows both colours.
            answerByKeys(n % 3 != 0);
        }
    clickCell(number);
    shot(u"exam-picture"_s);

    // Clicking the shown picture opens the frmBigPic dialog with the picture at full size.
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
    auto *big = exam->findChild<QDialog *>(u"frmBigPic"_s);
    QVERIFY(big && big->isVisible());
}

QTEST_MAIN(tst_Exam)
#include "tst_Exam.moc"
