/*
 * The exam window. It lays out a fixed 1000×700 panel, loads a paper either fresh from a statement
 * or resumed from an ExamJournal state, and runs it until it is handed in by the user, the close
 * dialog or the clock. The questions, answers and clock live in m_session. The answer-sheet model
 * mirrors its cell texts, and ShowQuestion and ShowAnswerState refresh the labels and buttons from
 * it. While the paper is sat, SaveJournal writes the session after each answer and every few
 * seconds, so an interrupted paper can be resumed. SubmitPaper scores the cells with ExamLogic,
 * shows TfrmScore and stores the result. The journal is removed only once the score is stored or
 * the paper is given up.
 */
#include "ufrmExam.h"

#include "AnswerKeys.h"
#include "AnswerSheet.h"
#include "BankAccess.h"
#include "DialogHelper.h"
#include "DriverHelper.h"
#include "ExamJournal.h"
#include "ExamLogic.h"
#include "ExamUi.h"
#include "GlobalHelper.h"
#include "PictureBox.h"
#include "PracticeHost.h"
#include "RebuiltBank.h"
#include "SpeechEngine.h"
#include "SqliteHelper.h"
#include "ufrmBigPic.h"
#include "ufrmScore.h"
#include "ufrmSubmit.h"
#include "WriteNotice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The panel's size in pixels. FormResize centres it in the window.
constexpr int kContainerWidth = 1000;
constexpr int kContainerHeight = 700;
// The height of each answer-sheet row, passed to the model.
constexpr int kRowHeight = 45;
// The question text leaves this much room on the right for a picture.
constexpr int kQuestionWidth = 839;
constexpr int kQuestionWidthBesidePicture = 600;
// How often the time left is written to the exam journal, in seconds.
constexpr int kJournalSeconds = 5;

QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent, int x, int y, int pixels,
                  bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(ExamUi::PixelFont(pixels, bold));
    label->move(x, y);
    // This fits the label to its first text. Labels given a fixed width afterwards keep that
    // width.
    label->adjustSize();
    return label;
}

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent, QRect geometry, int pixels)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFont(ExamUi::PixelFont(pixels, true));
    // Keys belong to the window: a focused button would take Space and Enter.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QGroupBox *makeGroup(const QString &name, const QString &title, QWidget *parent, QRect geometry)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    group->setFont(ExamUi::PixelFont(14, true));
    return group;
}

} // namespace

TfrmExam::TfrmExam(PracticeHost *host, QWidget *parent) : QWidget(parent, Qt::Window), m_host(host)
{
    ExamUi::InitResources();
    setObjectName(u"frmExam"_s);
    setWindowTitle(u"驾驶理论考试系统"_s);
    resize(999, 708);
    CreateControls();
    // The window sees keys before its controls.
    qApp->installEventFilter(this);
}

TfrmExam::~TfrmExam()
{
    // The filter is on the whole application, so it has to be removed with the window.
    qApp->removeEventFilter(this);
}

