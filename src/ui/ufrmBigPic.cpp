#include "ufrmBigPic.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmBigPic::TfrmBigPic(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmBigPic"_s);
    setWindowTitle(u"图片原图"_s);

    imgBig = new QLabel(this);
    imgBig->setObjectName(u"imgBig"_s);
    imgBig->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A picture larger than the screen must not hold the window open wider than it.
    imgBig->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imgBig);
}

TfrmBigPic::~TfrmBigPic() = default;

void TfrmBigPic::ShowPicture(const QPixmap &pixmap)
{
    imgBig->setPixmap(pixmap);
    // The inside is the picture; the caption bar the window system adds makes
    // the outer height the picture's plus about 30 pixels.
    resize(pixmap.size());
    if (isVisible())
        FormShow(); // show() would not run the showing again
    else
        show();
}

void TfrmBigPic::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmBigPic::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    close();
}

void TfrmBigPic::FormShow()
{
    const QScreen *onScreen = screen();
    if (!onScreen)
        return;
    const QRect available = onScreen->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    QSize outer = size() + frame;
    if (outer.width() > available.width() || outer.height() > available.height()) {
        outer = outer.boundedTo(available.size());
        resize(outer - frame);
    }
    move(available.x() + (available.width() - outer.width()) / 2,
         available.y() + (available.height() - outer.height()) / 2);
}
