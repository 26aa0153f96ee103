#pragma once

#include "AnswerLogic.h"
#include "ExamJournal.h"
#include "ExamLogic.h"
#include "QuestionSession.h"

#include <QPoint>
#include <QWidget>

class AnswerSheetModel;
class PictureBox;
class PracticeHost;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;
class TfrmBigPic;
class TfrmScore;
class TfrmSubmit;

// Where a mock exam is sat: one question at a time, each answer judged at
// once and coloured on the answer sheet, 45 minutes counted down, then the
// paper scored, stored and reported. While a paper is sat it is kept in the
// exam journal, so a crash does not lose it. Kept for the run; closing only
// hides it (and gives the paper up).
class TfrmExam final : public QWidget
{
    Q_OBJECT
public:
    // host reads questions aloud; it must outlive this window.
    explicit TfrmExam(PracticeHost *host, QWidget *parent = nullptr);
    ~TfrmExam() override;

    // Fills the answer sheet from a statement yielding id and TableName, one
    // row per question in paper order, and shows question 1. A statement
    // yielding no rows changes nothing and gives false.
    bool setStringGridContent(const QString &sql);
    // Loads a paper kept in the journal, with its answers and its bank; the
    // next StartPaper goes on with the time it had left. False (nothing
    // changed) when a question of it is no longer in the bank.
    bool ResumePaper(const ExamJournal::State &state);
    // Starts the loaded paper: a fresh 45 minutes (or the time a resumed paper
    // had left), not handed in; shows the window maximised when it is hidden.
    void StartPaper();
    // Practice on the main window of the questions the handed-in paper got
    // wrong or left unanswered, in paper order; the exam window then closes.
    void ReviewWrongQuestions();

    // Scores the paper, stores the result and shows the result sheet. Runs
    // once per paper; later calls do nothing.
    void SubmitPaper();
    // One second of the countdown; at "00:00" the paper is handed in. The
    // timer calls it; tests call it to drive the clock.
    void tmTimeoutTimer();

    // Question n (from 1) becomes the current cell of the sheet.
    void MoveFocus(int number);
    void GetCellText(int column, int row);
    void ShowTest();
    void MoveTest(bool forward);
    // Choices: "A".."D", "对", "错", and "OK" to take a multiple-choice answer.
    void AnswerTest(const QString &choice);

    TfrmSubmit *submitWindow() const { return m_submit; }
    TfrmScore *scoreWindow() const { return m_score; }

    // The question on screen and the paper, as shown; the session holds them.
    int FIndex = 0;
    QString FTestID;
    QString FAnswer;
    AnswerLogic::TestType FTestType = AnswerLogic::None;
    int FTestCount = 0;
    bool FIsSubmit = false;

signals:
    // The wrong questions of the paper are being practised on the main window.
    void reviewStarted();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Puts a paper of bank carId on the sheet and shows question number.
    void LoadPaper(QList<SessionQuestion> questions, int carId, int startSeconds, int number, const QString &paperId);
    // Stores the handed-in paper's score and then removes its journal; when
    // the score cannot be stored, keeps the journal and says why.
    bool StoreHandedInScore();
    void CreateControls();
    void FormShow();
    void FormClose();
    void FormResize();
    // Scrolls the sheet to the current question by rows only.
    void keepFirstColumnInView();
    void FormKeyPress(int key);
    // The button a key stands for with the current question, or nullptr.
    QPushButton *ButtonForKey(int key) const;
    void sgShowSelectCell(int column, int row);
    // Question number becomes the current cell and is shown.
    // bankChecked: the step looked for a rebuilt bank already.
    void GoToQuestion(int number, bool bankChecked = false);
    // After a rebuild of the bank the paper's questions are matched to the
    // new file (once a step), so an answer lands on the question shown.
    void FollowRebuiltBank();
    // ShowTest without looking for a rebuilt bank first.
    void ShowQuestion();
    // Buttons, hint and correct answer for the current question's state.
    void ShowAnswerState();
    void ShowPicture(const QString &picName);
    // The sheet's cell of question number shows its answer and mark.
    void ShowCell(int number);
    void imgTestClick();
    void btnPreClick();
    void btnNextClick();
    void btnSubmitClick();
    void StopSpeech();
    // Keeps the paper, its answers and the time left in the journal; a write
    // that fails is told once and the exam goes on.
    void SaveJournal();

    QWidget *pnlContainer = nullptr;
    QGroupBox *grpExamRoom = nullptr;
    QLabel *lblExamNO = nullptr;
    QGroupBox *grp6 = nullptr;
    QLabel *img1 = nullptr;
    QLabel *lbl3 = nullptr;
    QLabel *lblRealName = nullptr;
    QGroupBox *grpQuestion = nullptr;
    QLabel *lblQuestion = nullptr;
    PictureBox *imgTest = nullptr;
    QLabel *lblUserAnswerCaption = nullptr;
    QLabel *lblUserAnswer = nullptr;
    QLabel *lbl1 = nullptr;
    QPushButton *btnA = nullptr;
    QPushButton *btnB = nullptr;
    QPushButton *btnC = nullptr;
    QPushButton *btnD = nullptr;
    QPushButton *btnRight = nullptr;
    QPushButton *btnWrong = nullptr;
    QPushButton *btnSelectedOK = nullptr;
    QGroupBox *grp2 = nullptr;
    QLabel *lblTimeout = nullptr;
    QGroupBox *grp3 = nullptr;
    QLabel *lblMsg = nullptr;
    QLabel *lblAnswerCaption = nullptr;
    QLabel *lblAnswer = nullptr;
    QPushButton *btnPre = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnSubmit = nullptr;
    QLabel *lblScore = nullptr;
    QGroupBox *grp1 = nullptr;
    QTableView *sgShow = nullptr;
    // Shows the session's cells.
    AnswerSheetModel *m_sheet = nullptr;
    QTimer *tmTimeout = nullptr;

    PracticeHost *m_host = nullptr;
    TfrmSubmit *m_submit = nullptr;
    TfrmScore *m_score = nullptr;
    TfrmBigPic *m_bigPic = nullptr;

    // The paper: its questions, answers, marks and clock, and its own bank.
    QuestionSession m_session{QuestionSession::Kind::Exam};
    // Taken when the paper is loaded, so a bank chosen meanwhile in the main
    // window cannot change how this paper is marked, stored or shown.
    int m_paperCarId = 0;
    QString m_paperId;
    // The result as handed in, and whether storing it failed (then 交卷
    // stores it again, and the journal is kept until it is stored).
    ExamLogic::Result m_handedInResult;
    bool m_scoreUnsaved = false;
    // The cells as they were scored: answers taken after handing in do not
    // change which questions the paper got wrong.
    QStringList m_handedInCells;
    // Seconds on the clock of the loaded paper when it starts.
    int m_startSeconds = 0;
    int m_bankGeneration = 0; // of the bank file the paper's ids come from
    bool m_keepPaper = false; // closed with 稍后再考: the journal stays
    bool m_movingFocus = false;
    QPoint m_picturePress;
};
