#include "MoheApplication.h"
#include "Platform.h"
#include "ufrmMain.h"

#include <QLoggingCategory>

#include <cstdio>

namespace {

// "ready" once the main window has finished starting; off unless asked for
// (QT_LOGGING_RULES=mohe.startup.info=true).
Q_LOGGING_CATEGORY(lcStartup, "mohe.startup", QtWarningMsg)

} // namespace

int main(int argc, char *argv[])
{
    QString reason;
    if (!Platform::HasDisplay(reason)) {
        std::fprintf(stderr, "%s\n", reason.toLocal8Bit().constData());
        return 1;
    }
    MoheApplication app(argc, argv);
    Platform::CloseWindowsOnTerminationSignals();
    TfrmMain mainWindow;
    QObject::connect(&mainWindow, &TfrmMain::startupFinished, &app, [] { qCInfo(lcStartup, "ready"); });
    mainWindow.showMaximized();
    return app.exec();
}
