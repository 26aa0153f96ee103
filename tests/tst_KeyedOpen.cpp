/*
 * Tests KeyedOpen, which opens an SQLite file with a key in read-write, read-only or create mode
 * and reports a Fault, a detail text, a count of schema objects and a connection handed over by
 * take(). The table-driven test prepares one file per kind: the test key, another key, no key,
 * empty, filler bytes, a folder, missing, or held by a second connection's exclusive transaction.
 * Each case checks the fault and count, and it checks by SHA-256 that the file was neither created
 * nor changed. A second test checks that Create makes a keyed file that another key cannot read
 * and a read-only open cannot write.
 */
#include "KeyedOpen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kKey = "test-key";

// Gives an empty hash when the path cannot be opened, so a missing file or a folder compares equal
// before and after.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A database of one table with one row, keyed with key (plain when empty).
bool makeDatabase(const QString &path, const QByteArray &key)
{
    // The && chain stops at the first failing step, and the key is set only when one is given,
    // which gives a plain file for an empty key. The handle is closed in every case; sqlite3_close
    // accepts a null pointer.
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
              && (key.isEmpty() || sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK)
              && sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr)
                     == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace

class tst_KeyedOpen : public QObject
{
    Q_OBJECT

private slots:
    void existingFile_faultTellsWhatIsWrong_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<KeyedOpen::Access>("access");
        QTest::addColumn<KeyedOpen::Fault>("fault");
        QTest::addColumn<int>("objects");
        using A = KeyedOpen::Access;
        using F = KeyedOpen::Fault;
        // "objects" counts what the opened file holds: 1 for the one-table database from
        // makeDatabase, and 0 for an empty file (which opens with no fault) or for any failed
        // open.
        QTest::newRow("ours") << u"ours"_s << A::ReadWrite << F::None << 1;
        QTest::newRow("ours, read-only") << u"ours"_s << A::ReadOnly << F::None << 1;
        QTest::newRow("missing") << u"missing"_s << A::ReadWrite << F::Missing << 0;
        QTest::newRow("missing, read-only") << u"missing"_s << A::ReadOnly << F::Missing << 0;
        QTest::newRow("empty file") << u"empty"_s << A::ReadWrite << F::None << 0;
        QTest::newRow("other key") << u"otherkey"_s << A::ReadWrite << F::NotABank << 0;
        QTest::newRow("plain sqlite") << u"plain"_s << A::ReadOnly << F::NotABank << 0;
        QTest::newRow("noise") << u"noise"_s << A::ReadWrite << F::NotABank << 0;
        QTest::newRow("a folder") << u"folder"_s << A::ReadWrite << F::CannotOpen << 0;
        QTest::newRow("locked elsewhere") << u"locked"_s << A::ReadWrite << F::Busy << 0;
    }
    void existingFile_faultTellsWhatIsWrong()
    {
        QFETCH(QString, kind);
        QFETCH(KeyedOpen::Access, access);
        QFETCH(KeyedOpen::Fault, fault);
        QFETCH(int, objects);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Data.dll"_s);
        if (kind == u"ours"_s || kind == u"locked"_s)
            QVERIFY(makeDatabase(path, kKey));
        else if (kind == u"otherkey"_s)
            QVERIFY(makeDatabase(path, "not-our-key"));
        else if (kind == u"plain"_s)
            QVERIFY(makeDatabase(path, {}));
        else if (kind == u"empty"_s)
            QVERIFY(writeFile(path, {}));
        else if (kind == u"noise"_s)
            QVERIFY(writeFile(path, QByteArray(8192, '\x5a')));
        else if (kind == u"folder"_s)
            QVERIFY(QDir().mkdir(path));

        // Another connection in the middle of writing the file.
        sqlite3 *other = nullptr;
        // A second connection using the same key holds an exclusive transaction, so the open under
        // test must report Busy, not succeed and not change the file.
        if (kind == u"locked"_s) {
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
            sqlite3_key(other, kKey.constData(), int(kKey.size()));
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const QByteArray before = fileHash(path);
        {
            // The block makes KeyedOpen and its handle go away before the locking connection is
            // closed below. take() hands the connection to the caller, who closes it; it must be
            // null whenever the open failed.
            KeyedOpen opened(path, kKey, access, 50);
            QCOMPARE(opened.fault(), fault);
            QCOMPARE(opened.ok(), fault == KeyedOpen::Fault::None);
            QCOMPARE(opened.objects(), objects);
            // A detail text is expected exactly when the open failed.
            QCOMPARE(opened.detail().isEmpty(), opened.ok());
            sqlite3 *db = opened.take();
            QCOMPARE(db != nullptr, opened.ok());
            sqlite3_close(db);
        }
        sqlite3_close(other);

        QCOMPARE(QFileInfo::exists(path), kind != u"missing"_s); // nothing is created
        QCOMPARE(fileHash(path), before);                       // nothing is changed
    }

    void create_makesAKeyedFileThatReadOnlyCannotWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"new.dll"_s);
        {
            // A newly created file holds no objects yet; the table added here lets the read-only
            // open below find one object.
            KeyedOpen created(path, kKey, KeyedOpen::Access::Create);
            QVERIFY2(created.ok(), qPrintable(created.detail()));
            QCOMPARE(created.objects(), 0);
            sqlite3 *db = created.take();
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        // Keyed: another key cannot read it.
        KeyedOpen wrongKey(path, "not-our-key", KeyedOpen::Access::ReadOnly);
        QCOMPARE(wrongKey.fault(), KeyedOpen::Fault::NotABank);

        const QByteArray before = fileHash(path);
        KeyedOpen reading(path, kKey, KeyedOpen::Access::ReadOnly);
        QCOMPARE(reading.objects(), 1);
        sqlite3 *db = reading.take();
        // The insert through the read-only connection must fail with SQLITE_READONLY, and the
        // file's hash must stay the same.
        QCOMPARE(sqlite3_exec(db, "INSERT INTO t VALUES (2)", nullptr, nullptr, nullptr), SQLITE_READONLY);
        sqlite3_close(db);
        QCOMPARE(fileHash(path), before);
    }
};

QTEST_GUILESS_MAIN(tst_KeyedOpen)
#include "tst_KeyedOpen.moc"
