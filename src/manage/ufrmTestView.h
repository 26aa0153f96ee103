#pragma once

#include <QDialog>
#include <QPersistentModelIndex>

class PictureBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QFrame;
class TfrmBigPic;
class TfrmTestSearch;

// Shows one listed question of the search whole, read-only, and steps through
// the search's list in the order the list shows it.
class TfrmTestView final : public QDialog
{
    Q_OBJECT
public:
    TfrmTestView(TfrmTestSearch *search, QWidget *owner);
    ~TfrmTestView() override;

    // Shows question aTestID of table aTableName with the chapter it has in
    // the searched bank. Keeps what it showed when there is no such question.
    void ShowTestView(const QString &aTestID, const QString &aTableName);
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

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormKeyDown(QKeyEvent *event);
    void ShowPicture(const QString &picName, const QString &folder);
    void PlacePicture();
    void Step(int delta);

    TfrmTestSearch *m_search = nullptr;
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
