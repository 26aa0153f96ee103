#pragma once

#include <QDialog>

// The common base of the small windows: fixed single border with only the
// system menu, centred on its owner when shown, closed by Escape.
class TfrmBase : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBase(QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;
};
