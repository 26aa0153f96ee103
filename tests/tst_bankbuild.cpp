#include "SqliteHelper.h"
#include "TestBank.h"

#include <QImageReader>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kGood = u"id: 1\nspecial: CAJ\nquestion: 好题一\nA: 甲\nB: 乙\nC: 丙\nD: 丁\nanswer: B\nanalysis: 解析。\n\n"_s;

} // namespace

class tst_bankbuild : public QObject
{
    Q_OBJECT

private slots:
    void rejectsBadRecords_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("second"); // the record after a good first one (id 2)
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("message");
        const QString t = u"tb_km1_chapter1"_s;
        const QString e = u"id: 2\nspecial: EA\nquestion: 题二\nanswer: 对\nanalysis: 解析。\n"_s;
        auto with = [&](QString from, const QString &what) { return e.contains(from) ? QString(e).replace(from, what) : e + what; };
        QTest::newRow("good") << t << e << QString() << QString();
        QTest::newRow("id gap") << t << with(u"id: 2"_s, u"id: 3"_s) << u":12:"_s << u"id must be 2"_s;
        QTest::newRow("no type letter") << t << with(u"EA"_s, u"AJ"_s) << u":13:"_s << u"exactly one of C, D, E"_s;
        QTest::newRow("two type letters") << t << with(u"EA"_s, u"ECA"_s) << u":13:"_s << u"exactly one of C, D, E"_s;
        QTest::newRow("letter past R") << t << with(u"EA"_s, u"EAS"_s) << u":13:"_s << u"letters A to R"_s;
        QTest::newRow("lower-case letter") << t << with(u"EA"_s, u"Ea"_s) << u":13:"_s << u"letters A to R"_s;
        QTest::newRow("true/false answer") << t << with(u"answer: 对"_s, u"answer: A"_s) << u":15:"_s << u"对 or 错"_s;
        QTest::newRow("options on true/false") << t << with(u"analysis"_s, u"A: 甲\nanalysis"_s) << u":14:"_s
                                               << u"no options"_s;
        QTest::newRow("missing option")
            << t << u"id: 2\nspecial: CA\nquestion: 题二\nA: 甲\nB: 乙\nC: 丙\nanswer: A\nanalysis: 解析。\n"_s
            << u":12:"_s << u"needs option D"_s;
        QTest::newRow("single answer two letters")
            << t << u"id: 2\nspecial: CA\nquestion: 题二\nA: 甲\nB: 乙\nC: 丙\nD: 丁\nanswer: AB\nanalysis: 解。\n"_s
            << u":19:"_s << u"one letter A to D"_s;
        QTest::newRow("multiple answer out of order")
            << u"tb_km4_chapter1"_s
            << u"id: 2\nspecial: DA\nquestion: 题二\nA: 甲\nB: 乙\nC: 丙\nD: 丁\nanswer: CA\nanalysis: 解。\n"_s
            << u":19:"_s << u"A-to-D order"_s;
        QTest::newRow("missing analysis") << t << with(u"analysis: 解析。\n"_s, QString()) << u":12:"_s
                                          << u"'analysis'"_s;
        QTest::newRow("picture source missing") << t << with(u"EA"_s, u"EB"_s) + u"pic: gone.jpg\n"_s << u":17:"_s
                                                << u"gone.svg not found"_s;
        QTest::newRow("picture without B") << t << e + u"pic: gone.jpg\n"_s << u":13:"_s << u"carries B"_s;
        QTest::newRow("unsafe picture name") << t << with(u"EA"_s, u"EB"_s) + u"pic: ../x.jpg\n"_s << u":17:"_s
                                             << u"picture name"_s;
        QTest::newRow("duplicate question") << t << with(u"题二"_s, u"好题一"_s) << u":14:"_s << u"twice"_s;
        QTest::newRow("unknown key") << t << e + u"answr: 对\n"_s << u":17:"_s << u"expected 'key: value'"_s;
        QTest::newRow("key twice") << t << e + u"answer: 错\n"_s << u":17:"_s << u"given twice"_s;
        QTest::newRow("unknown table") << u"tb_km1_chapter9"_s << e << u"tb_km1_chapter9.txt"_s
                                       << u"not a chapter table"_s;
    }
    void rejectsBadRecords()
    {
        QFETCH(QString, table);
        QFETCH(QString, second);
        QFETCH(QString, where);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString bankDir = dir.filePath(u"bank"_s);
        QVERIFY(writeTextFile(bankDir + u"/questions/"_s + table + u".txt"_s, u"# 测试\n"_s + kGood + second));
        QDir().mkpath(bankDir + u"/pictures"_s);
        QString output;
        const int rc = TestBank::runBankbuild(bankDir, dir.filePath(u"Data"_s), output);
        if (message.isEmpty()) {
            QVERIFY2(rc == 0, qPrintable(output));
            return;
        }
        QVERIFY(rc != 0);
        QVERIFY2(output.contains(table + u".txt"_s + where) || output.contains(where), qPrintable(output));
        QVERIFY2(output.contains(message), qPrintable(output));
        QVERIFY(!QFile::exists(dir.filePath(u"Data/Data.dll"_s)));
    }

    void animatedPicture_isRenderedFromItsFrames()
    {
        QTemporaryDir dir;
        const QString bankDir = dir.filePath(u"bank"_s);
        QVERIFY(writeTextFile(bankDir + u"/questions/tb_km4_chapter3.txt"_s,
                              u"id: 1\nspecial: EBIQ\nquestion: 动画题。\npic: blink.gif\nanswer: 对\nanalysis: 解析。\n"_s));
        const QString frame = u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                              "<rect width=\"40\" height=\"30\" fill=\"%1\"/></svg>"_s;
        QVERIFY(writeTextFile(bankDir + u"/pictures/blink/01.svg"_s, frame.arg(u"#ffcc00"_s)));
        QVERIFY(writeTextFile(bankDir + u"/pictures/blink/02.svg"_s, frame.arg(u"#333333"_s)));
        QString output;
        QVERIFY2(TestBank::runBankbuild(bankDir, dir.filePath(u"Data"_s), output) == 0, qPrintable(output));
        const QString gif = dir.filePath(u"Data/Pic4/blink.gif"_s);
        QImageReader reader(gif);
        QVERIFY(reader.supportsAnimation());
        QCOMPARE(reader.imageCount(), 2);
        QVERIFY(QFileInfo(gif).permissions() & QFile::ReadOther);
    }

    void sameSourcesGiveTheSameRows()
    {
        TestBank first;
        TestBank second;
        QVERIFY(first.isValid() && second.isValid());
        // The files differ (SQLCipher salts each one); the rows must not.
        const QString dump = u"select group_concat(id || SpecialID || Question || Answer || PicName, '|') as x "
                             "from vb_km1_4motuo"_s;
        qputenv("MOHE_DATA_DIR", QFile::encodeName(first.dataDir()));
        const QString a = SqliteHelper::GetTable(dump).FieldAsString(u"x"_s);
        SqliteDatabase::CloseAll();
        qputenv("MOHE_DATA_DIR", QFile::encodeName(second.dataDir()));
        const QString b = SqliteHelper::GetTable(dump).FieldAsString(u"x"_s);
        QVERIFY(!a.isEmpty());
        QCOMPARE(a, b);
        QVERIFY(QFile::exists(first.dataDir() + u"/Pic1/test_sign.jpg"_s));
    }
};

QTEST_GUILESS_MAIN(tst_bankbuild)
#include "tst_bankbuild.moc"
