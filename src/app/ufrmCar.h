#pragma once

#include "ufrmBase.h"

class PracticeHost;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QVBoxLayout;

// The bank chooser: one entry per bank of the catalogue; practise the chosen
// bank in order or at random.
class TfrmCar final : public TfrmBase
{
    Q_OBJECT
public:
    TfrmCar(PracticeHost *host, QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btnOrderClick();
    void btnRandomClick();
    void Choose(bool ordered);

    PracticeHost *m_host;
    QGroupBox *rg1 = nullptr;
    QVBoxLayout *m_entries = nullptr;
    QButtonGroup *m_group = nullptr;
    QPushButton *btnOrder = nullptr;
    QPushButton *btnRandom = nullptr;
};
