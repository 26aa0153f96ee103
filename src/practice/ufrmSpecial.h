#pragma once

#include "ufrmBase.h"

class CheckList;
class PracticeHost;
class QPushButton;

// Special-topic practice: the learner ticks topics (picture questions, fines,
// distances, …) and practises the bank's questions of any ticked topic.
class TfrmSpecial final : public TfrmBase
{
    Q_OBJECT
public:
    TfrmSpecial(PracticeHost *host, QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    QSize EntrySize() const;
    void btnOrderClick();
    void btnRandomClick();
    void Start(bool ordered);

    PracticeHost *m_host;
    CheckList *lst1 = nullptr;
    QPushButton *btnOrder = nullptr;
    QPushButton *btnRandom = nullptr;
};
