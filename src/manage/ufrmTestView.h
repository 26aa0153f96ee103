#pragma once

#include "GlobalHelper.h"

#include <QDialog>
#include <QPersistentModelIndex>

class PictureBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QFrame;
class TfrmBigPic;

// Shows one listed question of a search whole, read-only; its 上一题/下一题
// ask the search to show the row before or after in the order the list shows.
class TfrmTestView final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTestView(QWidget *owner);
    ~TfrmTestView() override;

    // Shows question aTestID of table aTableName with the chapter and picture
    // it has in bank (the bank the list was found in). Keeps what it showed
    // when there is no such question.
    void ShowTestView(const QString &aTestID, const QString &aTableName, const TCurrentBank &bank);
    void btnPrevClick();
    void btnNextClick();
    void imgTestClick();

    // Number of questions found by the last search.
    int fTestCount = 0;
    // The search list's row (1..N, as shown) of the shown question.
    int fCurrentRow = 0;
    // The list entry of the shown question; it follows the question when the
    // list is sorted and is cleared by a new search.
    QPersistentModelIndex m_shownIndex;

signals:
    // The learner stepped to this row (1..N) of the list as shown.
    void rowRequested(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormKeyDown(QKeyEvent *event);
    void ShowPicture(const QString &picName, const QString &folder);
    void PlacePicture();
    void Step(int delta);

    QFrame *spnl1 = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *btnPrev = nullptr;
    QPushButton *btnNext = nullptr;
    QScrollArea *sScrollBox1 = nullptr;
    QLabel *lblTest = nullptr;
    PictureBox *imgTest = nullptr;
    TfrmBigPic *m_bigPic = nullptr;
    bool m_placed = false;
    QPoint m_pressPos;
};
