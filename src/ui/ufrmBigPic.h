#pragma once

#include <QDialog>

class QLabel;

// The question's picture at its own size, in a window of its own. Closing only
// hides it, so the owner can show it again.
class TfrmBigPic final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBigPic(QWidget *parent = nullptr);
    ~TfrmBigPic() override;

    // Sizes the window to the picture and shows it without blocking the owner.
    void ShowPicture(const QPixmap &pixmap);

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void FormShow();

    QLabel *imgBig = nullptr;
};
