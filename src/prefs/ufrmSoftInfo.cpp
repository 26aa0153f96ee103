#include "ufrmSoftInfo.h"

#include "PrefsWindow.h"
#include "SettingsStore.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
const QString kTitle = u"软件信息"_s;
}

TfrmSoftInfo::TfrmSoftInfo(QWidget *owner) : TfrmBase(owner)
{
    setObjectName(u"frmSoftInfo"_s);
    setWindowTitle(kTitle);
    QWidget *body = PrefsWindow::FixedBody(this, 376, 188);

    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(40, 30, 40, 30);
    grid->setHorizontalSpacing(8);
    const auto row = [&](int at, const QString &caption, const QString &name) {
        auto *label = new QLabel(caption, body);
        auto *edit = new QLineEdit(body);
        edit->setObjectName(name);
        edit->setFixedWidth(229);
        label->setBuddy(edit);
        grid->addWidget(label, at, 0, Qt::AlignRight);
        grid->addWidget(edit, at, 1);
        return edit;
    };
    edtSoftName = row(0, u"软件名称："_s, u"edtSoftName"_s);
    edtExamRoom = row(1, u"考场名称："_s, u"edtExamRoom"_s);
    edtExamNO = row(2, u"考台号码："_s, u"edtExamNO"_s);

    // textEdited comes from the user only (typing, pasting, undo), so showing
    // the stored values stores nothing.
    connect(edtSoftName, &QLineEdit::textEdited, this, &TfrmSoftInfo::edtSoftNameChange);
    connect(edtExamRoom, &QLineEdit::textEdited, this, &TfrmSoftInfo::edtExamRoomChange);
    connect(edtExamNO, &QLineEdit::textEdited, this, &TfrmSoftInfo::edtExamNOChange);
}

void TfrmSoftInfo::showEvent(QShowEvent *event)
{
    FormShow();
    TfrmBase::showEvent(event);
}

void TfrmSoftInfo::FormShow()
{
    edtSoftName->setText(Settings.SoftName);
    edtExamRoom->setText(Settings.ExamRoom);
    edtExamNO->setText(Settings.ExamNO);
}

void TfrmSoftInfo::edtSoftNameChange()
{
    ShowSaved(SettingsStore::Write(&TSettings::SoftName, edtSoftName->text().trimmed()));
}

void TfrmSoftInfo::edtExamRoomChange()
{
    ShowSaved(SettingsStore::Write(&TSettings::ExamRoom, edtExamRoom->text().trimmed()));
}

void TfrmSoftInfo::edtExamNOChange()
{
    ShowSaved(SettingsStore::Write(&TSettings::ExamNO, edtExamNO->text().trimmed()));
}

void TfrmSoftInfo::ShowSaved(bool written)
{
    setWindowTitle(PrefsWindow::SavedCaption(kTitle, written));
}
