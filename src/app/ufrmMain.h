#pragma once

#include "GlobalHelper.h"
#include "LearnerNotes.h"
#include "PracticeHost.h"
#include "QuestionSession.h"

#include <QMainWindow>
#include <QRect>

class AnswerSheetModel;
class PictureBox;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTableView;
class QTextEdit;
class QTimer;
class QWidget;
class TfrmBigPic;
class TfrmCar;
class TfrmChapter;
class TfrmCustom;
class TfrmSpecial;
class TfrmTestImport;
class TfrmTestModify;
class TfrmTestSearch;
class TfrmTestUpgrade;
class TfrmUndo;
class TfrmWrong;
class TfrmNotice;
class TfrmShortcut;
class TfrmSoftInfo;
class TfrmScoreManage;
class TfrmStudyReport;
class TfrmVoice;

// The main window: bank title, question, answer area and answer sheet, and
// the menus that open every other window.
class TfrmMain final : public QMainWindow, public PracticeHost
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // PracticeHost
    void ShowCartTitle() override;
    void StartWholeBankPractice(bool ordered) override;
    void setStringGridContent(const QString &sql) override;
    void AppendModeText(const QString &text) override;
    void SetOfferResume(bool offer) override { FOfferResume = offer; }
    void SetAutoSetIsWrongFalse() override;

    // Reads every setting into the settings record and applies the question font.
    void LoadSettings();

    // Answer sheet (the cell of question n, its text, moving).
    void MoveFocus(int number);
    void GetCellText(int column, int row);
    void MoveTest(bool forward);
    void SaveLastTestID();
    // GetCellText for the selected cell, then (second form) ShowTest.
    void ReadCurrentCell();
    void ShowCurrentCell();

    // The question of the current cell, and answering it.
    void ShowTest();
    void AnswerTest(const QString &input);
    // The learner's note on the question shown (empty removes it); false when
    // it was not stored (told).
    bool SaveNote(const QString &note);

    // Stops all speech, then reads the text without waiting. When the engine
    // cannot read, switches the read-aloud feature off and says so.
    void ReadTest(const QString &text) override;

    // Commands of the menus, by caption.
    void MainMenuClick(const QString &caption);
    // Applies a font and colour chosen in the question-font dialog and stores them.
    void ApplyChosenQuestionFont(const QFont &font, const QColor &color);

    // The current list and question as the session has them (read only):
    // how many questions, the current number (0 for none), its id, its
    // correct answer and type once shown.
    int FTestCount = 0;
    int FIndex = 0;
    QString FTestID;
    QString FAnswer;
    AnswerLogic::TestType FTestType = AnswerLogic::None;
    bool FOfferResume = false;
    bool FIsAutoSetIsWrongFalse = false;

