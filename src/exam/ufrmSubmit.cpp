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
    btnGOON->setDefault(true);
    connect(btnSubmit, &QPushButton::clicked, this, &TfrmSubmit::btnSubmitClick);
    connect(btnGOON, &QPushButton::clicked, this, &TfrmSubmit::btnGOONClick);
}

TfrmSubmit::~TfrmSubmit() = default;

void TfrmSubmit::Ask()
{
    if (QWidget *owner = parentWidget())
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
    btnGOON->setFocus();
}

void TfrmSubmit::btnSubmitClick()
{
    accept();
    emit submitConfirmed();
}

void TfrmSubmit::btnGOONClick()
{
    reject();
}
