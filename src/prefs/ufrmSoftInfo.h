#pragma once

#include "ufrmBase.h"

class QLineEdit;

// Software name, exam-room name and exam-seat label. Every keystroke stores the
// field's text without its outer blanks; the field keeps what was typed.
class TfrmSoftInfo final : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmSoftInfo(QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void edtSoftNameChange();
    void edtExamRoomChange();
    void edtExamNOChange();
    void ShowSaved(bool written);

    QLineEdit *edtSoftName = nullptr;
    QLineEdit *edtExamRoom = nullptr;
    QLineEdit *edtExamNO = nullptr;
};
