#include "DialogHelper.h"
#include "DriverHelper.h"
#include "SqliteHelper.h"
#include "TestBank.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kTable = u"tb_km4_chapter1"_s;

QString value(int id, const QString &column)
{
    const SqliteTable t = SqliteHelper::GetTable(u"select %1 from tb_km4_chapter1 where id = ?"_s.arg(column),
                                                 kDataFile, {id});
    return t.FieldAsString(column);
}

// Progress of rows 1..3 as "isWrong/WrongTimes/isDid" separated by spaces.
QString progress()
{
    QStringList rows;
    for (int id = 1; id <= 3; ++id)
        rows << value(id, u"isWrong"_s) + u'/' + value(id, u"WrongTimes"_s) + u'/' + value(id, u"isDid"_s);
    return rows.join(u' ');
}

} // namespace

class tst_DriverHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DialogHelper::SetTestMode(true); }

    void updates_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expected");
        // Every case starts from rows 1..3 at 1/2/1 (wrong, twice, done).
        QTest::newRow("IncWrongTimes") << u"IncWrongTimes"_s << u"1/3/1 1/2/1 1/2/1"_s;
        QTest::newRow("ResetWrongTimes") << u"ResetWrongTimes"_s << u"1/0/1 1/0/1 1/0/1"_s;
        QTest::newRow("SetIsWrong") << u"SetIsWrong"_s << u"1/2/1 1/2/1 1/2/1"_s;
        QTest::newRow("ClearIsWrong") << u"ClearIsWrong"_s << u"0/2/1 1/2/1 1/2/1"_s;
        QTest::newRow("ClearAllIsWrong") << u"ClearAllIsWrong"_s << u"0/2/1 0/2/1 0/2/1"_s;
        QTest::newRow("ClearAllIsDid") << u"ClearAllIsDid"_s << u"1/2/0 1/2/0 1/2/0"_s;
        QTest::newRow("SetIsDid") << u"SetIsDid"_s << u"1/2/1 1/2/1 1/2/1"_s;
    }
    void updates()
    {
        QFETCH(QString, operation);
        TestBank bank;
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_km4_chapter1 set isWrong = 1, WrongTimes = 2, isDid = 1"_s));
        const QHash<QString, std::function<DriverHelper::WriteResult()>> run = {
            {u"IncWrongTimes"_s, [] { return DriverHelper::IncWrongTimes(1, kTable); }},
            {u"ResetWrongTimes"_s, [] { return DriverHelper::ResetWrongTimes(kTable); }},
            {u"SetIsWrong"_s, [] { return DriverHelper::SetIsWrong(1, kTable); }},
            {u"ClearIsWrong"_s, [] { return DriverHelper::ClearIsWrong(1, kTable); }},
            {u"ClearAllIsWrong"_s, [] { return DriverHelper::ClearAllIsWrong(kTable); }},
            {u"ClearAllIsDid"_s, [] { return DriverHelper::ClearAllIsDid(kTable); }},
            {u"SetIsDid"_s, [] { return DriverHelper::SetIsDid(1, kTable); }},
        };
        QVERIFY(run.value(operation)());
        QTEST(progress(), "expected");
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    void singleRowUpdates_touchOnlyTheirRow()
    {
        TestBank bank;
        QVERIFY(DriverHelper::SetIsDid(2, kTable));
        QVERIFY(DriverHelper::SetIsWrong(3, kTable));
        QCOMPARE(progress(), u"0/0/0 0/0/1 1/0/0"_s);
    }

    void incWrongTimes_onNullStaysNull()
    {
        TestBank bank;
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_km4_chapter1 set WrongTimes = null where id = 2"_s));
        QVERIFY(DriverHelper::IncWrongTimes(2, kTable));
        QCOMPARE(value(2, u"WrongTimes"_s), QString());
    }

    void storeAnswer_runsBothUpdatesOnItsRow_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("clearWrong");
        QTest::addColumn<QString>("expected");
        // Row 2 starts at 1/2/0 (wrong, twice, not done).
        QTest::newRow("right") << true << false << u"0/0/0 1/2/1 0/0/0"_s;
        QTest::newRow("right, off the wrong list") << true << true << u"0/0/0 0/2/1 0/0/0"_s;
        QTest::newRow("wrong") << false << true << u"0/0/0 1/3/0 0/0/0"_s;
    }
    void storeAnswer_runsBothUpdatesOnItsRow()
    {
        QFETCH(bool, right);
        QFETCH(bool, clearWrong);
        TestBank bank;
        QVERIFY(SqliteHelper::ExecSQL(u"update tb_km4_chapter1 set isWrong = 1, WrongTimes = 2 where id = 2"_s));
        QVERIFY(DriverHelper::StoreAnswer(2, kTable, right, clearWrong));
        QTEST(progress(), "expected");
    }

    // The helpers tell nothing: the failure comes back with its reason.
    void failures_comeBackWithTheirReason_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("reason");
        QTest::newRow("injection") << u"tb_km4_chapter1 set isDid = 1; --"_s << u"不是题库中的数据表"_s;
        QTest::newRow("missing table") << u"tb_gone"_s << u"tb_gone"_s;
    }
    void failures_comeBackWithTheirReason()
    {
        QFETCH(QString, table);
        QFETCH(QString, reason);
        TestBank bank;
        DialogHelper::TakeShown();
        const DriverHelper::WriteResult result = DriverHelper::StoreAnswer(1, table, true, true);
        QVERIFY(!result);
        QVERIFY2(result.reason.contains(reason), qPrintable(result.reason));
        QVERIFY(!result.fileFailure);
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        QCOMPARE(progress(), u"0/0/0 0/0/0 0/0/0"_s);
    }
};

QTEST_GUILESS_MAIN(tst_DriverHelper)
#include "tst_DriverHelper.moc"