void TfrmExam::CreateControls()
{
    pnlContainer = new QWidget(this);
    pnlContainer->setObjectName(u"pnlContainer"_s);
    pnlContainer->resize(kContainerWidth, kContainerHeight);
    pnlContainer->setStyleSheet(
        u"QGroupBox { border: 1px solid #7fa7cf; border-radius: 4px; margin-top: 9px; background: #f7fbff; }"
        " QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: red; }"_s);

    grpExamRoom = makeGroup(u"grpExamRoom"_s, {}, pnlContainer, {4, 2, 127, 71});
    lblExamNO = new QLabel(grpExamRoom);
    lblExamNO->setObjectName(u"lblExamNO"_s);
    lblExamNO->setGeometry(2, 16, 123, 53);
    lblExamNO->setAlignment(Qt::AlignCenter);
    lblExamNO->setTextFormat(Qt::PlainText);
    lblExamNO->setFont(ExamUi::PixelFont(17, true));

    grp6 = makeGroup(u"grp6"_s, u"考生信息"_s, pnlContainer, {4, 85, 127, 284});
    img1 = ExamUi::Picture(u"img1"_s, u"examinee.svg"_s, grp6, 15, 30, 98, 120);
    // Five card lines, spaced to fill the card below the portrait.
    lbl3 = makeLabel(u"lbl3"_s,
                     u"<p style=\"line-height: 120%; margin: 0\">考生姓名：<br>性&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;别：× ×<br>"
                     "考试科目：× × ×<br>考试车型：× ×<br>考试原因：× × ×</p>"_s,
                     grp6, 14, 184, 12);
    lbl3->setTextFormat(Qt::RichText);
    lbl3->adjustSize();
    lblRealName = makeLabel(u"lblRealName"_s, u"墨禾软件"_s, grp6, 72, 184, 12);

    grpQuestion = makeGroup(u"grpQuestion"_s, u"考试题目"_s, pnlContainer, {135, 1, 859, 368});
    lblQuestion = new QLabel(grpQuestion);
    lblQuestion->setObjectName(u"lblQuestion"_s);
    lblQuestion->setGeometry(10, 24, kQuestionWidth, 286);
    lblQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblQuestion->setWordWrap(true);
    lblQuestion->setTextFormat(Qt::PlainText);
    lblQuestion->setFont(ExamUi::PixelFont(23));
    lblQuestion->setStyleSheet(u"color: #10206a;"_s);

    imgTest = new PictureBox(grpQuestion);
    imgTest->setObjectName(u"imgTest"_s);
    // The box starts at x 621, to the right of the 600-pixel question text that ShowPicture sets
    // when a picture is shown.
    imgTest->setGeometry(621, 68, 236, 197);
    imgTest->setToolTip(u"单击查看原图"_s);
    // Mouse events on the picture reach eventFilter, which tells a click from a drag.
    imgTest->installEventFilter(this);
    imgTest->hide();

    lblUserAnswerCaption = makeLabel(u"lblUserAnswerCaption"_s, u"您的答案："_s, grpQuestion, 8, 336, 17, true);
    lblUserAnswer = makeLabel(u"lblUserAnswer"_s, {}, grpQuestion, 105, 336, 17, true);
    lblUserAnswer->setFixedWidth(200);
    lblUserAnswer->setStyleSheet(u"color: blue;"_s);
    lbl1 = makeLabel(u"lbl1"_s, u"选择："_s, grpQuestion, 324, 336, 17, true);

    btnA = makeButton(u"btnA"_s, u"A"_s, grpQuestion, {378, 319, 55, 40}, 21);
    btnB = makeButton(u"btnB"_s, u"B"_s, grpQuestion, {439, 319, 55, 40}, 21);
    btnC = makeButton(u"btnC"_s, u"C"_s, grpQuestion, {500, 319, 55, 40}, 21);
    btnD = makeButton(u"btnD"_s, u"D"_s, grpQuestion, {561, 319, 55, 40}, 21);
    // √ and X take the places of A and B. ShowQuestion shows only the set that fits the question's
    // type.
    btnRight = makeButton(u"btnRight"_s, u"√"_s, grpQuestion, {378, 319, 55, 40}, 21);
    btnWrong = makeButton(u"btnWrong"_s, u"X"_s, grpQuestion, {439, 319, 55, 40}, 21);
    btnSelectedOK = makeButton(u"btnSelectedOK"_s, u"选好了"_s, grpQuestion, {621, 319, 64, 40}, 15);
    for (QPushButton *button : {btnA, btnB, btnC, btnD, btnRight, btnWrong, btnSelectedOK})
        button->hide();
    // Each button sends its own choice text to AnswerTest. "OK" is the choice of the
    // multiple-choice confirm button.
    const QList<std::pair<QPushButton *, QString>> choices{{btnA, u"A"_s}, {btnB, u"B"_s}, {btnC, u"C"_s},
                                                           {btnD, u"D"_s}, {btnRight, u"对"_s}, {btnWrong, u"错"_s},
                                                           {btnSelectedOK, u"OK"_s}};
    for (const auto &[button, choice] : choices)
        connect(button, &QPushButton::clicked, this, [this, choice] { AnswerTest(choice); });

    grp2 = makeGroup(u"grp2"_s, u"剩余时间"_s, pnlContainer, {4, 378, 127, 56});
    // This shows until FormShow writes the paper's real time left.
    lblTimeout = new QLabel(ExamLogic::kExamTime, grp2);
    lblTimeout->setObjectName(u"lblTimeout"_s);
    lblTimeout->setGeometry(2, 16, 123, 38);
    lblTimeout->setAlignment(Qt::AlignCenter);
    lblTimeout->setFont(ExamUi::PixelFont(22, true));
    lblTimeout->setStyleSheet(u"color: #c00000;"_s);

    grp3 = makeGroup(u"grp3"_s, u"提示信息"_s, pnlContainer, {135, 378, 306, 56});
    lblMsg = makeLabel(u"lblMsg"_s, {}, grp3, 12, 24, 12);
    lblMsg->setFixedWidth(290);
    lblAnswerCaption = makeLabel(u"lblAnswerCaption"_s, u"正确答案："_s, grp3, 9, 21, 17, true);
    lblAnswer = makeLabel(u"lblAnswer"_s, {}, grp3, 106, 21, 17, true);
    lblAnswer->setFixedWidth(190);
    lblAnswer->setStyleSheet(u"color: green;"_s);
    lblAnswerCaption->hide();
    lblAnswer->hide();

    btnPre = makeButton(u"btnPre"_s, u"上一题"_s, pnlContainer, {514, 388, 88, 45}, 17);
    btnNext = makeButton(u"btnNext"_s, u"下一题"_s, pnlContainer, {609, 388, 88, 45}, 17);
    btnSubmit = makeButton(u"btnSubmit"_s, u"交卷"_s, pnlContainer, {703, 388, 88, 45}, 17);
    connect(btnPre, &QPushButton::clicked, this, &TfrmExam::btnPreClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmExam::btnNextClick);
    connect(btnSubmit, &QPushButton::clicked, this, &TfrmExam::btnSubmitClick);

    lblScore = makeLabel(u"lblScore"_s, {}, pnlContainer, 822, 394, 27, true);
    lblScore->setFixedWidth(170);
    lblScore->setStyleSheet(u"color: red;"_s);
    lblScore->hide();

    grp1 = makeGroup(u"grp1"_s, u"答题信息"_s, pnlContainer, {4, 440, 990, 253});
    sgShow = new QTableView(grp1);
    sgShow->setObjectName(u"sgShow"_s);
    sgShow->setGeometry(6, 20, 978, 227);
    m_sheet = AnswerSheetModel::ShowIn(sgShow, kRowHeight);
    m_sheet->setDisplayMode(AnswerSheetModel::DisplayMode::NumberOnly);
    sgShow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgShow->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sgShow->setShowGrid(true);
    sgShow->setFont(ExamUi::PixelFont(15, true));
    sgShow->setStyleSheet(u"QTableView { background: white; gridline-color: #9ab; }"_s);
    // m_movingFocus is set whenever code moves the current cell itself. So only the user's own
    // cell changes load a question here.
    connect(sgShow->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid() && !m_movingFocus)
            sgShowSelectCell(current.column(), current.row());
    });

    tmTimeout = new QTimer(this);
    tmTimeout->setObjectName(u"tmTimeout"_s);
    // Each tick takes one second off the session clock.
    tmTimeout->setInterval(1000);
    connect(tmTimeout, &QTimer::timeout, this, &TfrmExam::tmTimeoutTimer);
}

