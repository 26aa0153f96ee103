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

#if defined(Q_OS_UNIX)
#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may call only a few functions, none of Qt's: it writes the
// signal's number into [0]; the event loop watches [1] and does the rest.
int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int signal)
{
    const int savedErrno = errno;
    const char number = char(signal);
    // When the pipe is full a wake-up is already waiting, so the byte may be lost.
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[0], &number, 1);
    errno = savedErrno;
}

// At the end of a session nobody may be there to answer: a message box that
// a close handler opens now would hold the program until it is killed, and
// the rest of the close handlers would never run.
void dismissBoxesFromNowOn()
{
    static QTimer *dismisser = nullptr;
    if (dismisser)
        return;
    dismisser = new QTimer(qApp);
    dismisser->setInterval(50);
    QObject::connect(dismisser, &QTimer::timeout, qApp, [] {
        QWidget *box = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->reject();
        else if (box)
            box->close();
    });
    dismisser->start();
}

bool makeNonBlockingAndPrivate(int fd)
{
    const int statusFlags = ::fcntl(fd, F_GETFL);
    const int fdFlags = ::fcntl(fd, F_GETFD);
    return statusFlags != -1 && fdFlags != -1 && ::fcntl(fd, F_SETFL, statusFlags | O_NONBLOCK) != -1
        && ::fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC) != -1;
}

} // namespace

namespace Platform {

void CloseWindowsOnTerminationSignals()
{
    if (terminationPipe[0] != -1)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, terminationPipe) != 0) {
        qWarning("Cannot watch for termination signals: %s", std::strerror(errno));
        return;
    }
    if (!makeNonBlockingAndPrivate(terminationPipe[0]) || !makeNonBlockingAndPrivate(terminationPipe[1])) {
        qWarning("Cannot watch for termination signals: %s", std::strerror(errno));
        ::close(terminationPipe[0]);
        ::close(terminationPipe[1]);
        terminationPipe[0] = terminationPipe[1] = -1;
        return;
    }

    auto *notifier = new QSocketNotifier(terminationPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char numbers[16];
        while (::read(terminationPipe[1], numbers, sizeof numbers) > 0) {
        }
        dismissBoxesFromNowOn();
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction previous = {};
        // Started under nohup (or in the background by a shell), the signal is
        // ignored on purpose and stays so.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace Platform

#else

namespace Platform {

void CloseWindowsOnTerminationSignals()
{
}

} // namespace Platform

#endif

#include "FileHelper.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QUrl>

#include <algorithm>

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

// A value of type string in a desktop entry: backslash and the whitespace
// characters the format knows are escaped.
QString entryString(const QString &value)
{
    QString escaped;
    for (QChar c : value) {
        if (c == u'\\')
            escaped += u"\\\\"_s;
        else if (c == u'\t')
            escaped += u"\\t"_s;
        else
            escaped += c;
    }
    return escaped;
}

// The Exec value that starts `program` with no arguments: the path quoted as
// one argument, a literal % doubled so the desktop does not read it as a
// field code, then escaped as any string value.
QString execValue(const QString &program)
{
    QString quoted = u"\""_s;
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    quoted.replace(u"%"_s, u"%%"_s);
    return entryString(quoted);
}

bool hasLineBreak(const QString &path)
{
    return std::any_of(path.cbegin(), path.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph || (c.unicode() < 0x20 && c != u'\t');
    });
}

} // namespace

QString DesktopEntryText(const QString &program, const QString &folder, QString *why)
{
    // A line break cannot be written into a key's value without ending it.
    if (hasLineBreak(program) || hasLineBreak(folder)) {
        if (why)
            *why = u"程序所在的文件夹名字里有换行符，桌面启动器无法指向那里，请把程序放到名字普通的文件夹里"_s;
        return {};
    }
    return u"[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=墨禾驾考\n"
           "Comment=驾驶员理论考试系统语音版\n"
           "Exec="_s
        + execValue(program) + u"\nPath="_s + entryString(folder) + u"\nIcon="_s
        + entryString(folder + u"/mohe-jiakao.svg"_s) + u"\nTerminal=false\nCategories=Education;\n"_s;
}

QString WriteDesktopShortcut(QString *why)
{
#if defined(Q_OS_WIN)
    if (why)
        *why = u"这个系统上不能创建快捷方式。"_s;
    return {}; // .lnk files need the shell's COM interface; not built here
#else
    const QString path = DesktopShortcutPath();
    const QString entry = DesktopEntryText(QCoreApplication::applicationFilePath(),
                                           QCoreApplication::applicationDirPath(), why);
    if (entry.isEmpty())
        return {};
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString failed = FileHelper::SaveWhole(path, entry.toUtf8());
    if (!failed.isEmpty()) {
        if (why)
            *why = failed;
        return {};
    }
    // Desktops start only launchers marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
#endif
}

bool OpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace Platform
