#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The result sheet of a handed-in paper: pass or fail and the score.
class TfrmScore final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmScore(QWidget *parent = nullptr);
    ~TfrmScore() override;

    // Shows the message in front of the owner, without blocking it.
    void ShowResult(const QString &message);

    void btnCloseClick();

private:
    QLabel *imgBG = nullptr;
    QLabel *lblRealName = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *btnClose = nullptr;
};
