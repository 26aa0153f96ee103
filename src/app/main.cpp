#include "MoheApplication.h"
#include "Platform.h"
#include "ufrmMain.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    QString reason;
    if (!Platform::HasDisplay(reason)) {
        std::fprintf(stderr, "%s\n", reason.toLocal8Bit().constData());
        return 1;
    }
    MoheApplication app(argc, argv);
    TfrmMain mainWindow;
    mainWindow.showMaximized();
    return app.exec();
}
