#include "Platform.h"

using namespace Qt::StringLiterals;

namespace Platform {

bool HasDisplay(QString &reason)
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    reason = u"墨禾驾考需要图形界面，但没有找到显示器（DISPLAY 未设置）。没有显示器时可以这样运行：xvfb-run -a ./run.sh"_s;
    return false;
#else
    Q_UNUSED(reason);
    return true;
#endif
}

} // namespace Platform
