#pragma once

#include "DriverHelper.h"
#include "ufrmBase.h"

#include <QList>
#include <QPair>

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
    void btnUndoClearClick();
    void Start(bool ordered);
    // A clearing, asked first and kept for 撤销; done names it in the title.
    void Clear(DriverHelper::Progress column, const QString &question, const QString &done, const QString &nothing);

    PracticeHost *m_host;
    QCheckBox *cbAutoSetIsWrongFalse = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *btnClearWrongTimesZero = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnUndoClear = nullptr;
    QPushButton *btnOrder = nullptr;
    QPushButton *btnRandom = nullptr;
    // The clearings of this run, the last one undone first: batch and name.
    QList<QPair<qint64, QString>> m_cleared;
};
