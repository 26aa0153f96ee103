#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Asks, modally, whether to hand the paper in. "确认提交" hands it in,
// "继续考试" goes back to the exam.
class TfrmSubmit final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSubmit(QWidget *parent = nullptr);
    ~TfrmSubmit() override;

    // Shows the window modal without waiting for it (the countdown goes on),
    // saying how many questions are still unanswered.
    void Ask(int unanswered);

    void btnSubmitClick();
    void btnGOONClick();

signals:
    // "确认提交" was pressed; the window has closed already.
    void submitConfirmed();

private:
    QLabel *imgBG = nullptr;
    QLabel *lblUnanswered = nullptr;
    QPushButton *btnSubmit = nullptr;
    QPushButton *btnGOON = nullptr;
};
