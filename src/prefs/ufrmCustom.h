#pragma once

#include "ufrmBase.h"

class QCheckBox;

// Answer habits: move on after a right answer, show the right answer and the
// analysis after a wrong one, and the ✓/✗ marks of the answer sheets. Every
// click applies at once and is stored.
class TfrmCustom final : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmCustom(QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void chkAutoNextClick();
    void chkAutoAnalysisClick();
    void chkAutoAnswerClick();
    void chkSheetMarksClick();
    void ShowSaved(bool written);

    QCheckBox *chkAutoNext = nullptr;
    QCheckBox *chkAutoAnalysis = nullptr;
    QCheckBox *chkAutoAnswer = nullptr;
    QCheckBox *chkSheetMarks = nullptr;
};