bool TfrmExam::setStringGridContent(const QString &sql)
{
    // An empty result returns false and leaves the current paper untouched.
    SqliteTable paper = SqliteHelper::GetTable(sql);
    if (paper.RowCount() == 0)
        return false;
    QList<SessionQuestion> questions;
    questions.reserve(paper.RowCount());
    for (; !paper.Eof(); paper.Next())
        questions << SessionQuestion::unanswered(paper.FieldAsInteger(u"id"_s), paper.FieldAsString(u"TableName"_s));

    // A fresh paper: every question unanswered, its bank's full time, question 1 first, and a new
    // paper id.
    LoadPaper(std::move(questions), CurrentBank.CarID, ExamLogic::ExamSeconds(CurrentBank.CarID), 1,
              ExamLogic::NewPaperId());
    return true;
}

bool TfrmExam::ResumePaper(const ExamJournal::State &state)
{
    QList<SessionQuestion> questions;
    int firstOpen = 0;
    try {
        for (int i = 0; i < state.questions.size(); ++i) {
            const ExamJournal::Entry &entry = state.questions.at(i);
            // The table name has to be spliced into the text, so one that is not a plain
            // identifier rejects the whole journal.
            if (!SqliteHelper::IsPlainIdentifier(entry.table))
                return false;
            const SqliteTable row = SqliteHelper::GetTable(u" select id from "_s + entry.table + u" where id = ?"_s,
                                                           kDataFile, {entry.id});
            // An id no longer in its table also rejects the whole journal, so a partly missing
            // paper is never resumed.
            if (row.RowCount() == 0)
                return false;
            // Questions are numbered from 1 in journal order, keeping their answers and marks.
            questions << SessionQuestion{i + 1, entry.id, entry.table, entry.answer, entry.mark};
            if (entry.mark == -1 && firstOpen == 0)
                firstOpen = i + 1;
        }
    } catch (const SqliteError &) {
        return false; // a table the bank no longer has
    }
    if (questions.isEmpty())
        return false;

    // Back where the learner was: the first question still open.
    // A journal from before papers had ids gets one now.
    LoadPaper(std::move(questions), state.carId, state.remainingSeconds, firstOpen > 0 ? firstOpen : 1,
              state.paperId.isEmpty() ? ExamLogic::NewPaperId() : state.paperId);
    return true;
}

