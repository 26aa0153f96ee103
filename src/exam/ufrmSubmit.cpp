/*
 * Builds the confirmation dialog shown before a paper is handed in, over a background picture,
 * with a line for the unanswered count and two buttons. Ask fills in the count, centres the dialog
 * on its owner and shows it without blocking. The submit button accepts and then emits
 * submitConfirmed; the continue button only rejects.
 */
#include "ufrmSubmit.h"

#include "ExamUi.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TfrmSubmit::TfrmSubmit(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    ExamUi::InitResources();
    setObjectName(u"frmSubmit"_s);
    setWindowTitle(u"考试确认"_s);
    setFixedSize(461, 444);
    setWindowModality(Qt::ApplicationModal);

    imgBG = ExamUi::Picture(u"imgBG"_s, u"submit.svg"_s, this, 0, 0, 460, 442);

    // Over the green box of the picture, under its two lines.
    lblUnanswered = new QLabel(this);
    lblUnanswered->setObjectName(u"lblUnanswered"_s);
    lblUnanswered->setGeometry(34, 276, 392, 32);
    lblUnanswered->setAlignment(Qt::AlignCenter);
    lblUnanswered->setTextFormat(Qt::PlainText);
    lblUnanswered->setFont(ExamUi::PixelFont(18, true));
    lblUnanswered->setStyleSheet(u"color: #ffe066; background: transparent;"_s);

    const QFont font = ExamUi::PixelFont(16, true);
    btnSubmit = new QPushButton(u"确认提交"_s, this);
    btnSubmit->setObjectName(u"btnSubmit"_s);
    btnSubmit->setGeometry(96, 352, 120, 48);
    btnSubmit->setFont(font);
    btnGOON = new QPushButton(u"继续考试"_s, this);
    btnGOON->setObjectName(u"btnGOON"_s);
    btnGOON->setGeometry(240, 352, 120, 48);
    btnGOON->setFont(font);
    // Enter must not hand a paper in by accident.
    btnSubmit->setAutoDefault(false);
    btnGOON->setAutoDefault(false);
    // Continue is the one default button, so Enter pressed anywhere in the dialog returns to the
    // exam.
    btnGOON->setDefault(true);
    connect(btnSubmit, &QPushButton::clicked, this, &TfrmSubmit::btnSubmitClick);
    connect(btnGOON, &QPushButton::clicked, this, &TfrmSubmit::btnGOONClick);
}

TfrmSubmit::~TfrmSubmit() = default;

void TfrmSubmit::Ask(int unanswered)
{
    // With 3 unanswered the count goes into the sentence; zero or a negative count picks the
    // all-answered wording.
    lblUnanswered->setText(unanswered > 0 ? u"还有 %1 题未答，确认交卷吗？"_s.arg(unanswered)
                                          : u"所有试题都已作答，确认交卷吗？"_s);
    // Centres on the owner's frame; without an owner the window keeps the position Qt gives it.
    if (QWidget *owner = parentWidget())
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
    btnGOON->setFocus();
}

void TfrmSubmit::btnSubmitClick()
{
    // Accepting before emitting means any receiver runs with this dialog already hidden.
    accept();
    emit submitConfirmed();
}

void TfrmSubmit::btnGOONClick()
{
    reject();
}
