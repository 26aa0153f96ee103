#include "Platform.h"

#include <QFileInfo>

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

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSvgRenderer>

namespace Platform {

QPixmap SvgPixmap(const QString &path, const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QString DesktopShortcutPath()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
#if defined(Q_OS_WIN)
    return desktop + u"/墨禾驾考 V2017.lnk"_s;
#else
    return desktop + u"/墨禾驾考 V2017.desktop"_s;
#endif
}

namespace {

// Quotes a path for the Exec key of a desktop entry.
QString quotedExec(const QString &path)
{
    QString escaped;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    // In a desktop entry's value a backslash is itself escaped once more.
    escaped.replace(u"\\"_s, u"\\\\"_s);
    return u'"' + escaped + u'"';
}

} // namespace

bool CreateDesktopShortcut()
{
#if defined(Q_OS_WIN)
    return false; // .lnk files need the shell's COM interface; not built here
#else
    const QString program = QCoreApplication::applicationFilePath();
    const QString folder = QCoreApplication::applicationDirPath();
    const QString path = DesktopShortcutPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString entry = u"[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=墨禾驾考\n"
                          "Comment=驾驶员理论考试系统语音版\n"
                          "Exec="_s
                          + quotedExec(program) + u"\nPath="_s + folder + u"\nIcon="_s + folder
                          + u"/mohe-jiakao.svg\nTerminal=false\nCategories=Education;\n"_s;
    file.write(entry.toUtf8());
    if (!file.commit())
        return false;
    // Desktops start only launchers marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
#endif
}

} // namespace Platform
