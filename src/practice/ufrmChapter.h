#pragma once

#include "ufrmBase.h"

class CheckList;
class PracticeHost;
class QPushButton;

// Chapter practice: the learner ticks chapters of the current bank and
// practises their questions in order or at random.
class TfrmChapter final : public TfrmBase
{
    Q_OBJECT
public:
    TfrmChapter(PracticeHost *host, QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btnOrderClick();
    void btnRandomClick();
    void Start(bool ordered);

    PracticeHost *m_host;
    CheckList *lst1 = nullptr;
    QPushButton *btnOrder = nullptr;
    QPushButton *btnRandom = nullptr;
};