void TfrmExam::LoadPaper(QList<SessionQuestion> questions, int carId, int startSeconds, int number,
                         const QString &paperId)
{
    m_paperCarId = carId;
    m_paperId = paperId;
    // A new paper has no score waiting to be stored.
    m_scoreUnsaved = false;
    m_startSeconds = startSeconds;
    const TCurrentBank names = BankOf(carId);
    SessionBank bank;
    bank.carId = carId;
    bank.chapterView = names.ChapterTable;
    bank.picPath = names.PicPath;
    m_session.load(bank, std::move(questions));
    // This records the bank state the paper was loaded against. FollowRebuiltBank compares it
    // later.
    m_bankGeneration = SqliteHelper::BankGeneration();
    FTestCount = m_session.count();
    FIndex = 0;
    // The flag is set so that filling the sheet does not send currentChanged into sgShowSelectCell
    // before the paper is ready.
    m_movingFocus = true;
    m_sheet->setCellTexts(m_session.cellTexts());
    m_movingFocus = false;
    // Column widths are set before GoToQuestion scrolls to a cell.
    FormResize();
    GoToQuestion(number);
}

void TfrmExam::StartPaper()
{
    // A window already on screen gets no new non-spontaneous show event, so FormShow is called
    // directly. Otherwise showMaximized leads to showEvent, which calls it.
    if (isVisible()) {
        FormShow();
        raise();
        activateWindow();
    } else {
        showMaximized();
    }
}

void TfrmExam::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored from the task bar goes on with its paper.
    if (!event->spontaneous())
        FormShow();
}

void TfrmExam::FormShow()
{
    lblScore->hide();
    FIsSubmit = false;
    // The clock restarts from the paper's starting time, the full time or the time left in a
    // resumed journal.
    m_session.startClock(m_startSeconds);
    lblTimeout->setText(ExamJournal::TimeText(m_session.remainingSeconds()));
    tmTimeout->start();
    btnSubmit->setText(u"交卷"_s);
    grpExamRoom->setTitle(Settings.ExamRoom);
    lblExamNO->setText(Settings.ExamNO);
    // The result of an earlier paper does not belong to this one.
    if (m_score)
        m_score->hide();
    // This comes after tmTimeout->start, because SaveJournal writes nothing while the timer is
    // stopped. A paper is thus in the journal before its first answer.
    SaveJournal();
}

