#pragma once

#include <QApplication>

// The application object. A database failure that no handler caught ends that
// handler here and is shown in the error box, instead of ending the program.
class MoheApplication final : public QApplication
{
    Q_OBJECT
public:
    MoheApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
