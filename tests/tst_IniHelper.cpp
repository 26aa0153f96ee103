/*
 * Tests the IniHelper functions that read and write text, integer and true/false values by section
 * and key in an INI file. Each test starts from a new file name inside one shared temporary
 * folder; writeRaw plants exact bytes where a test needs a hand-edited file. Most checks compare
 * both the returned value and the raw bytes on disk. After a refused write, the tests also check
 * LastWriteError's text. Writes are expected to be refused with the old file left whole, and
 * accepted writes to touch only the changed line where they can.
 */
#include "GlobalHelper.h"
#include "FileSizeLimit.h"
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
    // One folder serves every test and is not emptied between them, so counts of its files must
    // account for files left by earlier tests.
    QTemporaryDir m_dir;
    QString m_file;

    // Replaces the whole file with the given bytes, with no encoding or line-ending changes. A
    // failing QVERIFY here only returns from this helper, not from the calling test.
    void writeRaw(const QByteArray &bytes)
    {
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void init()
    {
        // The millisecond stamp gives each test its own file. The remove makes sure the test
        // starts with no file even if the name repeats, which missingFileOrKey_givesDefault needs.
        m_file = m_dir.filePath(u"t%1.ini"_s.arg(QDateTime::currentMSecsSinceEpoch()));
        QFile::remove(m_file);
    }

    void roundTrip_keepsChineseAndCommas()
    {
        // The value holds both a full-width comma and an ASCII one; it must come back as one
        // unchanged string, not split into a list.
        QVERIFY(WriteIniString(u"Main"_s, u"ExamRoom"_s, u"墨禾考场，第二考场, 东区"_s, m_file));
        QVERIFY(WriteIniInteger(u"Main"_s, u"QuestionSize"_s, 22, m_file));
        QVERIFY(WriteIniBool(u"Main"_s, u"AutoNext"_s, false, m_file));
        QCOMPARE(ReadIniString(u"Main"_s, u"ExamRoom"_s, u"x"_s, m_file), u"墨禾考场，第二考场, 东区"_s);
        QCOMPARE(ReadIniInteger(u"Main"_s, u"QuestionSize"_s, 18, m_file), 22);
        QCOMPARE(ReadIniBool(u"Main"_s, u"AutoNext"_s, true, m_file), false);
        // Other keys survive a write, and no temporary file is left behind.
        QVERIFY(WriteIniString(u"Main"_s, u"Voice"_s, u"普通话女声"_s, m_file));
        QCOMPARE(ReadIniInteger(u"Main"_s, u"QuestionSize"_s, 18, m_file), 22);
        // Exactly one file is expected in the shared folder: this test is declared first, so no
        // earlier test has left files there, and a leftover temporary file would raise the count.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), 1);
    }

    void missingFileOrKey_givesDefault()
    {
        QCOMPARE(ReadIniString(u"Main"_s, u"SoftName"_s, u"墨禾驾考"_s, m_file), u"墨禾驾考"_s);
        QCOMPARE(ReadIniInteger(u"Main"_s, u"CurrentCar"_s, 1, m_file), 1);
        QCOMPARE(ReadIniBool(u"Main"_s, u"AutoNext"_s, true, m_file), true);
        QVERIFY(!QFile::exists(m_file)); // reading never creates the file
        // Once a write has created the file, a key that is still absent gives its default.
        QVERIFY(WriteIniInteger(u"Main"_s, u"Sound"_s, 2, m_file));
        QCOMPARE(ReadIniInteger(u"Main"_s, u"Volume"_s, 100, m_file), 100);
    }

    // Each row holds a raw "K=..." line and what ReadIniInteger (default 18) and ReadIniBool
    // (default true) should return for it. Zero reads as false and any other number as true,
    // including -3. Letters or an empty value give both defaults, and a lower-case key still
    // matches "K".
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
        // Control bytes, a line before any section and a line without "=" must not stop the reader
        // from finding CurrentCar in [Main]; the missing Voice key still gives its default.
        writeRaw("\x01\x02 garbage without sections\n[Main]\nCurrentCar=3\nno equals sign here\n");
        QCOMPARE(ReadIniInteger(u"Main"_s, u"CurrentCar"_s, 1, m_file), 3);
        QCOMPARE(ReadIniString(u"Main"_s, u"Voice"_s, u"d"_s, m_file), u"d"_s);
    }

    void unreadableFile_givesFailureResults()
    {
        // A folder at the file's path makes the file unreadable. Reads then give failure values
        // rather than the defaults passed in (empty string, -1, false), and the write fails and
        // leaves the folder in place.
        QVERIFY(QDir().mkpath(m_file)); // a folder where the file should be
        QCOMPARE(ReadIniString(u"Main"_s, u"SoftName"_s, u"墨禾驾考"_s, m_file), QString());
        QCOMPARE(ReadIniInteger(u"Main"_s, u"CurrentCar"_s, 1, m_file), -1);
        QCOMPARE(ReadIniBool(u"Main"_s, u"AutoNext"_s, true, m_file), false);
        QVERIFY(!WriteIniInteger(u"Main"_s, u"CurrentCar"_s, 2, m_file));
        QVERIFY(QFileInfo(m_file).isDir());
        // The folder is removed so that the shared temporary folder can be deleted.
        QDir(m_file).removeRecursively();
    }

    void lineBreakInValue_cannotForgeAnotherKey()
    {
        // The line feed is stored so that the value reads back whole and no CurrentCar key
        // appears: CurrentCar still gives its default of 1.
        QVERIFY(WriteIniString(u"Main"_s, u"ExamNO"_s, u"第 1 考台\nCurrentCar=6"_s, m_file));
        QCOMPARE(ReadIniInteger(u"Main"_s, u"CurrentCar"_s, 1, m_file), 1);
        QCOMPARE(ReadIniString(u"Main"_s, u"ExamNO"_s, QString(), m_file), u"第 1 考台\nCurrentCar=6"_s);
    }

    // Values the reader would give back changed are refused before the file is
    // touched: a zero byte cut the rest of the file off, "<<<" swallowed the
    // keys below as a here-document, an END_OF_TEXT line forged the next key.
    void write_valueTheFileCannotHold_isRefused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("zero byte") << QString(u"第 1"_s + QChar(0) + u" 考台"_s);
        QTest::newRow("here-document start") << u"<<<Sound"_s;
        QTest::newRow("end of a here-document") << u"东区\nEND_OF_TEXT\nCurrentCar=6"_s;
        QTest::newRow("carriage return") << u"东区\r\n西区"_s;
    }
    void write_valueTheFileCannotHold_isRefused()
    {
        QFETCH(QString, value);
        // Known bytes with three keys, so that after the refusal the test can require a
        // byte-for-byte match and keys below ExamRoom still reading as before.
        const QByteArray before("[Main]\nExamRoom=old\nCurrentCar=3\nSound=2\n");
        writeRaw(before);
        QVERIFY(!WriteIniString(u"Main"_s, u"ExamRoom"_s, value, m_file));
        QCOMPARE(LastWriteError(), u"这个值含有设置文件无法原样保存的内容"_s);
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(ReadIniInteger(u"Main"_s, u"CurrentCar"_s, 1, m_file), 3);
        // White space at either end and a plain line break are kept.
        QVERIFY(WriteIniString(u"Main"_s, u"ExamRoom"_s, u" 东区\n西区 "_s, m_file));
        QCOMPARE(ReadIniString(u"Main"_s, u"ExamRoom"_s, QString(), m_file), u" 东区\n西区 "_s);
        QCOMPARE(ReadIniInteger(u"Main"_s, u"Sound"_s, 0, m_file), 2);
    }

    void fullDisk_keepsTheOldFileWhole()
    {
        writeRaw("[Main]\nExamRoom=old\n");
        bool written = true;
        {
            // The limit holds only until the end of this block, so the reads below run without it.
            // The old file is 20 bytes and the new one would be 25, both past 8, so the write must
            // fail.
            const FileSizeLimit full(8); // any write past 8 bytes fails, as on a full disk
            written = WriteIniString(u"Main"_s, u"ExamRoom"_s, u"new room"_s, m_file);
        }
        QVERIFY(!written);
        QCOMPARE(LastWriteError(), u"磁盘空间已满"_s);
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[Main]\nExamRoom=old\n"));
        QCOMPARE(ReadIniString(u"Main"_s, u"ExamRoom"_s, QString(), m_file), u"old"_s);
        // No temporary file left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({QFileInfo(m_file).fileName() + u'*'}, QDir::Files).size(), 1);
    }

    // A hand-edited file keeps every other byte when one key changes; where the
    // line cannot be changed alone, the whole file is written and reads back right.
    void write_changesOnlyItsOwnLine_data()
    {
        // Each row holds the file before Sound is set to 3 and the exact bytes expected after. The
        // line-kept cases change only "2" to "3" and keep comments, CRLF, indentation, trailing
        // spaces, key case and a same-named key in [Other]. A here-document that contains
        // "Sound=9", a duplicated key and a missing key leave the expected bytes empty; for those,
        // only the read-back is checked.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after"); // empty: rewritten whole
        QTest::newRow("comments, spaces, CRLF, other section")
            << QByteArray("; mine\r\n[Other]\nSound = 1\n[Main]\r\n  Sound = 2 \r\nRate=0\r\n")
            << QByteArray("; mine\r\n[Other]\nSound = 1\n[Main]\r\n  Sound = 3 \r\nRate=0\r\n");
        QTest::newRow("spaces around the sign kept")
            << QByteArray("[Main]\nCurrentCar = 1\nSound = 2\n") << QByteArray("[Main]\nCurrentCar = 1\nSound = 3\n");
        QTest::newRow("empty value") << QByteArray("[Main]\nSound = \n") << QByteArray("[Main]\nSound = 3\n");
        QTest::newRow("empty value, CRLF") << QByteArray("[Main]\r\nSound=\r\n") << QByteArray("[Main]\r\nSound=3\r\n");
        QTest::newRow("key in another case") << QByteArray("[main]\nsound=2\n") << QByteArray("[main]\nsound=3\n");
        QTest::newRow("here-document elsewhere")
            << QByteArray("[Main]\nExamNO=<<<END\nSound=9\nEND\nSound=2\n") << QByteArray();
        QTest::newRow("key twice") << QByteArray("[Main]\nSound=1\nSound=2\n") << QByteArray();
        QTest::newRow("new key") << QByteArray("[Main]\nRate=0\n") << QByteArray();
    }
    void write_changesOnlyItsOwnLine()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeRaw(before);
        QVERIFY(WriteIniInteger(u"Main"_s, u"Sound"_s, 3, m_file));
        QCOMPARE(ReadIniInteger(u"Main"_s, u"Sound"_s, 0, m_file), 3);
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        if (!after.isEmpty())
            QCOMPARE(written, after);
        // A fresh read of the file (not the kept parse) agrees.
        writeRaw(written + "\n");
        QCOMPARE(ReadIniInteger(u"Main"_s, u"Sound"_s, 0, m_file), 3);
    }

    void configName_meansTheDataFolder()
    {
        // With the variable pointing at the temporary folder, kConfigFile resolves to Config.ini
        // inside it, while any other name is returned unchanged. The variable is removed at the
        // end so later code sees no override.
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
