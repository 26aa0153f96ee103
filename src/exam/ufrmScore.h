#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The result sheet of a handed-in paper: pass or fail, the score, and the way
// to practise the questions this paper got wrong.
class TfrmScore final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmScore(QWidget *parent = nullptr);
    ~TfrmScore() override;

    // Shows the message in front of the owner, without blocking it; the
    // review button takes clicks only when wrongCount is above 0.
    void ShowResult(const QString &message, int wrongCount = 0);

    void btnCloseClick();

signals:
    // "查看本次错题" was clicked.
    void reviewRequested();

private:
    QLabel *imgBG = nullptr;
    QLabel *lblRealName = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnReview = nullptr;
};
