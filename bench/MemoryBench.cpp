/*
 * Measures peak memory by opening the main window on a temporary copy of a built bank folder,
 * opening each listed menu window once and starting a mock exam. It reads the process's peak
 * resident size before and after this. The figures come from /proc/self/status, so on a system
 * without that file the bench returns false. The main window and everything it opened are
 * destroyed before every program connection is closed.
 */
#include "BenchSupport.h"
#include "MemoryBench.h"

#include "DialogHelper.h"
#include "Sqlite/SqliteDatabase.h"
#include "ufrmMain.h"
#include "ufrmNotice.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Peak and current resident size in MB, from the kernel's view of this process.
bool residentSizes(double *peakMb, double *nowMb)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return false;
    bool found = false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Takes the second field once whitespace is collapsed: "VmHWM:   123456 kB" gives 123456,
        // which divided by 1024 is about 120.6 MB.
        const auto kb = [&line] { return line.simplified().split(' ').value(1).toDouble() / 1024.0; };
        // VmHWM is the peak resident size and VmRSS the current one. The result is true only when
        // the peak line was found.
        if (line.startsWith("VmHWM:")) {
            *peakMb = kb();
            found = true;
        } else if (line.startsWith("VmRSS:")) {
            *nowMb = kb();
        }
    }
    return found;
}

bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Paths relative to from keep the subfolder layout under to. The first folder or copy that
        // fails ends the copy with false.
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

// Menu captions passed to MainMenuClick in this order, one window each.
const char *const kWindows[] = {"题库选择", "顺序练习", "随机练习", "章节练习", "专项练习", "错题练习",
                                "未做习题", "搜索试题", "修改试题", "增加试题", "导入试题", "全真模拟",
                                "成绩统计", "学习报告", "练习薄弱项", "语音设置", "答题习惯", "软件信息",
                                "快捷键"};

} // namespace

bool RunMemoryBench(const QString &bankDataDir)
{
    QTemporaryDir data;
    // Data.dll must exist in the given folder before anything is copied.
    if (!QFileInfo(bankDataDir + u"/Data.dll"_s).isFile() || !copyFolder(bankDataDir, data.path())) {
        std::printf("  memory: the bank folder %s could not be copied\n", qPrintable(bankDataDir));
        return false;
    }
    // The program reads from the copy, so the bank folder passed in is left unchanged.
    qputenv("MOHE_DATA_DIR", QFile::encodeName(data.path()));
    QFile config(data.filePath(u"Config.ini"_s));
    // A settings file with IsOpenRead off is written into the copy before the main window is
    // created.
    if (!config.open(QIODevice::WriteOnly) || config.write("[Main]\nIsOpenRead=0\nAuthor=korv\n") < 0)
        return false;
    config.close();

    double startPeak = 0, now = 0;
    if (!residentSizes(&startPeak, &now)) {
        std::printf("  memory: the process's resident size cannot be read on this system\n");
        return false;
    }
    double mainPeak = 0, allPeak = 0, afterAll = 0;
    {
        TfrmMain window;
        QSignalSpy finished(&window, &TfrmMain::startupFinished);
        window.show();
        // Waits up to 30 s for startupFinished, then drains the event queue so that the main
        // window's figure includes whatever startup queued.
        finished.wait(30000);
        QCoreApplication::processEvents();
        residentSizes(&mainPeak, &now);

        for (const char *caption : kWindows) {
            window.MainMenuClick(QString::fromUtf8(caption));
            QCoreApplication::processEvents();
            // Collects any dialog the menu item showed under the test mode before the next click.
            DialogHelper::TakeShown();
        }
        // The exam is started only if the menu clicks created a notice window.
        if (auto *notice = window.findChild<TfrmNotice *>()) {
            notice->btnStartClick();
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        // The peak is read after the last event pass, while every window still exists.
        residentSizes(&allPeak, &afterAll);
    }
    // Runs after the window's scope has ended, so nothing still holds a connection.
    SqliteDatabase::CloseAll();

    std::printf("memory (full bank, every window opened once, a mock exam started)\n");
    std::printf("  %-44s %9.1f MB\n", "process before the main window", startPeak);
    std::printf("  %-44s %9.1f MB\n", "peak with the main window", mainPeak);
    std::printf("  %-44s %9.1f MB   (now %.1f MB; target ≤ 120 MB)\n", "peak after every window", allPeak, afterAll);
    return true;
}