signals:
    // Emitted once the first showing has run (whether or not it succeeded).
    void startupFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    // CurrentCar from the settings; an id outside the catalogue gives bank 1
    // with a notice.
    int StoredBankOrFirst();
    // Says once, at start, when answers cannot be stored.
    void TellIfBankNotWritable();
    // When the bank file was replaced (rebuilt) since the sheet was filled,
    // matches the sheet's cells to the new file and says so.
    void FollowReplacedBank();
    void SetQuestionSize(int size);
    // Analysis and answer sheet sized to go with the question's font.
    void ApplyReadingSizes();
    // ShowTest without looking for a rebuilt bank first.
    void ShowQuestion();
    // Copies the session's current list and question into the F fields.
    void MirrorSession();
    // Only ordered practice of the whole bank saves its position.
    void SetListSavesPosition(bool saves);
    // Study mode (背题): answer and analysis with every question, no answering.
    void SetStudyMode(bool on);
    // 本次 对 N 错 M: the answers of this list.
    void ShowTally();
    // Past the last question: what this list went like, before it starts again at 1.
    void TellListEnd();
    // Shows question number of the session (selecting its cell) or, for 0, nothing.
    void GoToQuestion(int number);
    // Nothing of a question on screen: no answer buttons, marks, picture or
    // analysis, and no answer is taken until a question is shown.
    void ClearQuestionArea();
    // Says where the launcher was written, or that it could not be.
    void CreateDesktopShortcut();
    // Opens a web address in the browser; without one, shows it to copy.
    void OpenAddress(const QString &address);
    void CreateControls();
    void CreateMenus();
    void ApplyQuestionFont();
    void LayAnalysisOverSheet();
    void UpdateColumnWidths();
    void ShowPicture(const QString &picName);
    void PlacePicture();
    void KeepQuestionClearOfPicture();
    void SetAnswerVisible(bool visible);
    void SetAnalysisVisible(bool visible);
    void FillAnalysis();
    void SetUserAnswerColor(const QColor &color);
    // The sheet's cells and stored progress from the session.
    void FillSheet();
    // The star and note of the question shown (made empty when it has none).
    LearnerNotes::Entry &ShownNotes();
    // The analysis text with the learner's note below it.
    void ComposeAnalysis();
    void btnStarClick();
    void btnNoteClick();
    // The right or wrong mark and the colour of the given answer.
    void ShowJudgement(bool right);

    void btnABCDClick();
    void btnSelectedOKClick();
    void btnPreClick();
    void btnNextClick();
    void btnShowAnswerClick();
    void btnSetWrongClick();
    void btnFontSizeAddClick();
    void btnFontSizeReduceClick();
    void imgTestDblClick();
    void sgShowSelectCell(int column, int row);
    void tmClearMemoryTimer();
    void ShowQuestionFontDialog();
    void ShowKeptWindow(QWidget *window);
    // The window kept in field, made on first use with this window as owner.
    template<typename Window>
    Window *KeptWindow(Window *&field)
    {
        if (!field)
            field = new Window(this);
        return field;
    }
    // The same for the windows that start practice or exams on this window.
    template<typename Window>
    Window *KeptSelector(Window *&field)
    {
        if (!field)
            field = new Window(this, this);
        return field;
    }
    void FormKeyPress(int key);
    bool IsReadAloudOn() const;
    bool IsListeningOn() const;
    QString SpokenQuestion() const;
    void StopSpeech();
    // Says why reading aloud stopped, once per run.
    void TellSpeechFailure();
    void btnReadTestClick();
    void btnReadAnalysisClick();
    void btnListenTestClick();
    void tmrListenTestTimer();

    // Controls, by their object names.
    QLabel *lblCarTitle = nullptr;
    QLabel *lblTally = nullptr;
    QLabel *lblQuestion = nullptr;
    QScrollArea *scrQuestion = nullptr;
    QWidget *pnlQuestion = nullptr;
    PictureBox *imgTest = nullptr;
    QGroupBox *gbAnswerArea = nullptr;
    QLabel *lbl1 = nullptr;
    QLabel *lbl2 = nullptr;
    QLabel *lblUserAnswer = nullptr;
    QLabel *lblAnswer = nullptr;
    QLabel *imgRight = nullptr;
    QLabel *imgWrong = nullptr;
    QWidget *GridPanel1 = nullptr;
    QWidget *GridPanel5 = nullptr;
    QWidget *GridPanelABCD = nullptr;
    QWidget *GridPanelRightWrong = nullptr;
    QWidget *GridPanel4 = nullptr;
    QPushButton *btnFontSizeReduce = nullptr;
    QPushButton *btnFontSizeAdd = nullptr;
    QPushButton *btnListenTest = nullptr;
    QPushButton *btnSelectedOK = nullptr;
    QPushButton *btnShowAnswer = nullptr;
    QPushButton *btnReadAnalysis = nullptr;
    QPushButton *btnReadTest = nullptr;
    QPushButton *btnSetWrong = nullptr;
    QPushButton *btnStar = nullptr;
    QPushButton *btnNote = nullptr;
    QPushButton *btnA = nullptr;
    QPushButton *btnB = nullptr;
    QPushButton *btnC = nullptr;
    QPushButton *btnD = nullptr;
    QPushButton *btnRight = nullptr;
    QPushButton *btnWrong = nullptr;
    QPushButton *btnPre = nullptr;
    QPushButton *btnNext = nullptr;
    QSplitter *spl1 = nullptr;
    QWidget *pnlSheet = nullptr;
    QTableView *sgShow = nullptr;
    AnswerSheetModel *m_sheet = nullptr;
    QTextEdit *memAnalysis = nullptr;
    QMenu *pmMenu = nullptr;
    QAction *mniTestUpgrade = nullptr;
    QAction *mniTestImport = nullptr;
    QTimer *tmClearMemory = nullptr;
    QTimer *tmrListenTest = nullptr;

    TfrmBigPic *m_bigPic = nullptr;
    TfrmCar *m_car = nullptr;
    TfrmVoice *m_voice = nullptr;
    TfrmNotice *m_notice = nullptr;
    TfrmScoreManage *m_scoreManage = nullptr;
    TfrmStudyReport *m_studyReport = nullptr;
    TfrmTestSearch *m_testSearch = nullptr;
    TfrmTestModify *m_testModify = nullptr;
    TfrmTestImport *m_testImport = nullptr;
    TfrmTestUpgrade *m_testUpgrade = nullptr;
    QMenu *m_manageMenu = nullptr;
    TfrmChapter *m_chapter = nullptr;
    TfrmSpecial *m_special = nullptr;
    TfrmWrong *m_wrong = nullptr;
    TfrmUndo *m_undo = nullptr;
    TfrmCustom *m_custom = nullptr;
    TfrmSoftInfo *m_softInfo = nullptr;
    TfrmShortcut *m_shortcut = nullptr;

    QString m_analysis;         // the analysis of the question on screen, with the note
    QString m_analysisText;     // the bank's analysis alone
    QString m_shownQuestion;    // the question text, kept with a star or note
    // The stars and notes of the bank, read once per list, not per question.
    QHash<LearnerNotes::Key, LearnerNotes::Entry> m_listNotes;
    bool m_analysisShown = false; // whether memAnalysis holds it yet
    int m_clearMemoryCountdown = 5;
    bool m_firstShowDone = false;
    QRect m_autoPictureGeometry; // where the window last placed the picture
    bool m_movingFocus = false;
    int m_bankGeneration = 0; // of the bank file the sheet's ids come from
    int m_titleTotal = 0;     // the question count the bank title names
    QString m_speechFailure;  // why reading stopped, until told
    // The list on the sheet with the bank it was drawn from (chapters,
    // pictures, saved position), whatever bank another window makes current
    // later; each question keeps its own table.
    QuestionSession m_session{QuestionSession::Kind::Practice};
};
