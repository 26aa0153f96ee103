/*
 * Exercises the exam journal inside the test process. The first test builds each journal from
 * sampleState with ExamJournal::ToJson, changes one thing in it, and expects ExamJournal::FromJson
 * to accept or reject it. The other tests drive the real windows through ProgramDriver: startExam,
 * answer and the timer slot change the journal, and the tests check the journal file, tb_score
 * rows and the boxes that DialogHelper records. A restart is modelled by letting one ProgramDriver
 * go out of scope and building another on the same TestBank, after putting back journal bytes
 * saved during the first run.
 */
#include "AnswerSheet.h"
#include "DialogHelper.h"
#include "ExamJournal.h"
#include "FileSizeLimit.h"
#include "GlobalHelper.h"
#include "KeyedOpen.h"
#include "mohe_config.h"
#include "ProgramDriver.h"
#include "SqliteHelper.h"
#include "TestBank.h"
#include "ufrmExam.h"
#include "ufrmNotice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// No reading aloud: the tests look at the boxes the exam shows.
const QString kQuiet = u"IsOpenRead=0"_s;

// Subject one: 60 single choice and 40 true/false, a paper of 100. Subject
// four: 20 true/false, 20 single and 10 multiple choice, a paper of 50.
QMap<QString, QString> examQuestions()
{
    // Each table's ids start at 1 for its first generated question, so subject one holds ids 1 to
    // 100 in tb_km1_chapter1 and subject four holds ids 1 to 50 in tb_km4_chapter1.
    return {{u"tb_km1_chapter1"_s, generatedQuestions(60, u'C', 1, u"科目一"_s) + generatedQuestions(40, u'E', 61, u"科目一"_s)},
            {u"tb_km4_chapter1"_s, generatedQuestions(20, u'E', 1, u"科目四"_s) + generatedQuestions(20, u'C', 21, u"科目四"_s)
                                       + generatedQuestions(10, u'D', 41, u"科目四"_s)}};
}

// One entry of each kind: answered rightly (mark 1), answered wrongly (mark 0), marked wrong with
// no answer, and unanswered (mark -1 with an empty answer); the "q." rows of the journal data
// table edit the second entry, id 70 with answer 错.
ExamJournal::State sampleState()
{
    ExamJournal::State state;
    state.carId = 1;
    state.paperId = u"5f0c8a52-1c1e-4c55-9a43-0d3b6f1f2e77"_s;
    // 2693 lies inside the accepted range of 1 to 2700 seconds that the "last second", "time run
    // out" and "more than 45 minutes" rows probe from both ends.
    state.remainingSeconds = 2693;
    state.questions = {{12, u"tb_km1_chapter1"_s, u"B"_s, 1},
                       {70, u"tb_km1_chapter1"_s, u"错"_s, 0},
                       {3, u"tb_km1_chapter1"_s, QString(), 0},
                       {44, u"tb_km1_chapter1"_s, QString(), -1}};
    return state;
}

// A file that cannot be opened gives an empty array, so an absent journal and a zero-byte one read
// the same; tests that care about presence use QFile::exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when every byte went out; WriteOnly truncates, so the file ends up holding exactly
// these bytes.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Assumes the notice window exists once the menu item is clicked; examOf is the variant that
// allows none.
TfrmExam *startExam(ProgramDriver &p)
{
    p.window->MainMenuClick(u"全真模拟"_s);
    auto *notice = p.window->findChild<TfrmNotice *>();
    QTest::mouseClick(notice->findChild<QPushButton *>(u"btnStart"_s), Qt::LeftButton);
    return notice->examWindow();
}

// Null when no notice window was made, which the resume tests read as "no paper was offered or
// taken up".
TfrmExam *examOf(const ProgramDriver &p)
{
    auto *notice = p.window->findChild<TfrmNotice *>();
    return notice ? notice->examWindow() : nullptr;
}

// The sheet is 20 columns wide: question n sits at row (n - 1) / 20 and column (n - 1) % 20, so
// question 45 is row 2, column 4; each cell's text is later parsed with SheetCell::fromText.
QStringList paperCells(TfrmExam *exam)
{
    const QAbstractItemModel *model = exam->findChild<QTableView *>(u"sgShow"_s)->model();
    QStringList cells;
    for (int n = 1; n <= exam->FTestCount; ++n)
        cells << model->index((n - 1) / 20, (n - 1) % 20).data(AnswerSheetModel::kCellTextRole).toString();
    return cells;
}

// Question n on screen, then answered rightly or not.
void answer(TfrmExam *exam, int number, bool right)
{
    // GetCellText takes the column before the row, the reverse of the model's index(row, column)
    // in paperCells.
    exam->MoveFocus(number);
    exam->GetCellText((number - 1) % 20, (number - 1) / 20);
    // ShowTest puts the question on screen and fills FAnswer with its right answer, which the
    // lines below start from.
    exam->ShowTest();
    QString given = exam->FAnswer;
    // A wrong answer swaps 对 and 错, turns A into B and anything else into A; for multiple choice,
    // a right answer such as AC becomes A, which differs from it.
    if (!right)
        given = given == u"对"_s ? u"错"_s : given == u"错"_s ? u"对"_s : given == u"A"_s ? u"B"_s : u"A"_s;
    // Multiple choice takes one letter at a time and is only committed by OK; the other kinds are
    // committed by their single answer.
    if (exam->FTestType == AnswerLogic::MultipleChoice) {
        for (const QChar letter : given)
            exam->AnswerTest(QString(letter));
        exam->AnswerTest(u"OK"_s);
    } else {
        exam->AnswerTest(given);
    }
}

