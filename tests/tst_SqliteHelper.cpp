#include "DialogHelper.h"
#include "SqliteHelper.h"
#include "TestBank.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Creates a database with one table, encrypted with key (or plain when empty).
void makeForeignDatabase(const QString &path, const QByteArray &key)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    if (!key.isEmpty())
        sqlite3_key(db, key.constData(), int(key.size()));
    QCOMPARE(sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

QString errorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const SqliteError &error) {
        return error.message();
    }
    return {};
}

} // namespace

class tst_SqliteHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DialogHelper::SetTestMode(true); }
    void init() { DialogHelper::TakeShown(); }

    void getTable_readsRowsAsText()
    {
        TestBank bank;
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        SqliteTable t = SqliteHelper::GetTable(
            u" select id, TableName, Answer, null as Nothing, 1.5 as Half, id as ID\n from tb_km1_chapter1\n order by id "_s);
        QCOMPARE(t.RowCount(), 3);
        QCOMPARE(t.FieldAsString(u"ID"_s), u"1"_s);
        QCOMPARE(t.FieldAsString(u"tablename"_s), u"tb_km1_chapter1"_s);
        QCOMPARE(t.FieldAsString(u"Nothing"_s), QString());
        QCOMPARE(t.FieldAsString(u"Half"_s), QLocale().toString(1.5));
        t.Next();
        QCOMPARE(t.FieldAsString(u"Answer"_s), u"C"_s);
        t.Next();
        t.Next();
        QVERIFY(t.Eof());
        t.Prev();
        QCOMPARE(t.FieldAsString(u"id"_s), u"3"_s);
        QCOMPARE(errorOf([&] { t.FieldAsString(u"NoSuchColumn"_s); }), u"Field not found in dataset: NoSuchColumn"_s);
    }

    void getTable_duplicateColumnReadsTheFirst()
    {
        TestBank bank;
        const SqliteTable t = SqliteHelper::GetTable(u"select 'first' as x, 'second' as X"_s);
        QCOMPARE(t.FieldAsString(u"x"_s), u"first"_s);
    }

    void getTable_emptyResultIsAtEnd()
    {
        TestBank bank;
        const SqliteTable t = SqliteHelper::GetTable(u" select * from vb_StatCar where id = ?"_s, kDataFile, {9});
        QCOMPARE(t.RowCount(), 0);
        QVERIFY(t.Eof());
        QCOMPARE(errorOf([&] { t.FieldAsString(u"Title"_s); }), u"Table is at End of File"_s);
    }

    void getTable_failureTravelsToCaller()
    {
        TestBank bank;
        const QString message = errorOf([] { SqliteHelper::GetTable(u"select * from tb_missing"_s); });
        QVERIFY(message.startsWith(u"Could not prepare SQL statement.\nError [1]:"_s));
        QVERIFY(message.endsWith(u"\"select * from tb_missing\": no such table: tb_missing"_s));
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    // A write tells nothing: the caller gets the reason and decides.
    void execSQL_failureComesBackWithItsReason()
    {
        TestBank bank;
        const SqliteHelper::WriteResult result = SqliteHelper::ExecSQL(u" update tb_missing set isDid = 1 "_s);
        QVERIFY(!result);
        QVERIFY(!result.fileFailure);
        QVERIFY(result.reason.contains(u"no such table: tb_missing"_s));
        QVERIFY(result.reason.startsWith(u"Could not prepare SQL statement."_s));
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    void execSQL_bindsValuesAndBlobs()
    {
        TestBank bank;
        const QString hostile = u"x'); drop table tb_score; --"_s;
        const QByteArray blob("\x00\xff\x10jpeg", 7);
        QVERIFY(SqliteHelper::InsertSQL(u"insert into tb_Pic_Km1 (PicName, Pic) values (?, ?)"_s, kDataFile,
                                        {hostile, blob}));
        const SqliteTable t = SqliteHelper::GetTable(u"select PicName, length(Pic) as n from tb_Pic_Km1"_s);
        QCOMPARE(t.FieldAsString(u"PicName"_s), hostile);
        QCOMPARE(t.FieldAsString(u"n"_s), u"7"_s);
        QVERIFY(SqliteHelper::GetTable(u"select count(*) as n from tb_score"_s).RowCount() == 1);
        QVERIFY(SqliteHelper::DeleteSQL(u"delete from tb_Pic_Km1"_s));
        QVERIFY(DialogHelper::TakeShown().isEmpty());
    }

    void badDatabaseFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << u"missing"_s;
        QTest::newRow("corrupt") << u"corrupt"_s;
        QTest::newRow("plain sqlite") << u"plain"_s;
        QTest::newRow("other key") << u"otherkey"_s;
        QTest::newRow("empty file") << u"empty"_s;
    }
    void badDatabaseFile()
    {
        QFETCH(QString, kind);
        TestBank bank;
        const QString path = bank.dbPath();
        QFile::remove(path);
        if (kind == u"corrupt"_s) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, '\x5a'));
        } else if (kind == u"plain"_s) {
            makeForeignDatabase(path, {});
        } else if (kind == u"otherkey"_s) {
            makeForeignDatabase(path, "not-our-key");
        } else if (kind == u"empty"_s) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QByteArray before = fileHash(path);

        const QString message = errorOf([] { SqliteHelper::GetTable(u" select * from vb_StatCar "_s); });
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        QVERIFY2(message.contains(u"题库数据库文件"_s), qPrintable(message));
        const SqliteHelper::WriteResult write = SqliteHelper::ExecSQL(u" update tb_km1_chapter1 set isDid = 1 "_s);
        QVERIFY(!write);
        QVERIFY2(write.reason.contains(QDir::toNativeSeparators(path)) || write.fileFailure, qPrintable(write.reason));
        QVERIFY(DialogHelper::TakeShown().isEmpty());

        QCOMPARE(QFile::exists(path), kind != u"missing"_s); // nothing is created
        QCOMPARE(fileHash(path), before);                    // nothing is changed
    }
};

QTEST_GUILESS_MAIN(tst_SqliteHelper)
#include "tst_SqliteHelper.moc"
