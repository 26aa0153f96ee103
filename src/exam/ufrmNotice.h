#pragma once

#include <QDialog>

class PracticeHost;
class QLabel;
class QPushButton;
class TfrmExam;

// The entrance to a mock exam: the exam room and seat, a placeholder examinee
// card and the button that puts a fresh paper together and opens the exam.
// Kept for the run; closing only hides it.
class TfrmNotice final : public QDialog
{
    Q_OBJECT
public:
    // host reads questions aloud for the exam window; it must outlive this window.
    explicit TfrmNotice(PracticeHost *host, QWidget *parent = nullptr);
    ~TfrmNotice() override;

    // The exam window, once the first paper was started.
    TfrmExam *examWindow() const { return m_exam; }

    // "确 定": a fresh paper of the current bank in the exam window.
    void btnStartClick();
    // At start: offers a paper the exam journal kept from a run that ended
    // without handing it in; yes opens it in the exam window with its answers
    // and the time it had left, no removes it. A journal that cannot be used
    // is set aside with a one-line notice. True when an exam was reopened.
    bool OfferUnfinishedExam();

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void PlaceOverOwner();
    void ensureExamWindow();

    QWidget *pnlContainer = nullptr;
    QLabel *img1 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblIDNumber = nullptr;
    QLabel *lblRealName = nullptr;
    QLabel *lblExamTime = nullptr;
    QPushButton *btnStart = nullptr;
    QLabel *lbl1 = nullptr;

    PracticeHost *m_host = nullptr;
    TfrmExam *m_exam = nullptr;
};