void TfrmExam::closeEvent(QCloseEvent *event)
{
    // A paper being sat is not thrown away by the close button.
    if (!FIsSubmit && tmTimeout->isActive()) {
        const QMessageBox::StandardButton choice = DialogHelper::AskChoice(
            u"试卷还没有交。\n\n交卷：现在评分并保存成绩；\n稍后再考：保留这份试卷（剩余 %1），下次打开墨禾驾考时接着考；\n"
            "继续考试：回到试卷。"_s.arg(ExamJournal::TimeText(m_session.remainingSeconds())),
            {{QMessageBox::Yes, u"交卷"_s}, {QMessageBox::No, u"稍后再考"_s}, {QMessageBox::Cancel, u"继续考试"_s}},
            QMessageBox::Cancel);
        if (choice == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
        if (choice == QMessageBox::Yes) {
            // The result sheet shows over the paper, as after 交卷.
            event->ignore();
            SubmitPaper();
            return;
        }
        // Kept for later: the journal gets the current time left, and m_keepPaper stops FormClose
        // from removing it.
        SaveJournal();
        m_keepPaper = true;
    }
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmExam::FormClose()
{
    // The timer stops first, so no tick saves or hands in the paper while the window closes.
    tmTimeout->stop();
    StopSpeech();
    // A paper given up after handing in is not offered again; one kept for
    // later, or whose score could not be stored, is, so nothing is lost.
    if (!m_scoreUnsaved && !std::exchange(m_keepPaper, false))
        ExamJournal::Remove();
}

void TfrmExam::SaveJournal()
{
    // Only while the paper is being sat.
    if (FIsSubmit || !tmTimeout->isActive() || FTestCount == 0)
        return;
    // The state is built from the session alone: bank, id, time left and each question's answer
    // and mark.
    ExamJournal::State state;
    state.carId = m_paperCarId;
    state.paperId = m_paperId;
    state.remainingSeconds = m_session.remainingSeconds();
    state.questions.reserve(m_session.count());
    for (const SessionQuestion &question : m_session.questions())
        state.questions << ExamJournal::Entry{question.id, question.table, question.answer, question.mark};
    QString why;
    if (!ExamJournal::Save(state, &why))
        DialogHelper::ShowOnce(u"exam-journal"_s,
                               u"考试进度无法保存到“%1”：%2。\n考试可以继续，但程序意外退出时，本次考试的答题将无法恢复。"_s
                                   .arg(QDir::toNativeSeparators(ExamJournal::FilePath()), why));
}

void TfrmExam::StopSpeech()
{
    try {
        SpeechEngine::Instance().Stop();
    } catch (const SpeechError &) {
        // Nothing was sounding that could be stopped.
    }
}

void TfrmExam::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmExam::FormResize()
{
    // Centred, but never pushed off the left or top edge of a small window.
    const int left = qMax(0, int(std::ceil((width() - kContainerWidth) / 2.0)));
    // Example: a 1280×708 window gives left (1280 − 1000) / 2 = 140. top is ceil(8 / 2) − 5 = −1,
    // raised to 0.
    const int top = qMax(0, int(std::ceil((height() - kContainerHeight) / 2.0)) - 5);
    pnlContainer->move(left, top);
    // Halves round to even, as std::nearbyint does and qRound does not.
    const int columnWidth = int(std::nearbyint(sgShow->viewport()->width() / double(AnswerSheetModel::kColumns)));
    // No column is made narrower than 10 pixels.
    for (int column = 0; column < AnswerSheetModel::kColumns; ++column)
        sgShow->setColumnWidth(column, qMax(columnWidth, 10));
    // A scroll made before the widths were known would keep hiding the first column.
    keepFirstColumnInView();
}

void TfrmExam::keepFirstColumnInView()
{
    // The sheet has no horizontal scroll bar: all twenty columns are meant to
    // be seen, so only the rows scroll (rounding can make the last column
    // a few pixels wider than the room left for it).
    sgShow->horizontalScrollBar()->setValue(0);
    if (sgShow->currentIndex().isValid())
        sgShow->scrollTo(sgShow->currentIndex());
    // scrollTo may scroll sideways to reach the cell, so the horizontal scroll is reset both
    // before and after it.
    sgShow->horizontalScrollBar()->setValue(0);
}

void TfrmExam::MoveFocus(int number)
{
    const QModelIndex index = m_sheet->indexOfNumber(number);
    // A number with no cell leaves the current cell as it is.
    if (!index.isValid())
        return;
    m_movingFocus = true;
    sgShow->setCurrentIndex(index);
    keepFirstColumnInView();
    m_movingFocus = false;
}

void TfrmExam::sgShowSelectCell(int column, int row)
{
    GetCellText(column, row);
    ShowTest();
}

void TfrmExam::GetCellText(int column, int row)
{
    // A cell past the last question makes none current.
    if (!m_session.select(row * AnswerSheetModel::kColumns + column + 1))
        return;
    FIndex = m_session.currentNumber();
    FTestID = QString::number(m_session.current().id);
}

void TfrmExam::FollowRebuiltBank()
{
    // Only when RebuiltBank::Follow reports a change are the current id, the sheet texts, the
    // focus and the journal refreshed from the session.
    if (!RebuiltBank::Follow(m_session, m_bankGeneration))
        return;
    FTestID = QString::number(m_session.current().id);
    m_movingFocus = true;
    m_sheet->setCellTexts(m_session.cellTexts());
    m_movingFocus = false;
    MoveFocus(m_session.currentNumber());
    SaveJournal();
}

void TfrmExam::ShowTest()
{
    // Number 0 means no question is current.
    if (m_session.currentNumber() == 0)
        return;
    FollowRebuiltBank();
    ShowQuestion();
}

void TfrmExam::ShowQuestion()
{
    const SessionQuestion question = m_session.current();
    if (question.number == 0)
        return;
    // The question's row is read from the bank each time it is shown. A missing row leaves the
    // previous text and buttons on screen.
    const SqliteTable row = BankAccess::Question(question.table, QString::number(question.id));
    if (row.RowCount() == 0)
        return;

    lblUserAnswer->clear();
    for (QPushButton *button : {btnA, btnB, btnC, btnD, btnRight, btnWrong, btnSelectedOK})
        button->hide();

    const QString specialId = row.FieldAsString(u"SpecialID"_s);
    // The session takes the type and correct answer here, and FAnswer and FTestType read them back
    // from it.
    m_session.show(specialId, row.FieldAsString(u"Answer"_s));
    FAnswer = m_session.correctAnswer();
    FTestType = m_session.type();
    const QString text = ExamLogic::QuestionText(question.number, specialId, row.FieldAsString(u"Question"_s),
                                                 row.FieldAsString(u"OptionA"_s), row.FieldAsString(u"OptionB"_s),
                                                 row.FieldAsString(u"OptionC"_s), row.FieldAsString(u"OptionD"_s));
    lblQuestion->setText(text);
    // The question is read aloud only when the setting is on and a host exists.
    if (Settings.IsOpenRead && m_host)
        m_host->ReadTest(text);

    const bool choice = FTestType == AnswerLogic::SingleChoice || FTestType == AnswerLogic::MultipleChoice;
    for (QPushButton *button : {btnA, btnB, btnC, btnD})
        button->setVisible(choice);
    btnSelectedOK->setVisible(FTestType == AnswerLogic::MultipleChoice);
    btnRight->setVisible(FTestType == AnswerLogic::TrueFalse);
    btnWrong->setVisible(FTestType == AnswerLogic::TrueFalse);
    lblMsg->setText(ExamLogic::TypeHint(specialId));

    ShowPicture(row.FieldAsString(u"PicName"_s));

    // The correct answer is set now but stays hidden until ShowAnswerState finds the question
    // answered.
    lblAnswer->setText(FAnswer);
    lblUserAnswer->setText(question.answer);
    ShowAnswerState();
}

void TfrmExam::ShowAnswerState()
{
    // An answer once given stands: the buttons take none, and the correct
    // answer shows beside it instead of the hint.
    const bool open = !m_session.isAnswered();
    for (QPushButton *button : {btnA, btnB, btnC, btnD, btnRight, btnWrong, btnSelectedOK})
        button->setEnabled(open);
    lblMsg->setVisible(open);
    lblAnswerCaption->setVisible(!open);
    lblAnswer->setVisible(!open);
}

void TfrmExam::ShowPicture(const QString &picName)
{
    const bool shown = imgTest->showQuestionPicture(m_session.bank().picPath, picName);
    imgTest->setVisible(shown);
    // With a picture, the text narrows to leave room for the box.
    lblQuestion->setFixedWidth(shown ? kQuestionWidthBesidePicture : kQuestionWidth);
}

void TfrmExam::imgTestClick()
{
    const QPixmap picture = imgTest->currentPixmap();
    if (picture.isNull())
        return;
    if (!m_bigPic)
        m_bigPic = new TfrmBigPic(this);
    m_bigPic->ShowPicture(picture);
}

void TfrmExam::MoveTest(bool forward)
{
    GoToQuestion(m_session.step(forward));
}

void TfrmExam::GoToQuestion(int number, bool bankChecked)
{
    MoveFocus(number);
    const QModelIndex current = m_sheet->indexOfNumber(number);
    // The cell comes from the number, so the session selects the question even though MoveFocus
    // kept the sheet's signal quiet.
    GetCellText(current.column(), current.row());
    // bankChecked skips FollowRebuiltBank when the caller has just run it, as AnswerTest does.
    if (bankChecked)
        ShowQuestion();
    else
        ShowTest();
}

void TfrmExam::btnPreClick()
{
    MoveTest(false);
}

void TfrmExam::btnNextClick()
{
    MoveTest(true);
}

void TfrmExam::AnswerTest(const QString &choice)
{
    // Nothing happens without a question shown, or once its answer is given.
    if (!m_session.acceptsAnswer())
        return;
    // Any bank rebuild is followed before judging, so the session and screen are current when the
    // answer is stored.
    FollowRebuiltBank();
    const AnswerOutcome outcome = m_session.answer(choice, Settings.AutoNext);
    if (!outcome.taken)
        return;
    // An answer still being composed is taken but not judged. It only updates the shown answer;
    // nothing is stored or journaled.
    if (!outcome.judged) {
        lblUserAnswer->setText(m_session.composedAnswer());
        return;
    }
    // A judged answer is stored through DriverHelper, and whatever it returns goes to
    // WriteNotice::Tell. Then the sheet cell and journal are updated.
    WriteNotice::Tell(DriverHelper::StoreAnswer(outcome.store.id, outcome.store.table, outcome.right,
                                                outcome.store.clearWrong));
    ShowCell(outcome.number);
    SaveJournal();

    // The session has already moved on. The bank was checked above, so bankChecked is true.
    if (outcome.movedOn) {
        GoToQuestion(m_session.currentNumber(), true);
        return;
    }
    // Staying on the question, the stored answer replaces the composed one and the buttons close.
    lblUserAnswer->setText(m_session.question(outcome.number).answer);
    ShowAnswerState();
}

void TfrmExam::ShowCell(int number)
{
    const QModelIndex index = m_sheet->indexOfNumber(number);
    m_sheet->setCellText(index.row(), index.column(), m_session.question(number).cellText());
}

void TfrmExam::btnSubmitClick()
{
    // The one button has three roles by state: retry a score that failed to store, close after
    // hand-in, or ask to hand in.
    if (m_scoreUnsaved) {
        StoreHandedInScore();
        return;
    }
    if (FIsSubmit) {
        close();
        return;
    }
    if (!m_submit) {
        m_submit = new TfrmSubmit(this);
        connect(m_submit, &TfrmSubmit::submitConfirmed, this, &TfrmExam::SubmitPaper);
    }
    // The count of open questions goes to the confirmation dialog.
    m_submit->Ask(m_session.tally().open);
}

void TfrmExam::SubmitPaper()
{
    if (FIsSubmit)
        return;
    // Handed in before anything else, so nothing that lets events run below
    // (a message box) can let the clock hand the same paper in again.
    FIsSubmit = true;
    tmTimeout->stop();
    // A confirmation still open, for example when the clock hands the paper in, is dismissed.
    if (m_submit && m_submit->isVisible())
        m_submit->reject();
    if (Settings.IsOpenRead)
        StopSpeech();

    const QStringList cells = m_session.cellTexts();
    const ExamLogic::Result result = ExamLogic::ScorePaper(cells, FTestCount);
    // The cells and result are kept, so retrying the store and reviewing wrong questions both use
    // the paper as handed in.
    m_handedInCells = cells;
    m_handedInResult = result;
    lblScore->setText(ExamLogic::ScoreCaption(result.score));
    lblScore->show();
    btnSubmit->setText(u"重新考试"_s);
    if (!m_score) {
        m_score = new TfrmScore(this);
        connect(m_score, &TfrmScore::reviewRequested, this, &TfrmExam::ReviewWrongQuestions);
    }
    m_score->ShowResult(ExamLogic::ResultMessage(result.score), result.wrongCount);
    StoreHandedInScore();
}

bool TfrmExam::StoreHandedInScore()
{
    // A paper stored before (the program ended before its journal was
    // removed) is not stored again.
    const QString why = ExamLogic::IsPaperStored(m_paperId)
        ? QString()
        : ExamLogic::SaveScore(m_paperCarId, m_handedInResult, m_paperId);
    // An empty reason covers both a paper already stored and a successful save.
    m_scoreUnsaved = !why.isEmpty();
    if (m_scoreUnsaved) {
        // The journal stays: the paper is offered again at the next start.
        btnSubmit->setText(u"再次交卷"_s);
        DialogHelper::ShowNotice(
            u"本次考试成绩没有保存：%1。\n\n试卷和答案都已保留。问题解决后点“再次交卷”即可保存成绩；"
            "如果现在关闭考试或程序，下次启动时会提示继续这份试卷，再交卷即可。"_s.arg(why));
        return false;
    }
    btnSubmit->setText(u"重新考试"_s);
    // Removed only once the result is stored: a crash before that keeps the paper.
    if (!ExamJournal::Remove())
        DialogHelper::ShowOnce(u"exam-journal-left"_s,
                               u"已交卷，但考试进度文件“%1”无法删除，下次启动时请选择不继续这份试卷。"_s.arg(
                                   QDir::toNativeSeparators(ExamJournal::FilePath())));
    return true;
}

void TfrmExam::ReviewWrongQuestions()
{
    // The statement is empty when no question is left to review.
    const QString sql = ExamLogic::ReviewSql(ExamLogic::WrongQuestions(m_handedInCells));
    if (sql.isEmpty() || !m_host)
        return;
    try {
        // The paper's questions are practised in the paper's own bank (a
        // resumed paper may be of another bank than the one practised).
        if (m_paperCarId != CurrentBank.CarID)
            SetCurrentBank(m_paperCarId);
        m_host->SetOfferResume(false);
        m_host->ShowCartTitle();
        // The host takes the statement and starts a practice of those questions.
        m_host->setStringGridContent(sql);
        m_host->AppendModeText(u"［本次错题］"_s);
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
        return;
    }
    // The practice is on the main window, behind this window and its notice.
    if (m_score)
        m_score->hide();
    // Closing goes through closeEvent and FormClose like any other close.
    close();
    emit reviewStarted();
}

void TfrmExam::tmTimeoutTimer()
{
    const bool timeUp = m_session.tick();
    lblTimeout->setText(ExamJournal::TimeText(m_session.remainingSeconds()));
    if (!timeUp) {
        // The time left reaches the journal every few seconds; answers at once.
        if (m_session.remainingSeconds() % kJournalSeconds == 0)
            SaveJournal();
        return;
    }
    tmTimeout->stop();
    // A paper already handed in is not handed in again by the clock.
    if (FIsSubmit)
        return;
    SubmitPaper();
    // The notice comes after SubmitPaper, which has already set FIsSubmit and stopped the timer.
    DialogHelper::ShowNotice(u"考试时间结束，已自动交卷"_s);
}

QPushButton *TfrmExam::ButtonForKey(int key) const
{
    // For choice questions, A to D map to their buttons, and O maps to OK only for multiple
    // choice. For true/false, A is √ and B is X.
    switch (m_session.type()) {
    case AnswerLogic::SingleChoice:
    case AnswerLogic::MultipleChoice:
        switch (key) {
        case Qt::Key_A:
            return btnA;
        case Qt::Key_B:
            return btnB;
        case Qt::Key_C:
            return btnC;
        case Qt::Key_D:
            return btnD;
        case Qt::Key_O:
            return m_session.type() == AnswerLogic::MultipleChoice ? btnSelectedOK : nullptr;
        default:
            return nullptr;
        }
    case AnswerLogic::TrueFalse:
        return key == Qt::Key_A ? btnRight : key == Qt::Key_B ? btnWrong : nullptr;
    default:
        return nullptr;
    }
}

void TfrmExam::FormKeyPress(int key)
{
    // The arrow keys move between questions whatever the question's type.
    if (key == Qt::Key_Left) {
        btnPreClick();
        return;
    }
    if (key == Qt::Key_Right) {
        btnNextClick();
        return;
    }
    // A key answers only where its button would.
    QPushButton *button = ButtonForKey(key);
    const QString choice = AnswerLogic::KeyAnswer(m_session.type(), key);
    // The button's state is the gate: a key does nothing while its button is hidden, or disabled
    // because the question is answered.
    if (button && !button->isHidden() && button->isEnabled() && !choice.isEmpty())
        AnswerTest(choice);
}

bool TfrmExam::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgTest) {
        // A click opens the picture at full size; a drag only moves the box.
        if (event->type() == QEvent::MouseButtonPress)
            m_picturePress = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        else if (event->type() == QEvent::MouseButtonRelease
                 && (static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_picturePress).manhattanLength()
                        < QApplication::startDragDistance())
            imgTestClick();
        // Returning false lets the picture box still get its own mouse events.
        return false;
    }
    // AnswerKeys::Read decides whether the event is a key press for this window. A taken press is
    // swallowed and goes no further.
    const AnswerKeys::Press press = AnswerKeys::Read(this, watched, event);
    if (press.key != 0)
        FormKeyPress(press.key);
    return press.taken || QWidget::eventFilter(watched, event);
}
