#pragma once

#include "ufrmBase.h"

class QLineEdit;

// Shows the key labels kept in the settings for moving through and answering
// questions. It changes nothing: the labels are edited in the settings file
// only.
class TfrmShortcut final : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmShortcut(QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    QLineEdit *edtHotkeyPreTest = nullptr;
    QLineEdit *edtHotkeyNextTest = nullptr;
    QLineEdit *edtHotkeySelectOK = nullptr;
    QLineEdit *edtHotkeyRight = nullptr;
    QLineEdit *edtHotkeyWrong = nullptr;
    QLineEdit *edtHotkeyA = nullptr;
    QLineEdit *edtHotkeyB = nullptr;
    QLineEdit *edtHotkeyC = nullptr;
    QLineEdit *edtHotkeyD = nullptr;
};
