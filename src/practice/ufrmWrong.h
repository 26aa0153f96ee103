#pragma once

#include "ufrmBase.h"

class PracticeHost;
class QCheckBox;
class QLabel;
class QPushButton;

// Wrong-book practice: the questions marked wrong, most often wrong first or
// at random, and the clearing of the wrong marks and counts.
class TfrmWrong final : public TfrmBase
{
    Q_OBJECT
public:
    TfrmWrong(PracticeHost *host, QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void ShowWrongCount();
    void btnOrderClick();
    void btnRandomClick();
    void btnClearWrongTimesZeroClick();
    void btnClearClick();
    void Start(bool ordered);

    PracticeHost *m_host;
    QCheckBox *cbAutoSetIsWrongFalse = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *btnClearWrongTimesZero = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnOrder = nullptr;
    QPushButton *btnRandom = nullptr;
};
