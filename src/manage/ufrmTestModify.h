#pragma once

#include "TestModifyLogic.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMovie;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TfrmBigPic;
class TfrmTestModifySelectChapter;

// The maintainer's editor: steps through one chapter's questions by id and
// writes corrections of text, options, answer, analysis and topic letters
// straight into the chapter's table.
class TfrmTestModify final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTestModify(QWidget *owner);

    // Loads the question whose id stands in the id box.
    void ShowTest();
    // Writes the shown question back; false when nothing was written.
    bool ModifyTest();
    // Writes the chapter's topic titles and counts into the 18 topic boxes.
    void MyShowSpecialCounter();
    // Makes a chapter of the catalogue the one edited and shows its first question.
    void SelectChapter(TestModifyLogic::Subject subject, int position, const QString &title, int total);

    // Called every second: clears the status caption 5 ticks after the last
    // load or save.
    void tmrCleanMsgTimer();

    QString TableName() const { return FTableName; }
    QString PicPath() const { return FPicPath; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildWindow();
    void btnModifyClick();
    void btnPrevClick();
    void btnNextClick();
    void btnSelectChapterClick();
    void edtTestIDChange();
    void imgTestClick();
    void mniShowClick();
    void UpdateNavigation();
    void SetIdText(int id);
    void SetStatus(const QString &text);
    void ShowPicture();
    void RefuseNotANumber();
    void ClearFields();
    QString PictureFile() const;
    TestModifyLogic::TopicTicks TopicTicks() const;

    QString FTableName;
    QString FViewTableName;
    QString FPicPath;
    int FTestID = 0;
    QString FPicName;
    int m_total = 0;
    int m_shownId = 0; // id of the question on screen; 0 before the first load
    int m_countdown = 5;

    QLineEdit *edtTestID = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblChapter = nullptr;
    QPushButton *btnSelectChapter = nullptr;
    QCheckBox *chkAutoNext = nullptr;
    QPlainTextEdit *mmoQuestion = nullptr;
    QPlainTextEdit *mmoAnalysis = nullptr;
    QCheckBox *cbOption[4] = {};
    QLineEdit *edOption[4] = {};
    QRadioButton *rbtnRight = nullptr;
    QRadioButton *rbtnWrong = nullptr;
    QCheckBox *cbSpecial[TestModifyLogic::kTopicCount] = {};
    QGroupBox *grp1 = nullptr;
    QLabel *imgTest = nullptr;
    QMovie *m_movie = nullptr;
    QAction *mniShow = nullptr;
    QGroupBox *grpMsg = nullptr;
    QPushButton *btnModify = nullptr;
    QPushButton *btnPrev = nullptr;
    QPushButton *btnNext = nullptr;
    QTimer *tmrCleanMsg = nullptr;
    TfrmTestModifySelectChapter *m_chooser = nullptr;
    TfrmBigPic *m_bigPic = nullptr;
};
