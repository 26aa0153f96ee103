#pragma once

#include "ufrmBase.h"

#include <QList>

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
    void btnUndoResetClick();
    void Start(bool ordered);

    PracticeHost *m_host;
    QPushButton *btnReset = nullptr;
    QPushButton *btnUndoReset = nullptr;
    // The resets of this run, the last one undone first.
    QList<qint64> m_resets;
    QPushButton *btnOrder = nullptr;
    QPushButton *btnRandom = nullptr;
};
