#include "IniHelper.h"
#include "TestBank.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

using namespace Qt::StringLiterals;

#ifdef Q_OS_UNIX
namespace {

// Starts the program on bank, with signal handled as given while it starts
// (a child inherits what its parent ignores), and waits until its window has
// finished starting. Empty when it is ready, otherwise what went wrong.
QString startProgram(QProcess &program, const TestBank &bank, int signal, void (*disposition)(int))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"MOHE_DATA_DIR"_s, bank.dataDir());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // The program says when its window has finished starting.
    environment.insert(u"QT_LOGGING_RULES"_s, u"mohe.startup.info=true"_s);
    program.setProcessEnvironment(environment);

    struct sigaction previous = {};
    struct sigaction wanted = {};
    wanted.sa_handler = disposition;
    sigemptyset(&wanted.sa_mask);
    ::sigaction(signal, &wanted, &previous);
    program.start(QStringLiteral(MOHE_PROGRAM), {});
    const bool started = program.waitForStarted(30'000);
    ::sigaction(signal, &previous, nullptr);
    if (!started)
        return program.errorString();

    QByteArray errors;
    const QDeadlineTimer deadline(60'000);
    while (!errors.contains("mohe.startup: ready") && program.state() == QProcess::Running
           && !deadline.hasExpired()) {
        program.waitForReadyRead(200);
        errors += program.readAllStandardError();
    }
    if (errors.contains("mohe.startup: ready"))
        return {};
    program.kill();
    program.waitForFinished(5'000);
    return QString::fromLocal8Bit(errors) + u"(not ready)"_s;
}

// Waits for the program to end; kills it if it does not.
bool waitForEnd(QProcess &program)
{
    if (program.waitForFinished(30'000))
        return true;
    program.kill();
    program.waitForFinished(5'000);
    return false;
}

QString storedCar(const TestBank &bank)
{
    return IniHelper::ReadIniString(u"Main"_s, u"CurrentCar"_s, u"<none>"_s, bank.configPath());
}

} // namespace
#endif

// The program ended by the session (log-out, shut-down, a terminal closing or
// Ctrl+C) closes as if its window had been closed.
class tst_Signals final : public QObject
{
    Q_OBJECT

private slots:
    void signal_closesTheWindowAndKeepsTheBank_data();
    void signal_closesTheWindowAndKeepsTheBank();
    void signalIgnoredAtStart_staysIgnored();
    void boxOpenedWhileClosing_doesNotHoldUpTheEnd();
};

void tst_Signals::signal_closesTheWindowAndKeepsTheBank_data()
{
#ifdef Q_OS_UNIX
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
#endif
}

void tst_Signals::signal_closesTheWindowAndKeepsTheBank()
{
#ifndef Q_OS_UNIX
    QSKIP("Termination signals are a Unix matter.");
#else
    QFETCH(int, signal);
    TestBank bank;
    QVERIFY2(bank.isValid(), qPrintable(bank.output()));
    // No CurrentCar yet: only the window's close handler writes it.
    QVERIFY(writeTextFile(bank.configPath(), u"[Main]\nAutoNext=1\n"_s));

    QProcess program;
    const QString failure = startProgram(program, bank, signal, SIG_DFL);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(storedCar(bank), u"<none>"_s);

    QVERIFY(::kill(pid_t(program.processId()), signal) == 0);
    QVERIFY2(waitForEnd(program), program.readAllStandardError().constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(storedCar(bank), u"1"_s);
    QCOMPARE(IniHelper::ReadIniString(u"Main"_s, u"AutoNext"_s, u"<none>"_s, bank.configPath()), u"1"_s);
#endif
}

// Started under nohup, a closing terminal leaves the program running.
void tst_Signals::signalIgnoredAtStart_staysIgnored()
{
#ifndef Q_OS_UNIX
    QSKIP("Termination signals are a Unix matter.");
#else
    TestBank bank;
    QVERIFY2(bank.isValid(), qPrintable(bank.output()));
    QProcess program;
    const QString failure = startProgram(program, bank, SIGHUP, SIG_IGN);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QVERIFY(::kill(pid_t(program.processId()), SIGHUP) == 0);
    QVERIFY(!program.waitForFinished(1'000));
    QCOMPARE(storedCar(bank), u"<none>"_s);

    program.terminate();
    QVERIFY2(waitForEnd(program), program.readAllStandardError().constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(storedCar(bank), u"1"_s);
#endif
}

// Nobody may be there to answer a message box at log-out: one that a close
// handler opens is closed again.
void tst_Signals::boxOpenedWhileClosing_doesNotHoldUpTheEnd()
{
#ifndef Q_OS_UNIX
    QSKIP("Termination signals are a Unix matter.");
#else
    TestBank bank;
    QVERIFY2(bank.isValid(), qPrintable(bank.output()));
    QProcess program;
    const QString failure = startProgram(program, bank, SIGTERM, SIG_DFL);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // A folder where the settings file belongs: storing the bank at close
    // fails, and the close handler says so in a box.
    QVERIFY(QDir().mkpath(bank.configPath()));
    program.terminate();
    QVERIFY2(waitForEnd(program), program.readAllStandardError().constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
#endif
}

QTEST_GUILESS_MAIN(tst_Signals)
#include "tst_Signals.moc"