// Drains every recorded box, so a second call right after returns an empty string; texts are
// joined with " | " to keep one comparable line.
QString shownTexts()
{
    QStringList texts;
    for (const DialogHelper::ShownBox &box : DialogHelper::TakeShown())
        texts << box.text;
    return texts.join(u" | "_s);
}

// Every progress column of every question, by table and id.
QMap<QString, QString> progressDump()
{
    QMap<QString, QString> dump;
    // Keys are "table#id" and values "isDid/isWrong/WrongTimes", for example "tb_km1_chapter1#2" →
    // "0/1/1"; only the two tables of the practice test are read.
    for (const QString &table : {u"tb_km1_chapter1"_s, u"tb_km1_chapter3"_s}) {
        for (auto t = SqliteHelper::GetTable(u"select id, isDid, isWrong, WrongTimes from %1"_s.arg(table)); !t.Eof(); t.Next())
            dump[table + u'#' + t.FieldAsString(u"id"_s)] = u"%1/%2/%3"_s.arg(t.FieldAsString(u"isDid"_s),
                                                                          t.FieldAsString(u"isWrong"_s),
                                                                          t.FieldAsString(u"WrongTimes"_s));
    }
    return dump;
}

int scoreRows()
{
    // One row is expected per stored hand-in, which lets the tests tell a stored score from a
    // failed or repeated one.
    return SqliteHelper::GetTable(u"select count(*) as n from tb_score"_s).FieldAsInteger(u"n"_s);
}

} // namespace

