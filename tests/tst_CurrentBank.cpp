#include "GlobalHelper.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_CurrentBank : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("MOHE_DATA_DIR", "/data"); }

    void setCurrentBank_data()
    {
        QTest::addColumn<int>("carId");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("picPath");
        QTest::newRow("1 car") << 1 << u"vb_km1_1xiaoche"_s << u"/data/Pic1/"_s;
        QTest::newRow("2 bus") << 2 << u"vb_km1_2keche"_s << u"/data/Pic1/"_s;
        QTest::newRow("3 truck") << 3 << u"vb_km1_3huoche"_s << u"/data/Pic1/"_s;
        QTest::newRow("4 motorcycle") << 4 << u"vb_km1_4motuo"_s << u"/data/Pic1/"_s;
        QTest::newRow("5 restoration") << 5 << u"vb_km1_5huifu"_s << u"/data/Pic1/"_s;
        QTest::newRow("6 subject four") << 6 << u"vb_km4"_s << u"/data/Pic4/"_s;
        QTest::newRow("7 subject four motorcycle") << 7 << u"vb_km4_4motuo"_s << u"/data/Pic1/"_s;
    }
    void setCurrentBank()
    {
        QFETCH(int, carId);
        QFETCH(QString, base);
        SetCurrentBank(carId);
        QCOMPARE(CurrentBank.CarID, carId);
        QCOMPARE(CurrentBank.TestTable, base);
        QCOMPARE(CurrentBank.ExamTable, base + u"_exam"_s);
        QCOMPARE(CurrentBank.ChapterTable, base + u"_chapter"_s);
        QCOMPARE(CurrentBank.SpecialTable, base + u"_special"_s);
        QTEST(CurrentBank.PicPath, "picPath");
    }

    void unknownId_isStoredButKeepsTheNames()
    {
        SetCurrentBank(6);
        for (int id : {0, 8, -1}) {
            SetCurrentBank(id);
            QCOMPARE(CurrentBank.CarID, id);
            QCOMPARE(CurrentBank.TestTable, u"vb_km4"_s);
            QCOMPARE(CurrentBank.PicPath, u"/data/Pic4/"_s);
        }
    }
};

QTEST_GUILESS_MAIN(tst_CurrentBank)
#include "tst_CurrentBank.moc"
