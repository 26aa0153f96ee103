#include "MoheApplication.h"

#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "Sqlite/SqliteDatabase.h"

#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

MoheApplication::MoheApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // No display name: the platform would append it to every window title,
    // and the windows' own captions ("确认", "图片原图" …) stand alone.
    setApplicationName(u"墨禾驾考"_s);
    // Qt's own dialogs (colours, files) in Chinese too.
    auto *translator = new QTranslator(this);
    if (translator->load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    GlobalHelper::KeepToolkitSettingsInDataFolder();
}

bool MoheApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const SqliteError &error) {
        DialogHelper::ShowError(error.message());
    } catch (const std::exception &error) {
        DialogHelper::ShowError(u"程序出错：%1"_s.arg(QString::fromLocal8Bit(error.what())));
    }
    return false;
}
