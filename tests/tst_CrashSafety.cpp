// Practice killed at any moment: the bank stays whole, the settings file stays
// readable, and every answer the program had taken is in the bank.

#include "GlobalHelper.h"
#include "IniHelper.h"
#include "Sqlite/SqliteDatabase.h"
#include "SqliteHelper.h"
#include "TestBank.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

constexpr int kQuestions = 60;
constexpr int kRounds = 40;
// The whole test stops starting rounds after this, however many ran.
constexpr qint64 kTimeBudgetMs = 75000;

struct Marks
{
    int isDid = 0;
    int isWrong = 0;
    int wrongTimes = 0;
};

QHash<int, Marks> readMarks()
{
    const SqliteTable table =
        SqliteHelper::GetTable(u"select ID, isDid, isWrong, WrongTimes from tb_km1_chapter1"_s, kDataFile);
    QHash<int, Marks> marks;
    for (SqliteTable row = table; !row.Eof(); row.Next())
        marks.insert(row.FieldAsInteger(u"ID"_s), {row.FieldAsInteger(u"isDid"_s), row.FieldAsInteger(u"isWrong"_s),
                                                   row.FieldAsInteger(u"WrongTimes"_s)});
    return marks;
}

struct Acknowledged
{
    int right = 0;
    int wrong = 0;
};

} // namespace

class tst_CrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void practiceKilledAtRandom_keepsBankSettingsAndTakenAnswers()
    {
        TestBank bank(QMap<QString, QString>{{u"tb_km1_chapter1"_s, generatedQuestions(kQuestions, u'E')}});
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        writeTextFile(bank.configPath(), u"[Main]\nCurrentCar=1\nAutoNext=1\n"_s);

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const QString failureNote = u" (seed %1)"_s.arg(seed);
        QElapsedTimer clock;
        clock.start();
        int rounds = 0;
        int answersTaken = 0;
        for (; rounds < kRounds && clock.elapsed() < kTimeBudgetMs; ++rounds) {
            const QHash<int, Marks> before = readMarks();
            SqliteDatabase::CloseAll();

            QProcess program;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(u"MOHE_DATA_DIR"_s, bank.dataDir());
            environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
            environment.insert(u"PRACTICE_SEED"_s, QString::number(random.generate()));
            program.setProcessEnvironment(environment);
            program.start(QStringLiteral(PRACTICE_DRIVER), {});
            QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));

            // The kill lands somewhere from before the first answer to well
            // into a run of answers.
            QByteArray out;
            QElapsedTimer started;
            started.start();
            while (!out.contains("started") && program.state() == QProcess::Running && started.elapsed() < 20000)
                if (program.waitForReadyRead(100))
                    out += program.readAllStandardOutput();
            QVERIFY2(out.contains("started"), qPrintable(u"driver did not start: "_s + QString::fromUtf8(out)
                                                         + QString::fromUtf8(program.readAllStandardError())
                                                         + failureNote));
            QTest::qSleep(int(random.bounded(600)));
            ::kill(pid_t(program.processId()), SIGKILL);
            QVERIFY(program.waitForFinished(10000));
            out += program.readAllStandardOutput();
            const QString errors = QString::fromUtf8(program.readAllStandardError());
            QVERIFY2(!errors.contains(u"box:"_s) && !errors.contains(u"not answered"_s), qPrintable(errors + failureNote));

            // Only whole lines were acknowledged: the last one may be cut off.
            QHash<int, Acknowledged> acknowledged;
            const QList<QByteArray> lines = out.split('\n');
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                const QList<QByteArray> words = lines.at(i).split(' ');
                if (words.size() != 3 || words.at(0) != "answered")
                    continue;
                Acknowledged &counts = acknowledged[words.at(1).toInt()];
                (words.at(2) == "right" ? counts.right : counts.wrong) += 1;
                ++answersTaken;
            }

            const SqliteTable check = SqliteHelper::GetTable(u"PRAGMA integrity_check"_s, kDataFile);
            QCOMPARE(check.FieldAsString(check.ColumnNames().value(0)), u"ok"_s);
            QVERIFY2(IniHelper::StateOf(kConfigFile) == IniHelper::FileState::Readable, qPrintable(failureNote));
            QCOMPARE(IniHelper::ReadIniInteger(u"Main"_s, u"CurrentCar"_s, -1, kConfigFile), 1);

            const QHash<int, Marks> after = readMarks();
            QCOMPARE(after.size(), kQuestions);
            for (auto it = after.cbegin(); it != after.cend(); ++it) {
                const Marks &was = before.value(it.key());
                const Marks &now = it.value();
                const Acknowledged taken = acknowledged.value(it.key());
                const QString where = u"question %1, %2 right and %3 wrong taken, marks %4/%5/%6 before %7/%8/%9"_s
                                          .arg(it.key())
                                          .arg(taken.right)
                                          .arg(taken.wrong)
                                          .arg(now.isDid)
                                          .arg(now.isWrong)
                                          .arg(now.wrongTimes)
                                          .arg(was.isDid)
                                          .arg(was.isWrong)
                                          .arg(was.wrongTimes)
                                      + failureNote;
                if (taken.right > 0)
                    QVERIFY2(now.isDid == 1, qPrintable(where));
                if (taken.wrong > 0)
                    QVERIFY2(now.isWrong == 1, qPrintable(where));
                // The answer in flight at the kill may or may not be stored.
                QVERIFY2(now.wrongTimes >= was.wrongTimes + taken.wrong
                             && now.wrongTimes <= was.wrongTimes + taken.wrong + 1,
                         qPrintable(where));
                QVERIFY2(now.isWrong == 1 || now.wrongTimes == was.wrongTimes, qPrintable(where));
            }
        }
        qInfo("%d rounds, %d answers taken, %lld ms", rounds, answersTaken, clock.elapsed());
        QVERIFY2(answersTaken > 0, qPrintable(failureNote));
    }
};

QTEST_GUILESS_MAIN(tst_CrashSafety)
#include "tst_CrashSafety.moc"
