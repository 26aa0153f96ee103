#include "ufrmBase.h"

#include <QLayout>
#include <QShowEvent>

TfrmBase::TfrmBase(QWidget *owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(false);
}

void TfrmBase::showEvent(QShowEvent *event)
{
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (QWidget *owner = parentWidget()) {
        const QRect frame = owner->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}
