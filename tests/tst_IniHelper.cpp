#include "GlobalHelper.h"
#include "IniHelper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace IniHelper;

class tst_IniHelper : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_file;

    void writeRaw(const QByteArray &bytes)
    {
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void init()
    {
        m_file = m_dir.filePath(u"t%1.ini"_s.arg(QDateTime::currentMSecsSinceEpoch()));
        QFile::remove(m_file);
    }

    void roundTrip_keepsChineseAndCommas()
    {
        QVERIFY(WriteIniString(u"Main"_s, u"ExamRoom"_s, u"墨禾考场，第二考场, 东区"_s, m_file));
        QVERIFY(WriteIniInteger(u"Main"_s, u"QuestionSize"_s, 22, m_file));
        QVERIFY(WriteIniBool(u"Main"_s, u"AutoNext"_s, false, m_file));
        QCOMPARE(ReadIniString(u"Main"_s, u"ExamRoom"_s, u"x"_s, m_file), u"墨禾考场，第二考场, 东区"_s);
        QCOMPARE(ReadIniInteger(u"Main"_s, u"QuestionSize"_s, 18, m_file), 22);
        QCOMPARE(ReadIniBool(u"Main"_s, u"AutoNext"_s, true, m_file), false);
        // Other keys survive a write, and no temporary file is left behind.
        QVERIFY(WriteIniString(u"Main"_s, u"Voice"_s, u"普通话女声"_s, m_file));
        QCOMPARE(ReadIniInteger(u"Main"_s, u"QuestionSize"_s, 18, m_file), 22);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), 1);
    }

    void missingFileOrKey_givesDefault()
    {
        QCOMPARE(ReadIniString(u"Main"_s, u"SoftName"_s, u"墨禾驾考"_s, m_file), u"墨禾驾考"_s);
        QCOMPARE(ReadIniInteger(u"Main"_s, u"CurrentCar"_s, 1, m_file), 1);
        QCOMPARE(ReadIniBool(u"Main"_s, u"AutoNext"_s, true, m_file), true);
        QVERIFY(!QFile::exists(m_file)); // reading never creates the file
        QVERIFY(WriteIniInteger(u"Main"_s, u"Sound"_s, 2, m_file));
        QCOMPARE(ReadIniInteger(u"Main"_s, u"Volume"_s, 100, m_file), 100);
    }

    void handEditedValues_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("asInteger");
        QTest::addColumn<bool>("asBool");
        QTest::newRow("number") << QByteArray("K=7") << 7 << true;
        QTest::newRow("zero") << QByteArray("K=0") << 0 << false;
        QTest::newRow("negative") << QByteArray("K=-3") << -3 << true;
        QTest::newRow("letters read as default") << QByteArray("K=abc") << 18 << true;
        QTest::newRow("empty read as default") << QByteArray("K=") << 18 << true;
        QTest::newRow("lower-case key") << QByteArray("k=5") << 5 << true;
    }
    void handEditedValues()
    {
        QFETCH(QByteArray, line);
        writeRaw("[Main]\n" + line + "\n");
        QTEST(ReadIniInteger(u"Main"_s, u"K"_s, 18, m_file), "asInteger");
        QTEST(ReadIniBool(u"Main"_s, u"K"_s, true, m_file), "asBool");
    }

    void garbageFile_stillReadsWhatItCan()
    {
        writeRaw("\x01\x02 garbage without sections\n[Main]\nCurrentCar=3\nno equals sign here\n");
        QCOMPARE(ReadIniInteger(u"Main"_s, u"CurrentCar"_s, 1, m_file), 3);
        QCOMPARE(ReadIniString(u"Main"_s, u"Voice"_s, u"d"_s, m_file), u"d"_s);
    }

    void unreadableFile_givesFailureResults()
    {
        QVERIFY(QDir().mkpath(m_file)); // a folder where the file should be
        QCOMPARE(ReadIniString(u"Main"_s, u"SoftName"_s, u"墨禾驾考"_s, m_file), QString());
        QCOMPARE(ReadIniInteger(u"Main"_s, u"CurrentCar"_s, 1, m_file), -1);
        QCOMPARE(ReadIniBool(u"Main"_s, u"AutoNext"_s, true, m_file), false);
        QVERIFY(!WriteIniInteger(u"Main"_s, u"CurrentCar"_s, 2, m_file));
        QVERIFY(QFileInfo(m_file).isDir());
        QDir(m_file).removeRecursively();
    }

    void lineBreakInValue_cannotForgeAnotherKey()
    {
        QVERIFY(WriteIniString(u"Main"_s, u"ExamNO"_s, u"第 1 考台\nCurrentCar=6"_s, m_file));
        QCOMPARE(ReadIniInteger(u"Main"_s, u"CurrentCar"_s, 1, m_file), 1);
        QCOMPARE(ReadIniString(u"Main"_s, u"ExamNO"_s, QString(), m_file), u"第 1 考台\nCurrentCar=6"_s);
    }

    void configName_meansTheDataFolder()
    {
        qputenv("MOHE_DATA_DIR", QFile::encodeName(m_dir.path()));
        QCOMPARE(IniPath(kConfigFile), m_dir.path() + u"/Config.ini"_s);
        QCOMPARE(IniPath(u"other.ini"_s), u"other.ini"_s);
        QVERIFY(WriteIniInteger(u"Main"_s, u"CurrentCar"_s, 4, kConfigFile));
        QCOMPARE(ReadIniInteger(u"Main"_s, u"CurrentCar"_s, 1, m_dir.filePath(u"Config.ini"_s)), 4);
        qunsetenv("MOHE_DATA_DIR");
    }
};

QTEST_GUILESS_MAIN(tst_IniHelper)
#include "tst_IniHelper.moc"
