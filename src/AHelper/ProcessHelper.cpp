/*
 * Runs a byte-producing task in a forked child on Unix and passes its bytes back through a pipe.
 * The parent reads until end of file, then waits for the child, and reports success only for a
 * normal exit with status 0. When no pipe or fork can be made, or on other systems, the task runs
 * in this process and counts as finished.
 */
#include "ProcessHelper.h"

#if defined(Q_OS_UNIX)
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace ProcessHelper {

bool RunIsolated(const std::function<QByteArray()> &work, QByteArray &result)
{
#if defined(Q_OS_UNIX)
    int fds[2];
    if (::pipe(fds) != 0) {
        result = work();
        return true;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        result = work();
        return true;
    }
    if (child == 0) {
        // The child only does the work: a crash simply ends it, the program's
        // own signal handlers stay with the parent, and no exit handlers or Qt
        // shutdown run.
        for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTERM, SIGINT, SIGHUP})
            std::signal(signal, SIG_DFL);
        ::close(fds[0]);
        const QByteArray bytes = work();
        const char *at = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(fds[1], at, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            // A write error ends the child with status 1, so the parent reports false even if it
            // got some bytes.
            if (written <= 0)
                ::_exit(1);
            at += written;
            left -= written;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent reads before waitpid: a child with more bytes than the pipe holds would block on
    // write while the parent waited for it.
    result.clear();
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got > 0)
            result.append(buffer, got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#else
    result = work();
    return true;
#endif
}

} // namespace ProcessHelper