// The exam journal: what it accepts, how the exam window keeps it while a paper
// is sat, and how a paper comes back after the program ended without handing
// it in.
class tst_ExamJournal final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Test mode makes boxes recorded for TakeShown and answered from AnswerNext; Settings is
        // reset so one test's settings do not carry into the next.
        DialogHelper::SetTestMode(true);
        Settings = TSettings();
    }
    // Drains boxes a test left unread so they cannot show up in the next test's TakeShown.
    void cleanup() { DialogHelper::TakeShown(); }

    void journal_acceptsOnlyWholeJournals_data()
    {
        // An empty field leaves the journal as ToJson wrote it; "raw" replaces the bytes; anything
        // else is set as a key at the top of the journal.
        QTest::addColumn<QString>("field"); // a key, q.<key> for the second question, or raw
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as written") << QString() << QVariant() << true;
        QTest::newRow("wrong without an answer") << u"q.answer"_s << QVariant(QString()) << true;
        QTest::newRow("multiple choice answer") << u"q.answer"_s << QVariant(u"ACD"_s) << true;
        QTest::newRow("last second") << u"remaining"_s << QVariant(1) << true;
        // "half" keeps the first half of the bytes, like a write stopped midway; any other raw
        // value replaces the whole file.
        QTest::newRow("cut short") << u"raw"_s << QVariant(u"half"_s) << false;
        QTest::newRow("not JSON") << u"raw"_s << QVariant(u"\x01\x02 garbage"_s) << false;
        QTest::newRow("another program's file") << u"format"_s << QVariant(u"notes"_s) << false;
        QTest::newRow("later version") << u"version"_s << QVariant(2) << false;
        QTest::newRow("bank 0") << u"car"_s << QVariant(0) << false;
        QTest::newRow("bank 8") << u"car"_s << QVariant(8) << false;
        QTest::newRow("bank as text") << u"car"_s << QVariant(u"1"_s) << false;
        QTest::newRow("time run out") << u"remaining"_s << QVariant(0) << false;
        // One second above 45 × 60 = 2700, the full time of a subject-one paper.
        QTest::newRow("more than 45 minutes") << u"remaining"_s << QVariant(2701) << false;
        QTest::newRow("count differs") << u"count"_s << QVariant(3) << false;
        QTest::newRow("no questions") << u"questions"_s << QVariant(QVariantList()) << false;
        QTest::newRow("id 0") << u"q.id"_s << QVariant(0) << false;
        QTest::newRow("id not whole") << u"q.id"_s << QVariant(1.5) << false;
        QTest::newRow("table not a name") << u"q.table"_s << QVariant(u"t; drop table tb_score"_s) << false;
        QTest::newRow("letters out of order") << u"q.answer"_s << QVariant(u"BA"_s) << false;
        QTest::newRow("no such option") << u"q.answer"_s << QVariant(u"E"_s) << false;
        QTest::newRow("mark 3") << u"q.mark"_s << QVariant(3) << false;
        // Mark 2 is what a right answer earns in a subject-four paper (see the resume test), so it
        // is out of range for car 1.
        QTest::newRow("subject-four mark in subject one") << u"q.mark"_s << QVariant(2) << false;
        QTest::newRow("unanswered with an answer") << u"q.mark"_s << QVariant(-1) << false;
        QTest::newRow("paper id not an id") << u"paper"_s << QVariant(u"x'; --"_s) << false;
        QTest::newRow("paper id a number") << u"paper"_s << QVariant(7) << false;
    }
    void journal_acceptsOnlyWholeJournals()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        const ExamJournal::State state = sampleState();
        // Starting from ToJson's own output means each row differs from a good journal in just the
        // one field it names.
        QByteArray json = ExamJournal::ToJson(state);
        if (field == u"raw"_s) {
            json = value.toString() == u"half"_s ? json.left(json.size() / 2) : value.toString().toUtf8();
        } else if (field.startsWith(u"q."_s)) {
            QJsonObject root = QJsonDocument::fromJson(json).object();
            QJsonArray questions = root.value(u"questions"_s).toArray();
            QJsonObject second = questions.at(1).toObject();
            // QJsonObject::insert replaces an existing key; mid(2) strips the "q." prefix, so
            // "q.mark" sets "mark".
            second.insert(field.mid(2), QJsonValue::fromVariant(value));
            questions.replace(1, second);
            root.insert(u"questions"_s, questions);
            json = QJsonDocument(root).toJson();
        } else if (!field.isEmpty()) {
            QJsonObject root = QJsonDocument::fromJson(json).object();
            root.insert(field, QJsonValue::fromVariant(value));
            json = QJsonDocument(root).toJson();
        }

        ExamJournal::State read;
        QString why;
        // The returned bool must match the accepted column exactly, in both directions.
        QCOMPARE(ExamJournal::FromJson(json, &read, &why), accepted);
        if (accepted) {
            QVERIFY(why.isEmpty());
            // Only the unchanged row can be compared with the whole sample; accepted edits differ
            // from it on purpose.
            if (field.isEmpty())
                QCOMPARE(read, state);
        } else {
            // A rejection must give a reason on a single line and leave the output state at its
            // default, never half filled.
            QVERIFY(!why.isEmpty());
            QVERIFY(!why.contains(u'\n'));
            QCOMPARE(read, ExamJournal::State());
        }
    }

    // The paper, every answer at once and the time every five seconds; a
    // handed-in or given-up paper leaves no journal.
    void exam_keepsTheJournalWhileSat_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("handed in") << u"submit"_s;
        QTest::newRow("window closed: 继续考试, then 稍后再考") << u"later"_s;
        QTest::newRow("window closed: 交卷") << u"closeSubmit"_s;
    }
    void exam_keepsTheJournalWhileSat()
    {
        QFETCH(QString, end);
        TestBank bank(examQuestions());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        ProgramDriver p(bank, kQuiet);
        // The journal is written as soon as the paper is shown, before any answer.
        TfrmExam *exam = startExam(p);
        QVERIFY(exam && exam->isVisible());

        ExamJournal::State state;
        // Right after the start the journal holds the full 45 minutes and 100 entries, each
        // unanswered with the id and table of the sheet cell at the same position.
        QCOMPARE(ExamJournal::Load(&state), ExamJournal::Found::Whole);
        QCOMPARE(state.carId, 1);
        QCOMPARE(state.remainingSeconds, 45 * 60);
        QCOMPARE(state.questions.size(), 100);
        const QStringList cells = paperCells(exam);
        for (int i = 0; i < 100; ++i) {
            const SheetCell cell = SheetCell::fromText(cells.at(i));
            QCOMPARE(state.questions.at(i), (ExamJournal::Entry{cell.id.toInt(), cell.table, QString(), -1}));
        }

        // Each answer writes the journal at once, so loading right after sees both marks while
        // question 3 is still unanswered.
        answer(exam, 1, true);
        answer(exam, 2, false);
        QCOMPARE(ExamJournal::Load(&state), ExamJournal::Found::Whole);
        QCOMPARE(state.questions.at(0).mark, 1);
        QVERIFY(!state.questions.at(0).answer.isEmpty());
        // The journal's answer text is the same one the sheet cell shows, not a separate encoding.
        QCOMPARE(state.questions.at(0).answer, SheetCell::fromText(paperCells(exam).at(0)).answer);
        QCOMPARE(state.questions.at(1).mark, 0);
        QCOMPARE(state.questions.at(2).mark, -1);

        // Four ticks are not written; the fifth is.
        for (int i = 0; i < 4; ++i)
            exam->tmTimeoutTimer();
        // The answers before the ticks wrote 2700, and four ticks do not reach the fifth-tick
        // write, so 2700 is still on disk.
        QCOMPARE(ExamJournal::Load(&state), ExamJournal::Found::Whole);
        QCOMPARE(state.remainingSeconds, 2700);
        exam->tmTimeoutTimer();
        QCOMPARE(ExamJournal::Load(&state), ExamJournal::Found::Whole);
        // Each tick takes one second: 2700 - 5 = 2695.
        QCOMPARE(state.remainingSeconds, 2695);
        // Nothing is stored in tb_score while the paper is being sat.
        QCOMPARE(scoreRows(), 0);

        if (end == u"submit"_s) {
            // Handing in stores exactly one score row and, checked below, removes the journal.
            exam->SubmitPaper();
            QCOMPARE(scoreRows(), 1);
        } else if (end == u"later"_s) {
            // The close button asks first; 继续考试 (the default) goes back to the paper.
            exam->close();
            // With no answer queued the box takes its default, 继续考试, and the window stays open.
            QVERIFY(exam->isVisible());
            QVERIFY(shownTexts().startsWith(u"试卷还没有交。"_s));
            // 稍后再考 closes the window and keeps the paper for the next start.
            DialogHelper::AnswerNext(QMessageBox::No);
            exam->close();
            QVERIFY(!exam->isVisible());
            DialogHelper::TakeShown();
            QCOMPARE(scoreRows(), 0);
            // Choosing later keeps the journal as the fifth tick left it.
            QCOMPARE(ExamJournal::Load(&state), ExamJournal::Found::Whole);
            QCOMPARE(state.remainingSeconds, 2695);
            // Returns before the checks below, which expect the journal to be gone.
            return;
        } else {
            // Yes on the close box hands the paper in, the same as SubmitPaper.
            DialogHelper::AnswerNext(QMessageBox::Yes);
            exam->close();
            QCOMPARE(scoreRows(), 1);
            QVERIFY(exam->FIsSubmit);
            DialogHelper::TakeShown();
        }
        // Both hand-in paths remove the journal file.
        QVERIFY(!QFile::exists(ExamJournal::FilePath()));
        // Answers after handing in (still taken on the sheet) write no journal.
        if (end != u"later"_s) {
            // The sheet still takes answers after hand-in, but they must not bring a journal back.
            answer(exam, 5, true);
            QVERIFY(!QFile::exists(ExamJournal::FilePath()));
        }
        // Any box not drained above would show up here.
        QCOMPARE(shownTexts(), QString());
    }

    // The program ended without handing the paper in (no window was closed, as
    // in a crash); the next start offers it back with its answers and time.
    void start_offersTheUnfinishedPaper_data()
    {
        QTest::addColumn<int>("paperCar");
        QTest::addColumn<int>("currentCar");
        QTest::addColumn<bool>("resume");
        QTest::newRow("yes") << 1 << 1 << true;
        QTest::newRow("no") << 1 << 1 << false;
        // A car-6 paper resumed while car 1 is current, which changes the offer text, the time and
        // the mark checked below.
        QTest::newRow("paper of another bank") << 6 << 1 << true;
    }
    void start_offersTheUnfinishedPaper()
    {
        QFETCH(int, paperCar);
        QFETCH(int, currentCar);
        QFETCH(bool, resume);
        TestBank bank(examQuestions());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));

        QStringList cells;
        QByteArray journal;
        {
            // The first run ends when this scope closes, without the exam window being closed or
            // the paper handed in.
            ProgramDriver p(bank, kQuiet + u"\nCurrentCar=%1"_s.arg(paperCar));
            TfrmExam *exam = startExam(p);
            answer(exam, 1, true);
            answer(exam, 2, false);
            // Seven ticks: 2700 - 7 = 2693 seconds, shown as 44:53, or 1800 - 7 = 1793, shown as
            // 29:53, for subject four.
            for (int i = 0; i < 7; ++i)
                exam->tmTimeoutTimer();
            // Answering after the ticks writes the journal again with 2693 seconds; the fifth tick
            // alone would have left 2695 on disk.
            answer(exam, 4, true);
            cells = paperCells(exam);
            // Read while the first run still exists, before its teardown.
            journal = readFile(ExamJournal::FilePath());
        }
        QVERIFY(!journal.isEmpty());
        // Written back after the first run, so the next start finds exactly the bytes kept while
        // the paper was sat, whatever teardown did to the file.
        QVERIFY(writeFile(ExamJournal::FilePath(), journal));
        // The practice bank of the next start is set on its own, so it can differ from the paper's
        // bank.
        QVERIFY(writeTextFile(bank.configPath(), u"[Main]\n"_s + kQuiet + u"\nCurrentCar=%1\n"_s.arg(currentCar)));
        DialogHelper::TakeShown();

        // Queued before the driver is built because the offer is shown while the program starts.
        DialogHelper::AnswerNext(resume ? QMessageBox::Yes : QMessageBox::No);
        ProgramDriver p(bank);
        const QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
        // The offer must be the only box of the start.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, u"确认"_s);
        // The bank title is looked up by the paper's car, not the current one, both for the offer
        // text and for the window title.
        const QString title =
            SqliteHelper::GetTable(u"select Title from vb_StatCar where id = ?"_s, kDataFile, {paperCar}).FieldAsString(u"Title"_s);
        // 7 seconds gone of 45 minutes (subject one) or 30 (subject four).
        const QString left = paperCar >= 6 ? u"29:53"_s : u"44:53"_s;
        QString question = u"继续上次未完成的考试（剩余 %1）？"_s.arg(left);
        // The second paragraph, naming the paper's bank, appears only when that bank is not the
        // one being practised.
        if (paperCar != currentCar)
            question += u"\n\n这份试卷来自“%1”题库，将按该题库评分。"_s.arg(title);
        QCOMPARE(shown.first().text, question);

        TfrmExam *exam = examOf(p);
        if (!resume) {
            // Declining leaves no exam window and removes the journal, so the paper is not offered
            // again.
            QVERIFY(!exam);
            QVERIFY(!QFile::exists(ExamJournal::FilePath()));
            return;
        }
        QVERIFY(exam && exam->isVisible());
        QCOMPARE(paperCells(exam), cells);
        // The timer label resumes at the kept time, not at the full 45 or 30 minutes.
        QCOMPARE(exam->findChild<QLabel *>(u"lblTimeout"_s)->text(), left);
        QCOMPARE(exam->windowTitle(), u"驾驶理论考试系统"_s + title);
        QVERIFY(!exam->FIsSubmit);
        // Questions 1, 2 and 4 were answered, so 3 is the first left open.
        QCOMPARE(exam->FIndex, 3); // the first question left open
        // The practice bank stays as it was; the paper is marked in its own.
        QCOMPARE(CurrentBank.CarID, currentCar);
        answer(exam, 3, true);
        // A right answer is marked 2 in a subject-four paper and 1 in a subject-one paper, on the
        // sheet and in the journal alike.
        QCOMPARE(SheetCell::fromText(paperCells(exam).at(2)).mark, QString::number(paperCar >= 6 ? 2 : 1));
        ExamJournal::State state;
        QCOMPARE(ExamJournal::Load(&state), ExamJournal::Found::Whole);
        QCOMPARE(state.questions.at(2).mark, paperCar >= 6 ? 2 : 1);
        exam->SubmitPaper();
        // The score row carries the paper's car, even when another bank is current.
        QCOMPARE(SqliteHelper::GetTable(u"select Car from tb_score"_s).FieldAsInteger(u"Car"_s), paperCar);
        QVERIFY(!QFile::exists(ExamJournal::FilePath()));
    }

    void start_setsAsideAJournalItCannotUse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("notice");
        const QByteArray whole = ExamJournal::ToJson(sampleState());
        const QString damaged = u"上次未完成的考试记录已损坏"_s;
        // Dropping the last 20 bytes leaves a journal that no longer parses as a whole.
        QTest::newRow("cut short") << whole.left(whole.size() - 20) << damaged;
        QTest::newRow("not a journal") << QByteArray("[Main]\nCurrentCar=1\n") << damaged;
        QTest::newRow("zero bytes") << QByteArray() << damaged;
        ExamJournal::State gone = sampleState();
        // No table of this bank holds id 9999, so the journal parses and is offered, and only
        // fails when its questions are looked up.
        gone.questions[1].id = 9999;
        QTest::newRow("question no longer in the bank")
            << ExamJournal::ToJson(gone) << u"上次未完成的考试中有试题已不在题库中，无法继续，已忽略。"_s;
    }
    void start_setsAsideAJournalItCannotUse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, notice);
        TestBank bank(examQuestions());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        QVERIFY(writeFile(ExamJournal::FilePath(), bytes));

        // Answers the offer that a whole journal gets; the other rows show no offer, so the notice
        // takes this queued answer.
        DialogHelper::AnswerNext(QMessageBox::Yes);
        ProgramDriver p(bank, kQuiet);
        QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
        if (!shown.isEmpty() && shown.first().title == u"确认"_s)
            shown.removeFirst(); // a whole journal is offered before its questions are looked up
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, u"提示"_s);
        QVERIFY2(shown.first().text.startsWith(notice), qPrintable(shown.first().text));
        QVERIFY(!shown.first().text.contains(u'\n'));
        // A journal it cannot use is moved aside to a ".bad" file beside it with its bytes
        // unchanged, so it is neither offered again nor lost.
        QVERIFY(!QFile::exists(ExamJournal::FilePath()));
        QCOMPARE(readFile(ExamJournal::FilePath() + u".bad"_s), bytes);
        QVERIFY(!examOf(p) || !examOf(p)->isVisible());
        // The main window stays in sequential practice instead of opening an exam.
        QVERIFY(p.text(u"lblCarTitle"_s).endsWith(u"［顺序练习］"_s));
    }

    // A journal that cannot be written is told once; the exam goes on.
    void failedWrite_toldOnceAndTheExamGoesOn()
    {
        TestBank bank(examQuestions());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        ProgramDriver p(bank, kQuiet);
        // With a folder at the journal's path every save fails, from the paper's first write on.
        QVERIFY(QDir().mkpath(ExamJournal::FilePath())); // a folder where the file should be
        TfrmExam *exam = startExam(p);
        // Three answers and possibly many failed saves still give a single box.
        for (int n = 1; n <= 3; ++n)
            answer(exam, n, n != 2);
        const QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().text.startsWith(u"考试进度无法保存到"_s));
        // A failed save does not keep the answer from being marked on the sheet.
        QCOMPARE(SheetCell::fromText(paperCells(exam).at(2)).mark, u"1"_s);
        exam->SubmitPaper();
        // The paper can still be handed in and stored.
        QCOMPARE(scoreRows(), 1);
    }

    // On a full disk the journal written last stays whole, and the failure
    // says why (the exam window tells it once: failedWrite_toldOnce…).
    void fullDisk_keepsTheLastWholeJournal()
    {
        TestBank bank(examQuestions());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        ExamJournal::State state = sampleState();
        QVERIFY(ExamJournal::Save(state));
        const QByteArray before = readFile(ExamJournal::FilePath());
        state.questions[3].answer = u"A"_s;
        state.questions[3].mark = 0;
        QString why;
        {
            // The limit only lasts for this scope; half the old file's size is too little for the
            // new journal.
            FileSizeLimit limit(before.size() / 2);
            QVERIFY(!ExamJournal::Save(state, &why));
        }
        // The reason is given as words, not as a system error code.
        QCOMPARE(why, u"磁盘空间已满"_s);
        // The earlier journal is left byte for byte, so a failed save never leaves a broken
        // journal.
        QCOMPARE(readFile(ExamJournal::FilePath()), before);
        // Only the journal's own file matches "*.json*" in its folder, hidden files included: a
        // failed save leaves no other copy behind.
        QCOMPARE(QDir(QFileInfo(ExamJournal::FilePath()).absolutePath()).entryList({u"*.json*"_s}, QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(ExamJournal::FilePath()).fileName()});
    }

    // A hand-in whose score cannot be stored keeps the paper: the journal
    // stays (also when the exam is closed), the learner is told why, and the
    // paper is offered at the next start, where handing it in stores it once.
    void handIn_scoreNotStored_keepsThePaperForLater_data()
    {
        // Each row makes the score's write fail for a different reason, with the words the box
        // must give.
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("why");
        QTest::newRow("disk full") << false << u"磁盘空间已满"_s;
        QTest::newRow("bank locked by another program") << true << u"题库文件正被另一个程序使用"_s;
    }
    void handIn_scoreNotStored_keepsThePaperForLater()
    {
        QFETCH(bool, locked);
        QFETCH(QString, why);
        TestBank bank(examQuestions());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        {
            ProgramDriver p(bank, kQuiet);
            TfrmExam *exam = startExam(p);
            answer(exam, 1, true);
            answer(exam, 2, false);
            DialogHelper::TakeShown();
            if (locked) {
                // Another program holds the bank past the program's wait.
                KeyedOpen other(bank.dbPath(), QByteArrayLiteral(MOHE_BANK_KEY), KeyedOpen::Access::ReadWrite);
                QVERIFY(other.ok());
                // take() hands over the raw handle, which this test then rolls back and closes
                // itself.
                sqlite3 *db = other.take();
                // The exclusive transaction holds the bank for the whole of SubmitPaper, longer
                // than the program waits for it.
                QCOMPARE(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
                exam->SubmitPaper();
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(db);
            } else {
                // A 16-byte limit while submitting keeps the score from being written.
                const FileSizeLimit full(16);
                exam->SubmitPaper();
            }
            QCOMPARE(scoreRows(), 0);
            const QList<DialogHelper::ShownBox> shown = DialogHelper::TakeShown();
            QCOMPARE(shown.size(), 1);
            // The box starts with the fixed text and the reason from the row.
            QVERIFY2(shown.first().text.startsWith(u"本次考试成绩没有保存：%1。"_s.arg(why)), qPrintable(shown.first().text));
            // The submit button is relabelled to offer another try at handing in.
            QCOMPARE(exam->findChild<QPushButton *>(u"btnSubmit"_s)->text(), u"再次交卷"_s);
            exam->close();
            // A null state only asks whether the journal is whole; it survives both the failed
            // hand-in and the close.
            QCOMPARE(ExamJournal::Load(nullptr), ExamJournal::Found::Whole);
        }
        // Accepting the offer at the next start brings the paper back with its marks.
        DialogHelper::AnswerNext(QMessageBox::Yes);
        ProgramDriver p(bank, kQuiet);
        TfrmExam *exam = examOf(p);
        QVERIFY(exam && exam->isVisible());
        QCOMPARE(SheetCell::fromText(paperCells(exam).at(0)).mark, u"1"_s);
        exam->SubmitPaper();
        // The second hand-in stores the score, once.
        QCOMPARE(scoreRows(), 1);
        QVERIFY(!QFile::exists(ExamJournal::FilePath()));
    }

    // The program ended after the score was stored but before the journal was
    // removed: the paper is neither offered nor stored again.
    void handIn_cutOffBeforeTheJournalWent_isStoredOnce()
    {
        TestBank bank(examQuestions());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        QByteArray journal;
        {
            ProgramDriver p(bank, kQuiet);
            TfrmExam *exam = startExam(p);
            answer(exam, 1, true);
            // Taken before SubmitPaper removes the file.
            journal = readFile(ExamJournal::FilePath());
            exam->SubmitPaper();
            QCOMPARE(scoreRows(), 1);
        }
        // Putting the journal back models a program that ended after the score was stored but
        // before the journal was removed.
        QVERIFY(writeFile(ExamJournal::FilePath(), journal));
        DialogHelper::TakeShown();
        ProgramDriver p(bank, kQuiet);
        // No offer and no notice: the journal is recognised as already stored.
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        QVERIFY(!examOf(p) || !examOf(p)->isVisible());
        // The stale journal is removed at start.
        QVERIFY(!QFile::exists(ExamJournal::FilePath()));
        QCOMPARE(scoreRows(), 1);
    }

    // A subject-four paper resumed while bank 1 is practised is reviewed in
    // its own bank: its title and chapters, every question shown.
    // The bank rebuilt while a paper is sat, with a question put in front so
    // that every id of the chapter moves: an answer lands on the question
    // shown, and the journal keeps the new ids.
    void bankRebuiltDuringThePaper_answersLandOnTheQuestionShown()
    {
        const QMap<QString, QString> sources = examQuestions();
        TestBank bank(sources);
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        ProgramDriver p(bank, kQuiet);
        TfrmExam *exam = startExam(p);
        QVERIFY(exam);
        const QStringList cells = paperCells(exam);
        int number = 0;
        // Walks to the first subject-one question of the paper; number ends up 1-based for
        // answer().
        while (SheetCell::fromText(cells.at(number)).table != u"tb_km1_chapter1"_s)
            ++number;
        ++number;
        const int oldId = SheetCell::fromText(cells.at(number - 1)).id.toInt();

        // Every id of the chapter is raised by one, so each id on the sheet now names a different
        // question in the rebuilt bank.
        QStringList lines = sources.value(u"tb_km1_chapter1"_s).split(u'\n');
        for (QString &line : lines) {
            if (line.startsWith(u"id: "_s))
                line = u"id: "_s + QString::number(line.mid(4).toInt() + 1);
        }
        QTemporaryDir rebuilt;
        // The new question takes id 1 in front of the shifted ones.
        QVERIFY(writeTextFile(rebuilt.filePath(u"questions/tb_km1_chapter1.txt"_s),
                              u"id: 1\nspecial: EA\nquestion: 新增的题\nanswer: 对\nanalysis: 解析。\n\n"_s + lines.join(u'\n')));
        QVERIFY(writeTextFile(rebuilt.filePath(u"questions/tb_km4_chapter1.txt"_s), sources.value(u"tb_km4_chapter1"_s)));
        QDir().mkpath(rebuilt.filePath(u"pictures"_s));
        QString output;
        // Rebuilt into the data directory the open exam is using.
        QCOMPARE(TestBank::runBankbuild(rebuilt.path(), bank.dataDir(), output), 0);

        answer(exam, number, false);
        // Rows are found by question text, because the ids no longer match the paper's.
        const auto marksOf = [](const QString &question) {
            const SqliteTable row = SqliteHelper::GetTable(
                u"select isDid || '/' || isWrong || '/' || WrongTimes as m from tb_km1_chapter1 where Question = ?"_s,
                kDataFile, {question});
            return row.FieldAsString(u"m"_s);
        };
        // The question that was shown, named by its old id in its text, gets the wrong answer's
        // marks.
        QCOMPARE(marksOf(u"科目一第%1题"_s.arg(oldId)), u"0/1/1"_s);
        // No other row of the chapter was marked wrong.
        QCOMPARE(SqliteHelper::GetTable(u"select count(*) as n from tb_km1_chapter1 where isWrong = 1"_s)
                     .FieldAsInteger(u"n"_s),
                 1);
        // The sheet cell now carries the question's new id, and so does the journal.
        QCOMPARE(SheetCell::fromText(paperCells(exam).at(number - 1)).id, QString::number(oldId + 1));
        ExamJournal::State state;
        QCOMPARE(ExamJournal::Load(&state), ExamJournal::Found::Whole);
        QCOMPARE(state.questions.at(number - 1).id, oldId + 1);
    }

    void review_ofAPaperOfAnotherBank_isShownInThatBank()
    {
        TestBank bank(examQuestions());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        QByteArray journal;
        {
            // The paper is sat in bank 6, a subject-four bank.
            ProgramDriver p(bank, kQuiet + u"\nCurrentCar=6"_s);
            TfrmExam *exam = startExam(p);
            // Even numbers are answered rightly: 1, 3 and 5 are wrong, and the other 45 of the 50
            // questions are unanswered.
            for (int n = 1; n <= 5; ++n)
                answer(exam, n, n % 2 == 0);
            journal = readFile(ExamJournal::FilePath());
        }
        QVERIFY(writeFile(ExamJournal::FilePath(), journal));
        QVERIFY(writeTextFile(bank.configPath(), u"[Main]\n"_s + kQuiet + u"\nCurrentCar=1\n"_s));
        DialogHelper::TakeShown();
        DialogHelper::AnswerNext(QMessageBox::Yes);
        ProgramDriver p(bank);
        TfrmExam *exam = examOf(p);
        QVERIFY(exam && exam->isVisible());
        // The resumed paper does not change the current practice bank.
        QCOMPARE(CurrentBank.CarID, 1);
        exam->SubmitPaper();
        // The review opens in the main window, in the paper's bank.
        exam->ReviewWrongQuestions();

        const QString title = SqliteHelper::GetTable(u"select Title from vb_StatCar where id = 6"_s).FieldAsString(u"Title"_s);
        QVERIFY2(p.text(u"lblCarTitle"_s).startsWith(title) && p.text(u"lblCarTitle"_s).contains(u"［本次错题 · "_s),
                 qPrintable(p.text(u"lblCarTitle"_s)));
        QCOMPARE(p.window->FTestCount, 48); // three wrong and 45 not answered
        const QString chapter = SqliteHelper::GetTable(u"select Title from vb_km4_chapter where id = 1"_s).FieldAsString(u"Title"_s);
        // Every reviewed question can be reached by its cell and shows subject four's chapter
        // title.
        for (int n = 1; n <= p.window->FTestCount; ++n) {
            p.clickCell(n);
            QCOMPARE(p.window->FIndex, n);
            QVERIFY(p.text(u"lblQuestion"_s).startsWith(QString::number(n)));
            QVERIFY(p.find<QGroupBox>(u"gbAnswerArea"_s)->title().contains(chapter));
        }
    }

    // Practice and exam each keep the table of their own question: an answer
    // or 设为易错题 in practice, after an exam question of another chapter was
    // shown, lands on the practice question and on nothing else.
    void practiceAndExam_eachAnswerLandsOnItsOwnQuestion_data()
    {
        QTest::addColumn<bool>("closeExam");
        QTest::newRow("exam closed before practising on") << true;
        QTest::newRow("both open, answered in turn") << false;
    }
    void practiceAndExam_eachAnswerLandsOnItsOwnQuestion()
    {
        QFETCH(bool, closeExam);
        // Two chapters of subject one: practice starts in chapter one, and the exam draws
        // questions from chapter three.
        TestBank bank({{u"tb_km1_chapter1"_s, generatedQuestions(10, u'C', 1, u"一章"_s)},
                       {u"tb_km1_chapter3"_s, generatedQuestions(60, u'C', 1, u"三章"_s)
                                                  + generatedQuestions(40, u'E', 61, u"三章"_s)}});
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        ProgramDriver p(bank, kQuiet);
        // Practice is on chapter one's question 1 before anything is answered.
        QCOMPARE(p.window->FIndex, 1);
        const QMap<QString, QString> before = progressDump();

        TfrmExam *exam = startExam(p);
        QVERIFY(exam);
        const QStringList cells = paperCells(exam);
        QList<int> otherChapter;
        // The exam numbers whose question is in chapter three, the table practice is not showing.
        for (int n = 1; n <= cells.size(); ++n) {
            if (SheetCell::fromText(cells.at(n - 1)).table == u"tb_km1_chapter3"_s)
                otherChapter << n;
        }
        // The "both open" row needs three such exam questions.
        QVERIFY(otherChapter.size() >= 3);
        answer(exam, otherChapter.at(0), true);
        if (closeExam)
            exam->close();

        // Practice question 1 (chapter one, id 1), answered rightly by key.
        p.window->activateWindow();
        // B is the right answer of practice question 1, which gives 1/1/0 once btnSetWrong flags
        // it.
        p.key(Qt::Key_B);
        if (!closeExam)
            answer(exam, otherChapter.at(1), false);
        p.clickCell(1);
        p.click(u"btnSetWrong"_s);
        if (!closeExam)
            answer(exam, otherChapter.at(2), true);
        p.clickCell(2);
        // A wrong answer in practice gives 0/1/1, the same as a wrong exam answer.
        p.key(Qt::Key_A); // wrong

        const QMap<QString, QString> after = progressDump();
        QStringList changed;
        // Lists every row whose progress changed, so a mark landing on the wrong question shows up
        // as an extra or a missing entry.
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.value(it.key()) != it.value())
                changed << it.key() + u' ' + it.value();
        }
        // The exam marks its own questions as it goes.
        QMap<QString, QString> expected{{u"tb_km1_chapter1#1"_s, u"1/1/0"_s}, {u"tb_km1_chapter1#2"_s, u"0/1/1"_s}};
        const auto examRow = [&](int i) -> QString {
            const SheetCell cell = SheetCell::fromText(cells.at(otherChapter.at(i) - 1));
            return cell.table + u'#' + cell.id;
        };
        // A right exam answer marks the question 1/0/0 in chapter three.
        expected[examRow(0)] = u"1/0/0"_s;
        if (!closeExam) {
            expected[examRow(1)] = u"0/1/1"_s;
            expected[examRow(2)] = u"1/0/0"_s;
        }
        QStringList wanted;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            wanted << it.key() + u' ' + it.value();
        QCOMPARE(changed.join(u", "_s), wanted.join(u", "_s));
    }

    // Resumed at a question in the last column, the sheet shows the whole row,
    // its first column included.
    void resume_showsTheFirstColumn()
    {
        TestBank bank(examQuestions());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        QByteArray journal;
        {
            ProgramDriver p(bank, kQuiet);
            TfrmExam *exam = startExam(p);
            // Answers 1 to 59 leave question 60 open: row 2, column 19, the sheet's last column.
            for (int n = 1; n < 60; ++n)
                answer(exam, n, true);
            journal = readFile(ExamJournal::FilePath());
        }
        QVERIFY(writeFile(ExamJournal::FilePath(), journal));
        DialogHelper::TakeShown();
        DialogHelper::AnswerNext(QMessageBox::Yes);
        ProgramDriver p(bank);
        TfrmExam *exam = examOf(p);
        QVERIFY(exam && exam->isVisible());
        // The resumed exam starts at question 60, the first left open.
        QCOMPARE(exam->FIndex, 60);
        // Scroll positions and visual rectangles are only meaningful once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(exam));
        auto *sheet = exam->findChild<QTableView *>(u"sgShow"_s);
        QCOMPARE(sheet->horizontalScrollBar()->value(), 0);
        const QRect view = sheet->viewport()->rect();
        // Row 2, column 0 (question 41) must lie inside the viewport alongside the current cell.
        QVERIFY(view.contains(sheet->visualRect(sheet->model()->index(2, 0))));
        QVERIFY(view.intersects(sheet->visualRect(sheet->currentIndex())));
    }
};

// A full application is needed because the tests show and click real windows.
QTEST_MAIN(tst_ExamJournal)
#include "tst_ExamJournal.moc"
