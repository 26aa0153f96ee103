#include "ExamJournal.h"
#include "GlobalHelper.h"
#include "IniHelper.h"
#include "SqliteHelper.h"
#include "Sqlite/SqliteDatabase.h"
#include "TestBank.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

using namespace Qt::StringLiterals;

namespace {

QMap<QString, QString> examQuestions()
{
    return {{u"tb_km1_chapter1"_s, generatedQuestions(60, u'C', 1, u"科目一"_s) + generatedQuestions(40, u'E', 61, u"科目一"_s)}};
}

struct Ack
{
    int number = 0;
    QString answer;
    int mark = -1;
    int seconds = 0;
};

// The acknowledged answers among the driver's lines.
QList<Ack> acksIn(const QByteArray &output)
{
    QList<Ack> acks;
    for (const QByteArray &raw : output.split('\n')) {
        const QStringList parts = QString::fromUtf8(raw).split(u' ');
        if (parts.size() != 5 || parts.at(0) != u"ack"_s)
            continue; // the last line may be cut by the kill
        acks << Ack{parts.at(1).toInt(), parts.at(2) == u"-"_s ? QString() : parts.at(2), parts.at(3).toInt(),
                    ExamJournal::SecondsOf(parts.at(4))};
    }
    return acks;
}

void startDriver(QProcess &driver, const TestBank &bank, const QString &mode)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"MOHE_DATA_DIR"_s, bank.dataDir());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    driver.setProcessEnvironment(environment);
    driver.setProcessChannelMode(QProcess::SeparateChannels);
    driver.start(QStringLiteral(EXAM_DRIVER), {mode});
}

} // namespace

// The real program's code in a process of its own, answering a mock exam at
// full speed, killed with SIGKILL at random moments: the bank stays whole, the
// settings file readable, and the exam journal is absent or whole and holds
// every answer acknowledged before the kill; the next start gives it all back.
class tst_ExamCrash final : public QObject
{
    Q_OBJECT

private slots:
    void killedAnywhere_losesNoAcknowledgedAnswer()
    {
#ifndef Q_OS_UNIX
        QSKIP("needs SIGKILL");
#else
        TestBank bank(examQuestions());
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        QElapsedTimer spent;
        spent.start();
        int journalsChecked = 0;
        for (int round = 0; round < 6 && spent.elapsed() < 45'000; ++round) {
            QProcess driver;
            startDriver(driver, bank, u"answer"_s);
            QVERIFY2(driver.waitForStarted(30'000), qPrintable(driver.errorString()));
            // Until the paper is there, then a random moment of the answering
            // (some rounds kill before the paper, or after the last answer).
            QByteArray output;
            const QDeadlineTimer ready(30'000);
            while (!output.contains("started") && driver.state() == QProcess::Running && !ready.hasExpired()) {
                driver.waitForReadyRead(100);
                output += driver.readAllStandardOutput();
            }
            QVERIFY2(output.contains("started 100"), output.constData());
            const int wait = round == 0 ? 0 : int(QRandomGenerator::global()->bounded(1, 1500));
            const QDeadlineTimer moment(wait);
            while (!moment.hasExpired()) {
                driver.waitForReadyRead(int(qMax<qint64>(1, moment.remainingTime())));
                output += driver.readAllStandardOutput();
            }
            ::kill(pid_t(driver.processId()), SIGKILL);
            QVERIFY(driver.waitForFinished(10'000));
            QCOMPARE(driver.exitStatus(), QProcess::CrashExit);
            output += driver.readAllStandardOutput();
            const QList<Ack> acks = acksIn(output);
            qInfo("round %d: killed after %d ms, %lld answers acknowledged", round, wait, qlonglong(acks.size()));

            SqliteDatabase::CloseAll();
            QCOMPARE(SqliteHelper::GetTable(u"PRAGMA integrity_check"_s).FieldAsString(u"integrity_check"_s), u"ok"_s);
            bool unreadable = true;
            ReadSettingsFile(&unreadable);
            QVERIFY(!unreadable);
            QVERIFY(IniHelper::StateOf(kConfigFile) != IniHelper::FileState::Unreadable);

            ExamJournal::State state;
            QString why;
            const ExamJournal::Found found = ExamJournal::Load(&state, &why);
            QVERIFY2(found != ExamJournal::Found::Corrupt, qPrintable(why));
            // The paper is journalled before "started" is printed.
            QCOMPARE(found, ExamJournal::Found::Whole);
            QCOMPARE(state.questions.size(), 100);
            int answered = 0;
            for (const ExamJournal::Entry &entry : std::as_const(state.questions))
                answered += entry.mark != -1;
            QVERIFY2(answered >= acks.size() && answered <= acks.size() + 1,
                     qPrintable(u"%1 answered, %2 acknowledged"_s.arg(answered).arg(acks.size())));
            for (const Ack &ack : acks) {
                const ExamJournal::Entry &entry = state.questions.at(ack.number - 1);
                QCOMPARE(entry.answer, ack.answer);
                QCOMPARE(entry.mark, ack.mark);
            }
            // The answer's own write comes before the clock step that may
            // follow it in the driver; later steps only take time away.
            if (!acks.isEmpty())
                QVERIFY2(state.remainingSeconds <= acks.last().seconds + 1 && state.remainingSeconds > 0,
                         qPrintable(u"%1 kept, %2 acknowledged"_s.arg(state.remainingSeconds).arg(acks.last().seconds)));

            // The next start offers the paper and gives back what was kept.
            QProcess resumed;
            startDriver(resumed, bank, u"resume"_s);
            QVERIFY(resumed.waitForFinished(30'000));
            QCOMPARE(resumed.exitCode(), 0);
            const QStringList lines = QString::fromUtf8(resumed.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.value(0), u"time "_s + ExamJournal::TimeText(state.remainingSeconds));
            QCOMPARE(lines.size(), 1 + 100);
            for (const Ack &ack : acks) {
                const QString cell = lines.at(ack.number);
                QVERIFY2(cell.contains(u"[%1]【%2】"_s.arg(ack.answer).arg(ack.mark)), qPrintable(cell));
            }
            ++journalsChecked;
            // The resumed run was ended as a crash too; the next round starts
            // a fresh paper (the offer is answered no).
        }
        QVERIFY(journalsChecked >= 3);
#endif
    }
};

QTEST_GUILESS_MAIN(tst_ExamCrash)
#include "tst_ExamCrash.moc"
