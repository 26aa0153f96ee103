#pragma once

#include "ufrmBase.h"

class PracticeHost;
class QPushButton;

// Practice of the questions never answered right, and the reset of every
// question of the bank to not done.
class TfrmUndo final : public TfrmBase
{
    Q_OBJECT
public:
    TfrmUndo(PracticeHost *host, QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOrderClick();
    void btnRandomClick();
    void btnResetClick();
    void Start(bool ordered);

    PracticeHost *m_host;
    QPushButton *btnReset = nullptr;
    QPushButton *btnOrder = nullptr;
    QPushButton *btnRandom = nullptr;
};
