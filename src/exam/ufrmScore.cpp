/*
 * Builds a fixed-size result window that does not block its owner and fills it again on each
 * ShowResult call. The message goes into lblMsg, and the wrong count decides whether the review
 * button is enabled and what it says. A click on that button only re-emits reviewRequested, so
 * whoever listens opens the review; Close just closes the window.
 */
#include "ufrmScore.h"

#include "ExamUi.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TfrmScore::TfrmScore(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    // Runs before imgBG below is made from score.svg through ExamUi.
    ExamUi::InitResources();
    setObjectName(u"frmScore"_s);
    setWindowTitle(u"考试结果"_s);
    // Same size as the background picture placed at 0,0 below.
    setFixedSize(599, 577);
    setModal(false);

    imgBG = ExamUi::Picture(u"imgBG"_s, u"score.svg"_s, this, 0, 0, 599, 577);

    lblRealName = new QLabel(u"墨禾驾考学员"_s, this);
    lblRealName->setObjectName(u"lblRealName"_s);
    lblRealName->setFont(ExamUi::PixelFont(35, true));
    lblRealName->move(9, 84);
    lblRealName->adjustSize();

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(u"lblMsg"_s);
    lblMsg->setGeometry(9, 171, 587, 245);
    lblMsg->setFont(ExamUi::PixelFont(45));
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblMsg->setStyleSheet(u"color: black; background: transparent;"_s);

    btnClose = new QPushButton(u"关闭"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setGeometry(238, 471, 131, 52);
    btnClose->setFont(ExamUi::PixelFont(22));
    // Default button, so Enter closes the sheet.
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &TfrmScore::btnCloseClick);

    btnReview = new QPushButton(u"查看本次错题"_s, this);
    btnReview->setObjectName(u"btnReview"_s);
    btnReview->setGeometry(389, 471, 190, 52);
    btnReview->setFont(ExamUi::PixelFont(20));
    // Off, so Enter never opens the review.
    btnReview->setAutoDefault(false);
    connect(btnReview, &QPushButton::clicked, this, &TfrmScore::reviewRequested);
}

TfrmScore::~TfrmScore() = default;

void TfrmScore::ShowResult(const QString &message, int wrongCount)
{
    lblMsg->setText(message);
    // With wrongCount 0 the button is greyed and reads "本次没有错题"; with 3 it is enabled and reads
    // "查看本次错题".
    btnReview->setEnabled(wrongCount > 0);
    btnReview->setText(wrongCount > 0 ? u"查看本次错题"_s : u"本次没有错题"_s);
    // Centres on the owner's frame: with an owner centred at (800, 450), the window's top-left
    // becomes (501, 162).
    if (QWidget *owner = parentWidget())
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    // Shown without blocking; raise and activate bring a window that is already open to the front
    // with the new result.
    show();
    raise();
    activateWindow();
}

void TfrmScore::btnCloseClick()
{
    close();
}
