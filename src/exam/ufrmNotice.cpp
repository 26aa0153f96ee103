#include "ufrmNotice.h"

#include "BankAccess.h"
#include "DialogHelper.h"
#include "ExamJournal.h"
#include "ExamLogic.h"
#include "ExamUi.h"
#include "GlobalHelper.h"
#include "SqliteHelper.h"
#include "ufrmExam.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Not a real identity number: the birth-date digits are all X, which no
// number of the national 18-character form has.
const QString kPlaceholderIdNumber = u"110101XXXXXXXX0000"_s;

QLabel *redLabel(const QString &name, const QString &text, QWidget *parent, int x, int y, int pixels)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(ExamUi::PixelFont(pixels, true));
    label->setStyleSheet(u"color: red; background: transparent;"_s);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

TfrmNotice::TfrmNotice(PracticeHost *host, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_host(host)
{
    ExamUi::InitResources();
    setObjectName(u"frmNotice"_s);
    setWindowTitle(u"驾驶理论考试系统"_s);
    setToolTip(u"点击空白处关闭窗口"_s);
    setFixedSize(811, 619);
    setModal(false);

    pnlContainer = new QWidget(this);
    pnlContainer->setObjectName(u"pnlContainer"_s);
    pnlContainer->setGeometry(0, 0, 801, 609);
    img1 = ExamUi::Picture(u"img1"_s, u"notice.svg"_s, pnlContainer, 0, 0, 801, 609);

    lblTitle = new QLabel(pnlContainer);
    lblTitle->setObjectName(u"lblTitle"_s);
    lblTitle->setGeometry(336, 221, 433, 29);
    lblTitle->setAlignment(Qt::AlignCenter);
    // The room and seat are typed by the learner: shown as typed, never as markup.
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setFont(ExamUi::PixelFont(24, true));
    lblTitle->setStyleSheet(u"color: red; background: transparent;"_s);

    lblIDNumber = redLabel(u"lblIDNumber"_s, u"身份证号："_s + kPlaceholderIdNumber, pnlContainer, 424, 275, 17);
    lblRealName = redLabel(u"lblRealName"_s, u"考生姓名：墨禾软件"_s, pnlContainer, 424, 306, 17);
    lblExamTime = redLabel(u"lblExamTime"_s, ExamLogic::ExamTimeText(1), pnlContainer, 424, 339, 15);

    btnStart = new QPushButton(u"确 定"_s, pnlContainer);
    btnStart->setObjectName(u"btnStart"_s);
    btnStart->setGeometry(521, 373, 90, 35);
    btnStart->setFont(ExamUi::PixelFont(15, true));
    btnStart->setAutoDefault(false);
    connect(btnStart, &QPushButton::clicked, this, &TfrmNotice::btnStartClick);

    lbl1 = redLabel(u"lbl1"_s, u"点击“确定”按钮开始考试！"_s, pnlContainer, 465, 429, 17);
}

TfrmNotice::~TfrmNotice() = default;

void TfrmNotice::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmNotice::FormShow()
{
    lblTitle->setText(ExamLogic::ExamTitle(Settings.ExamRoom, Settings.ExamNO));
    lblExamTime->setText(ExamLogic::ExamTimeText(CurrentBank.CarID));
    PlaceOverOwner();
}

void TfrmNotice::PlaceOverOwner()
{
    if (QWidget *owner = parentWidget())
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

// Only the margin right of and below the container closes; a click on the
// background picture passes up to here too and must not.
void TfrmNotice::mousePressEvent(QMouseEvent *event)
{
    if (!pnlContainer->geometry().contains(event->position().toPoint())) {
        close();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TfrmNotice::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmNotice::btnStartClick()
{
    // Throws, as any failed query, when the catalogue has no such bank.
    const QString title = BankAccess::BankTitle(CurrentBank.CarID).text;

    if (!SqliteHelper::IsPlainIdentifier(CurrentBank.ExamTable)) {
        DialogHelper::ShowNotice(u"当前题库没有考试试卷，无法开始考试。"_s);
        return;
    }
    ensureExamWindow();
    const QString paper = u" select *  \r\n from "_s + CurrentBank.ExamTable + u"\r\n"_s;
    if (!m_exam->setStringGridContent(paper)) {
        DialogHelper::ShowNotice(u"当前题库中没有考试试卷（没有可抽取的考题），无法开始考试。"_s);
        return;
    }
    m_exam->setWindowTitle(u"驾驶理论考试系统"_s + title);
    m_exam->StartPaper();
}

void TfrmNotice::ensureExamWindow()
{
    if (m_exam)
        return;
    m_exam = new TfrmExam(m_host, this);
    // Practising the paper's wrong questions happens on the main window.
    connect(m_exam, &TfrmExam::reviewStarted, this, &TfrmNotice::close);
}

bool TfrmNotice::OfferUnfinishedExam()
{
    ExamJournal::State state;
    QString why;
    switch (ExamJournal::Load(&state, &why)) {
    case ExamJournal::Found::None:
        return false;
    case ExamJournal::Found::Corrupt:
        ExamJournal::SetAside();
        DialogHelper::ShowNotice(u"上次未完成的考试记录已损坏（%1），已忽略。"_s.arg(why));
        return false;
    case ExamJournal::Found::Whole:
        break;
    }
    // Handed in and stored already; only the journal's removal was cut off.
    if (ExamLogic::IsPaperStored(state.paperId)) {
        ExamJournal::Remove();
        return false;
    }

    QString title;
    try {
        title = BankAccess::BankTitle(state.carId).text;
    } catch (const SqliteError &error) {
        // The journal stays for a start on a readable bank.
        DialogHelper::ShowError(error.message());
        return false;
    }
    QString question = u"继续上次未完成的考试（剩余 %1）？"_s.arg(ExamJournal::TimeText(state.remainingSeconds));
    // A paper of another bank goes on in its own bank; the practice bank stays.
    if (state.carId != CurrentBank.CarID)
        question += u"\n\n这份试卷来自“%1”题库，将按该题库评分。"_s.arg(title);
    if (!DialogHelper::AskConfirm(question, true)) {
        ExamJournal::Remove();
        return false;
    }
    ensureExamWindow();
    if (!m_exam->ResumePaper(state)) {
        ExamJournal::SetAside();
        DialogHelper::ShowNotice(u"上次未完成的考试中有试题已不在题库中，无法继续，已忽略。"_s);
        return false;
    }
    m_exam->setWindowTitle(u"驾驶理论考试系统"_s + title);
    // Behind the exam, as when the paper was started here.
    show();
    m_exam->StartPaper();
    return true;
}
