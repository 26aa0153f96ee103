/*
 * Builds the answer-habit window: four check boxes, each tied to one boolean setting. The boxes
 * are reloaded from Settings on every show. A user click writes that one setting through
 * SettingsStore::Write and shows the outcome in the title through PrefsWindow::SavedCaption.
 */
#include "ufrmCustom.h"

#include "PrefsWindow.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kTitle = u"答题习惯"_s;
}

TfrmCustom::TfrmCustom(QWidget *owner) : TfrmBase(owner)
{
    setObjectName(u"frmCustom"_s);
    setWindowTitle(kTitle);
    QWidget *body = PrefsWindow::FixedBody(this, 314, 217);

    chkAutoNext = new QCheckBox(u"答对自动转到下一题"_s, body);
    chkAutoNext->setObjectName(u"chkAutoNext"_s);
    chkAutoAnalysis = new QCheckBox(u"答错自动显示分析"_s, body);
    chkAutoAnalysis->setObjectName(u"chkAutoAnalysis"_s);
    chkAutoAnswer = new QCheckBox(u"答错自动显示答案"_s, body);
    chkAutoAnswer->setObjectName(u"chkAutoAnswer"_s);
    chkSheetMarks = new QCheckBox(u"答题卡显示对错符号（✓/✗）"_s, body);
    chkSheetMarks->setObjectName(u"chkSheetMarks"_s);

    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(60, 36, 30, 36);
    column->setSpacing(0);
    for (QCheckBox *box : {chkAutoNext, chkAutoAnalysis, chkAutoAnswer, chkSheetMarks}) {
        // The boxes start ticked. FormShow replaces this with the stored values before the window
        // is seen.
        box->setChecked(true);
        column->addWidget(box);
    }

    // clicked comes from the user only, so showing the stored values stores nothing.
    connect(chkAutoNext, &QCheckBox::clicked, this, &TfrmCustom::chkAutoNextClick);
    connect(chkAutoAnalysis, &QCheckBox::clicked, this, &TfrmCustom::chkAutoAnalysisClick);
    connect(chkAutoAnswer, &QCheckBox::clicked, this, &TfrmCustom::chkAutoAnswerClick);
    connect(chkSheetMarks, &QCheckBox::clicked, this, &TfrmCustom::chkSheetMarksClick);
}

void TfrmCustom::showEvent(QShowEvent *event)
{
    FormShow();
    TfrmBase::showEvent(event);
}

void TfrmCustom::FormShow()
{
    chkAutoNext->setChecked(Settings.AutoNext);
    chkAutoAnswer->setChecked(Settings.AutoAnswer);
    chkAutoAnalysis->setChecked(Settings.AutoAnalysis);
    chkSheetMarks->setChecked(Settings.SheetMarks);
}

void TfrmCustom::chkAutoNextClick()
{
    // isChecked already holds the new state when clicked is emitted, so the value written is the
    // one the user just chose.
    ShowSaved(SettingsStore::Write(&TSettings::AutoNext, chkAutoNext->isChecked()));
}

void TfrmCustom::chkAutoAnalysisClick()
{
    ShowSaved(SettingsStore::Write(&TSettings::AutoAnalysis, chkAutoAnalysis->isChecked()));
}

void TfrmCustom::chkAutoAnswerClick()
{
    ShowSaved(SettingsStore::Write(&TSettings::AutoAnswer, chkAutoAnswer->isChecked()));
}

void TfrmCustom::chkSheetMarksClick()
{
    // The repaint below runs whether or not the write succeeded; written only decides the caption.
    const bool written = SettingsStore::Write(&TSettings::SheetMarks, chkSheetMarks->isChecked());
    // Every open answer sheet shows the change at once.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->update();
    ShowSaved(written);
}

// A false written gives the plain title, replacing any earlier success caption.
void TfrmCustom::ShowSaved(bool written)
{
    setWindowTitle(PrefsWindow::SavedCaption(kTitle, written));
}
