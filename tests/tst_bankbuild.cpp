/*
 * Tests the bankbuild tool, which builds the keyed SQLite database Data.dll from a bank folder of
 * questions/<table>.txt files and pictures/, and the BankSource and BankWriter code behind it.
 * Most tests write a bank folder, run the bankbuild executable through QProcess, and judge its
 * exit code, merged output and resulting database through direct sqlite3 calls or SqliteDatabase.
 * Rebuild tests first mark answers and scores in a built Data.dll, then rebuild and check which
 * marks carry over by question text or by id. They also check that a failed or blocked rebuild
 * leaves the previous file byte for byte as it was. Export tests run --export to write a database
 * back into source files and rebuild from those to compare every column.
 */
#include "BankSource.h"
#include "BankWriter.h"
#include "DialogHelper.h"
#include "SqliteHelper.h"
#include "TestBank.h"
#include "mohe_config.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <sqlite3.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A valid record with id 1. The single type letter C is the one that takes options A to D and a
// single answer letter. rejectsBadRecords puts it first, so the record under test is always id 2.
const QString kGood = u"id: 1\nspecial: CAJ\nquestion: 好题一\nA: 甲\nB: 乙\nC: 丙\nD: 丁\nanswer: B\nanalysis: 解析。\n\n"_s;
// The key every keyed database in these tests is opened with; it is set at build time.
const QByteArray kKey = QByteArrayLiteral(MOHE_BANK_KEY);

// A question file of true/false questions with these texts, ids 1, 2, 3 …
QString trueFalseQuestions(const QStringList &texts)
{
    // Records use "key: value" lines and are separated by a blank line. Type letter E takes the
    // answer 对 and no options, and the ids run 1, 2, 3 in the order of texts.
    QString file;
    for (qsizetype i = 0; i < texts.size(); ++i)
        file += u"id: %1\nspecial: EA\nquestion: %2\nanswer: 对\nanalysis: 解析。\n\n"_s.arg(i + 1).arg(texts.at(i));
    return file;
}

// A bank folder holding these question files (table name → file text).
QString writeBank(const QString &bankDir, const QMap<QString, QString> &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeTextFile(bankDir + u"/questions/"_s + it.key() + u".txt"_s, it.value());
    // The pictures folder is always created, even when no question has a picture.
    QDir().mkpath(bankDir + u"/pictures"_s);
    return bankDir;
}

// bankbuild with a schema of the test's own.
int runBankbuildWithSchema(const QString &bankDir, const QString &schemaFile, const QString &outDir, QString &output)
{
    QProcess process;
    // Merged channels put stdout and stderr into one stream, so a message can be searched for
    // without knowing which channel carries it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(MOHE_BANKBUILD),
                  {u"--bank"_s, bankDir, u"--schema"_s, schemaFile, u"--out"_s, outDir});
    process.waitForFinished(120000);
    output = QString::fromUtf8(process.readAll());
    // A crash gives -1, so it can never pass as exit code 0.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Creates a database file by running sql; keyed unless key is empty.
bool makeDatabase(const QString &path, const QByteArray &key, const char *sql)
{
    sqlite3 *db = nullptr;
    // The && chain stops at the first failure. An empty key skips sqlite3_key and leaves a plain,
    // unencrypted file, which the unreadable-file test relies on.
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
              && (key.isEmpty() || sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK)
              && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Runs even when the open failed; sqlite3_close accepts a null handle.
    sqlite3_close(db);
    return ok;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes, so byte comparisons against it fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "id question isDid/isWrong/WrongTimes" of every row of a chapter table, in id order.
QString marksOf(const QString &dbPath, const QString &table)
{
    // Called before every open here, so that earlier connections are released before this query
    // reads the file bankbuild rewrote.
    SqliteDatabase::CloseAll();
    return SqliteDatabase::Open(dbPath, kKey)
        .Query(u"SELECT group_concat(id || ' ' || Question || ' ' || isDid || '/' || isWrong || '/' || WrongTimes, "
               "' | ') AS x FROM (SELECT * FROM "_s
               + table + u" ORDER BY id)"_s)
        .FieldAsString(u"x"_s);
}

QString scoresOf(const QString &dbPath)
{
    SqliteDatabase::CloseAll();
    return SqliteDatabase::Open(dbPath, kKey)
        .Query(u"SELECT group_concat(id || ',' || Car || ',' || Score || ',' || RightCount || ',' || WrongCount || ','"
               " || RightPercent || ',' || CreateTime, ' | ') AS x FROM (SELECT * FROM tb_score ORDER BY id)"_s)
        .FieldAsString(u"x"_s);
}

// bankbuild with these arguments; returns its exit code and puts stdout+stderr in output.
int runBankbuildWith(const QStringList &arguments, QString &output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(MOHE_BANKBUILD), arguments);
    process.waitForFinished(120000);
    output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Runs one statement with text binds on a keyed database.
bool execKeyed(const QString &path, const QString &sql, const QStringList &binds = {})
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
              && sqlite3_key(db, kKey.constData(), int(kKey.size())) == SQLITE_OK
              && sqlite3_prepare_v2(db, utf8.constData(), -1, &stmt, nullptr) == SQLITE_OK;
    // The UTF-8 copies are kept in values until the statement has run, because SQLITE_STATIC tells
    // SQLite not to copy the bound text.
    QList<QByteArray> values;
    for (const QString &b : binds)
        values << b.toUtf8();
    for (int i = 0; ok && i < values.size(); ++i)
        ok = sqlite3_bind_text(stmt, i + 1, values[i].constData(), int(values[i].size()), SQLITE_STATIC) == SQLITE_OK;
    // SQLITE_DONE is required, so a statement that returns rows also counts as a failure here.
    ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}

// quote(column) of every row of a table in id order, so that types and NULLs show too.
QStringList columnOf(const QString &path, const QString &table, const QString &column)
{
    QStringList values;
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    // quote() shows text in single quotes with inner quotes doubled, NULL as NULL and numbers
    // bare. A text '1' and a number 1 therefore compare as different.
    const QByteArray sql = "SELECT quote(" + column.toUtf8() + ") FROM " + table.toUtf8() + " ORDER BY id";
    // Opened read-only, so reading a column never writes to the database under test.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_key(db, kKey.constData(), int(kKey.size())) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    } else {
        // On failure the list holds one line with SQLite's error, so a comparison against it fails
        // and shows why.
        values << u"<unreadable: %1>"_s.arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return values;
}

QByteArray jpegOf(QRgb colour)
{
    // A 48×32 block of one colour saved as JPEG at quality 80; different colours give different
    // bytes, so copies can be told apart. The result is empty if saving fails, which the caller
    // checks.
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first, so a path under a Pic folder that does not exist yet can
    // be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A data folder built from true/false questions with these texts, with marks on
// the first two questions (1/1/2 and 1/0/0) and one exam score.
bool buildMarkedBank(const QString &bankDir, const QString &outDir, const QStringList &texts, QString &output)
{
    writeBank(bankDir, {{u"tb_km1_chapter1"_s, trueFalseQuestions(texts)}});
    // On failure, output holds bankbuild's messages for the caller to print.
    if (TestBank::runBankbuild(bankDir, outDir, output) != 0)
        return false;
    SqliteDatabase &bank = SqliteDatabase::Open(outDir + u"/Data.dll"_s, kKey);
    // Marks in isDid/isWrong/WrongTimes order: id 1 gets 1/1/2 and id 2 gets 1/0/0. Later
    // expectations like "1 甲题 1/1/2" trace back to these two updates.
    bank.Exec(u"UPDATE tb_km1_chapter1 SET isDid = 1, isWrong = 1, WrongTimes = 2 WHERE id = 1"_s);
    bank.Exec(u"UPDATE tb_km1_chapter1 SET isDid = 1 WHERE id = 2"_s);
    // The single score row has id 3; busyPreviousBank compares scoresOf against this row.
    bank.Exec(u"INSERT INTO tb_score VALUES (3, 1, 92, 92, 8, '92%', '2026-05-01 09:30:00')"_s);
    // Releases this process's connections so the next bankbuild run is not kept waiting on
    // Data.dll.
    SqliteDatabase::CloseAll();
    return true;
}

// Names in a folder, so that a file left behind shows.
QStringList entriesOf(const QString &dir)
{
    // Hidden entries count too, sorted by name, so two listings compare equal only when nothing
    // was added or left behind.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class tst_bankbuild : public QObject
{
    Q_OBJECT

private slots:
    void rejectsBadRecords_data()
    {
        QTest::addColumn<QString>("table");
        // The text after kGood in the file, or the whole second record when a row spells it out.
        QTest::addColumn<QString>("second"); // the record after a good first one (id 2)
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("message");
        const QString t = u"tb_km1_chapter1"_s;
        // A valid true/false record with id 2; the rows below change one thing in it.
        const QString e = u"id: 2\nspecial: EA\nquestion: 题二\nanswer: 对\nanalysis: 解析。\n"_s;
        // Replaces from in e when e contains it and appends what otherwise. For example, with("id:
        // 2", "id: 3") yields a record whose id breaks the 1, 2 … sequence.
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
        // Type C needs all four options; here D is missing.
        QTest::newRow("missing option")
            << t << u"id: 2\nspecial: CA\nquestion: 题二\nA: 甲\nB: 乙\nC: 丙\nanswer: A\nanalysis: 解析。\n"_s
            << u":12:"_s << u"needs option D"_s;
        QTest::newRow("single answer two letters")
            << t << u"id: 2\nspecial: CA\nquestion: 题二\nA: 甲\nB: 乙\nC: 丙\nD: 丁\nanswer: AB\nanalysis: 解。\n"_s
            << u":19:"_s << u"one letter A to D"_s;
        // Type D takes several answer letters, which must be written in A-to-D order.
        QTest::newRow("multiple answer out of order")
            << u"tb_km4_chapter1"_s
            << u"id: 2\nspecial: DA\nquestion: 题二\nA: 甲\nB: 乙\nC: 丙\nD: 丁\nanswer: CA\nanalysis: 解。\n"_s
            << u":19:"_s << u"A-to-D order"_s;
        QTest::newRow("missing analysis") << t << with(u"analysis: 解析。\n"_s, QString()) << u":12:"_s
                                          << u"'analysis'"_s;
        // A picture needs type letter B. The source of gone.jpg is looked for as gone.svg, and
        // that file does not exist.
        QTest::newRow("picture source missing") << t << with(u"EA"_s, u"EB"_s) + u"pic: gone.jpg\n"_s << u":17:"_s
                                                << u"gone.svg not found"_s;
        QTest::newRow("picture without B") << t << e + u"pic: gone.jpg\n"_s << u":13:"_s << u"carries B"_s;
        // A name leading out of the pictures folder is refused before any file is looked for.
        QTest::newRow("unsafe picture name") << t << with(u"EA"_s, u"EB"_s) + u"pic: ../x.jpg\n"_s << u":17:"_s
                                             << u"picture name"_s;
        // Record 2 gets the same question text as record 1 in the same table.
        QTest::newRow("duplicate question") << t << with(u"题二"_s, u"好题一"_s) << u":14:"_s << u"twice"_s;
        QTest::newRow("unknown key") << t << e + u"answr: 对\n"_s << u":17:"_s << u"expected 'key: value'"_s;
        QTest::newRow("key twice") << t << e + u"answer: 错\n"_s << u":17:"_s << u"given twice"_s;
        QTest::newRow("escapes") << t << with(u"题二"_s, u"\\s题\\n二\\\\\\u3000"_s) << QString() << QString();
        QTest::newRow("unknown escape") << t << with(u"题二"_s, u"题二\\q"_s) << u":14:"_s << u"unknown escape \\q"_s;
        QTest::newRow("lone backslash") << t << with(u"题二"_s, u"题二\\"_s) << u":14:"_s << u"lone backslash"_s;
        QTest::newRow("short \\u") << t << with(u"题二"_s, u"题二\\u30"_s) << u":14:"_s << u"four hex digits"_s;
        QTest::newRow("\\u surrogate pair") << t << with(u"题二"_s, u"题\\uD83D\\uDE97二"_s) << QString() << QString();
        // A lone high surrogate cannot stand by itself and is refused.
        QTest::newRow("\\u half a surrogate pair") << t << with(u"题二"_s, u"题二\\uD800"_s) << u":14:"_s
                                                  << u"half of a surrogate pair"_s;
        // The file name is not one of the chapter tables, so the error names the file rather than
        // a line.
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
        // An empty message marks a row that must build.
        if (message.isEmpty()) {
            QVERIFY2(rc == 0, qPrintable(output));
            return;
        }
        QVERIFY(rc != 0);
        // Accepts "file:line" or the where text alone, which covers the unknown-table row whose
        // where is the file name itself.
        QVERIFY2(output.contains(table + u".txt"_s + where) || output.contains(where), qPrintable(output));
        QVERIFY2(output.contains(message), qPrintable(output));
        // A rejected source must leave no Data.dll in the output folder.
        QVERIFY(!QFile::exists(dir.filePath(u"Data/Data.dll"_s)));
    }

    void animatedPicture_isRenderedFromItsFrames()
    {
        QTemporaryDir dir;
        const QString bankDir = dir.filePath(u"bank"_s);
        // The picture blink.gif has no single source; it is drawn from the numbered SVG frames in
        // pictures/blink/.
        QVERIFY(writeTextFile(bankDir + u"/questions/tb_km4_chapter3.txt"_s,
                              u"id: 1\nspecial: EBIQ\nquestion: 动画题。\npic: blink.gif\nanswer: 对\nanalysis: 解析。\n"_s));
        const QString frame = u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                              "<rect width=\"40\" height=\"30\" fill=\"%1\"/></svg>"_s;
        QVERIFY(writeTextFile(bankDir + u"/pictures/blink/01.svg"_s, frame.arg(u"#ffcc00"_s)));
        QVERIFY(writeTextFile(bankDir + u"/pictures/blink/02.svg"_s, frame.arg(u"#333333"_s)));
        QString output;
        QVERIFY2(TestBank::runBankbuild(bankDir, dir.filePath(u"Data"_s), output) == 0, qPrintable(output));
        // A km4 table's pictures go to Pic4.
        const QString gif = dir.filePath(u"Data/Pic4/blink.gif"_s);
        QImageReader reader(gif);
        QVERIFY(reader.supportsAnimation());
        // One frame for each of the two SVG files.
        QCOMPARE(reader.imageCount(), 2);
        // The picture must be readable by other users, not only by the one who built it.
        QVERIFY(QFileInfo(gif).permissions() & QFile::ReadOther);
    }

    void rebuild_keepsMarksByQuestionTextAndEveryScore()
    {
        QTemporaryDir dir;
        const QString outDir = dir.filePath(u"Data"_s);
        const QString db = outDir + u"/Data.dll"_s;
        // 乙题 is in both tables, so a mark on it in one table must not spread to the other.
        const QString bankDir = writeBank(dir.filePath(u"bank"_s),
                                          {{u"tb_km1_chapter1"_s, trueFalseQuestions({u"甲题"_s, u"乙题"_s, u"丙题"_s, u"丁题"_s})},
                                           {u"tb_km4_chapter1"_s, trueFalseQuestions({u"乙题"_s})}});
        QString output;
        QVERIFY2(TestBank::runBankbuild(bankDir, outDir, output) == 0, qPrintable(output));
        // The first build has no previous Data.dll, so nothing is carried.
        QVERIFY2(!output.contains(u"carried over"_s), qPrintable(output));

        SqliteDatabase &bank = SqliteDatabase::Open(db, kKey);
        // Each entry is isDid, isWrong, WrongTimes and the question text the update matches on.
        const QList<QVariantList> marks = {
            {1, 0, 0, u"甲题"_s}, {1, 1, 3, u"乙题"_s}, {1, 0, 2, u"丙题"_s}, {1, 1, 1, u"丁题"_s}};
        for (const QVariantList &m : marks)
            bank.Exec(u"UPDATE tb_km1_chapter1 SET isDid = ?, isWrong = ?, WrongTimes = ? WHERE Question = ?"_s, m);
        bank.Exec(u"INSERT INTO tb_score VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                  {3, 1, 92, 92, 8, u"92%"_s, u"2026-05-01 09:30:00"_s});
        bank.Exec(u"INSERT INTO tb_score VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                  {7, 4, 88, 44, 6, u"88%"_s, u"2026-05-02 20:15:00"_s});
        // The paper behind score 7, so it is never stored twice.
        bank.Exec(u"INSERT INTO tb_exam_paper VALUES (?, ?)"_s, {u"paper-7"_s, 7});
        const QString scores = scoresOf(db);
        QCOMPARE(scores, u"3,1,92,92,8,92%,2026-05-01 09:30:00 | 7,4,88,44,6,88%,2026-05-02 20:15:00"_s);
        SqliteDatabase::CloseAll();

        // 甲题 is gone (the rest move up one id), 丙题 is reworded, 戊题 is new.
        writeBank(bankDir, {{u"tb_km1_chapter1"_s,
                             trueFalseQuestions({u"乙题"_s, u"丙题（改）"_s, u"丁题"_s, u"戊题"_s})}});
        QVERIFY2(TestBank::runBankbuild(bankDir, outDir, output) == 0, qPrintable(output));
        // The two marks carried are 乙题 (1/1/3) and 丁题 (1/1/1), both found by text. 丙题（改） is
        // matched neither by text nor by id and starts at 0/0/0, while 甲题's marks go with it.
        QVERIFY2(output.contains(
                     u"bankbuild: carried over 2 answer marks (0 of them by id, the question text having changed) "
                     "and 2 exam scores from the previous Data.dll\n"_s),
                 qPrintable(output));
        QCOMPARE(marksOf(db, u"tb_km1_chapter1"_s),
                 u"1 乙题 1/1/3 | 2 丙题（改） 0/0/0 | 3 丁题 1/1/1 | 4 戊题 0/0/0"_s);
        // Marks stay with their table: the same text elsewhere was never answered.
        QCOMPARE(marksOf(db, u"tb_km4_chapter1"_s), u"1 乙题 0/0/0"_s);
        // Every score is carried over unchanged.
        QCOMPARE(scoresOf(db), scores);
        const SqliteTable papers = SqliteDatabase::Open(db, kKey).Query(u"SELECT PaperID, ScoreID FROM tb_exam_paper"_s);
        // The paper row is kept, and kept once.
        QCOMPARE(papers.RowCount(), 1);
        QCOMPARE(papers.FieldAsString(u"PaperID"_s) + u' ' + papers.FieldAsString(u"ScoreID"_s), u"paper-7 7"_s);
    }

    void rebuild_fromAnOlderLayout_carriesWhatMatches()
    {
        QTemporaryDir dir;
        const QString outDir = dir.filePath(u"Data"_s);
        const QString db = outDir + u"/Data.dll"_s;
        QDir().mkpath(outDir);
        // No WrongTimes column, a chapter table the bank no longer has, a
        // score table without the count and percent columns.
        QVERIFY(makeDatabase(db, kKey,
                             "CREATE TABLE tb_km1_chapter1 (id INTEGER PRIMARY KEY, Question TEXT, isDid INTEGER,"
                             " isWrong INTEGER);"
                             "INSERT INTO tb_km1_chapter1 VALUES (1, '甲题', 1, 1), (2, '乙题', 1, 0);"
                             "CREATE TABLE tb_km1_chapter9 (Question TEXT, isDid INTEGER);"
                             "INSERT INTO tb_km1_chapter9 VALUES ('甲题', 1);"
                             "CREATE TABLE tb_score (id INTEGER PRIMARY KEY, Car INTEGER, Score INTEGER,"
                             " CreateTime TEXT);"
                             "INSERT INTO tb_score VALUES (5, 1, 95, '2025-12-31 08:00:00');"));
        const QString bankDir = writeBank(dir.filePath(u"bank"_s),
                                          {{u"tb_km1_chapter1"_s, trueFalseQuestions({u"乙题"_s, u"甲题"_s})}});
        QString output;
        QVERIFY2(TestBank::runBankbuild(bankDir, outDir, output) == 0, qPrintable(output));
        QVERIFY2(output.contains(u"carried over 2 answer marks (0 of them by id, the question text having changed) and 1 "
                                 "exam scores"_s),
                 qPrintable(output));
        // Matched by text across swapped ids: 甲题 keeps 1/1 and gets WrongTimes 0, because the old
        // table had no such column.
        QCOMPARE(marksOf(db, u"tb_km1_chapter1"_s), u"1 乙题 1/0/0 | 2 甲题 1/1/0"_s);
        // The missing RightCount and WrongCount become 0, and RightPercent becomes empty.
        QCOMPARE(scoresOf(db), u"5,1,95,0,0,,2025-12-31 08:00:00"_s);
    }

    void failedRebuild_leavesThePreviousBankAsItWas_data()
    {
        QTest::addColumn<QString>("questions"); // tb_km1_chapter1 of the rebuild
        QTest::addColumn<QString>("schema");    // empty: the real one
        const QString good = trueFalseQuestions({u"甲题"_s, u"乙题"_s});
        // Three ways a rebuild fails: a source error, a schema that does not execute, and a schema
        // lacking the chapter table the sources fill.
        QTest::newRow("bad record") << QString(good).replace(u"id: 2"_s, u"id: 3"_s) << QString();
        QTest::newRow("schema that does not run") << good << u"CREATE TABLE broken ("_s;
        QTest::newRow("schema without the chapter table") << good << u"CREATE TABLE tb_score (id INTEGER);"_s;
    }
    void failedRebuild_leavesThePreviousBankAsItWas()
    {
        QFETCH(QString, questions);
        QFETCH(QString, schema);
        QTemporaryDir dir;
        const QString outDir = dir.filePath(u"Data"_s);
        const QString db = outDir + u"/Data.dll"_s;
        const QString bankDir =
            writeBank(dir.filePath(u"bank"_s), {{u"tb_km1_chapter1"_s, trueFalseQuestions({u"甲题"_s})}});
        QString output;
        QVERIFY2(TestBank::runBankbuild(bankDir, outDir, output) == 0, qPrintable(output));
        // The mark makes the previous file differ from a fresh build, so a file silently rebuilt
        // in its place would not pass the byte comparison.
        SqliteDatabase::Open(db, kKey).Exec(u"UPDATE tb_km1_chapter1 SET isDid = 1"_s);
        SqliteDatabase::CloseAll();
        const QByteArray before = contentOf(db);

        writeBank(bankDir, {{u"tb_km1_chapter1"_s, questions}});
        const QString schemaFile = dir.filePath(u"schema.sql"_s);
        // The schema file is written even when empty; the empty case uses the real schema through
        // TestBank instead.
        QVERIFY(writeTextFile(schemaFile, schema));
        const int rc = schema.isEmpty() ? TestBank::runBankbuild(bankDir, outDir, output)
                                        : runBankbuildWithSchema(bankDir, schemaFile, outDir, output);
        QVERIFY2(rc != 0, qPrintable(output));
        // Byte-identical, and no Data.dll.new left beside it.
        QVERIFY(contentOf(db) == before);
        QVERIFY(!QFile::exists(db + u".new"_s));
    }

    void unreadablePreviousFile_isSetAsideAndANewBankBuilt_data()
    {
        QTest::addColumn<QByteArray>("content");
        // 8192 bytes that no reader can open.
        QByteArray noise(8192, Qt::Uninitialized);
        // A fixed seed makes the noise the same in every run.
        QRandomGenerator random(20260512);
        // fillRange counts quint32 values, hence size / 4.
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QTest::newRow("random bytes") << noise;
        QTemporaryDir dir;
        const QString plain = dir.filePath(u"plain.db"_s);
        // With an empty key this is a plain SQLite file, which cannot be opened with kKey.
        QVERIFY(makeDatabase(plain, {}, "CREATE TABLE tb_score (id INTEGER PRIMARY KEY, Score INTEGER);"
                                        "INSERT INTO tb_score VALUES (1, 90);"));
        QTest::newRow("unencrypted SQLite file") << contentOf(plain);
        QTest::newRow("empty file") << QByteArray();
    }
    void unreadablePreviousFile_isSetAsideAndANewBankBuilt()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString outDir = dir.filePath(u"Data"_s);
        const QString db = outDir + u"/Data.dll"_s;
        QDir().mkpath(outDir);
        QFile old(db);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(content) == content.size());
        old.close();

        const QString bankDir =
            writeBank(dir.filePath(u"bank"_s), {{u"tb_km1_chapter1"_s, trueFalseQuestions({u"甲题"_s})}});
        QString output;
        QVERIFY2(TestBank::runBankbuild(bankDir, outDir, output) == 0, qPrintable(output));

        // Exactly one set-aside copy, whose name is Data.dll.unreadable- followed by eight digits,
        // a dash and six digits.
        const QStringList aside = QDir(outDir).entryList({u"Data.dll.unreadable-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY2(QRegularExpression(u"^Data\\.dll\\.unreadable-\\d{8}-\\d{6}$"_s).match(aside.first()).hasMatch(),
                 qPrintable(aside.first()));
        const QString asidePath = outDir + u'/' + aside.first();
        // The set-aside file keeps the old content byte for byte, including the empty file.
        QVERIFY(contentOf(asidePath) == content);
        QVERIFY2(output.contains(u"kept unchanged as "_s + asidePath), qPrintable(output));
        // Nothing could be read from the old file, so nothing is carried over and the new bank
        // starts unmarked.
        QVERIFY2(!output.contains(u"carried over"_s), qPrintable(output));
        QCOMPARE(marksOf(db, u"tb_km1_chapter1"_s), u"1 甲题 0/0/0"_s);
    }

    void correctedQuestion_keepsItsMarks_data()
    {
        QTest::addColumn<QStringList>("before");  // texts of the first build, ids 1, 2 …
        // Written into Data.dll as the question editor saves it, before the rebuild.
        QTest::addColumn<QString>("corrected");   // question 1's text after the editor, empty: not edited
        QTest::addColumn<QStringList>("after");   // texts of the rebuild
        QTest::addColumn<QString>("marks");       // tb_km1_chapter1 after the rebuild
        QTest::addColumn<int>("byId");
        // The database text no longer equals the source's 甲题, so id 1's marks come across by id;
        // 乙题 matches by text. That gives 2 marks, 1 of them by id.
        QTest::newRow("corrected in the editor, sources unchanged")
            << QStringList{u"甲题"_s, u"乙题"_s, u"丙题"_s} << u"甲题（改正）"_s
            << QStringList{u"甲题"_s, u"乙题"_s, u"丙题"_s}
            << u"1 甲题 1/1/2 | 2 乙题 1/0/0 | 3 丙题 0/0/0"_s << 1;
        // The new source wording matches nothing in the old file, so id 1 again carries its marks
        // by id.
        QTest::newRow("reworded in the sources")
            << QStringList{u"甲题"_s, u"乙题"_s} << QString() << QStringList{u"甲题（新说法）"_s, u"乙题"_s}
            << u"1 甲题（新说法） 1/1/2 | 2 乙题 1/0/0"_s << 1;
        // Id 1 now holds a new question; its old row went with its text to id 2.
        QTest::newRow("old text moved to another id")
            << QStringList{u"甲题"_s, u"乙题"_s} << QString() << QStringList{u"丙题"_s, u"甲题"_s}
            << u"1 丙题 0/0/0 | 2 甲题 1/1/2"_s << 0;
    }
    void correctedQuestion_keepsItsMarks()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, corrected);
        QFETCH(QStringList, after);
        QFETCH(QString, marks);
        QFETCH(int, byId);
        QTemporaryDir dir;
        const QString bankDir = dir.filePath(u"bank"_s);
        const QString outDir = dir.filePath(u"Data"_s);
        const QString db = outDir + u"/Data.dll"_s;
        QString output;
        QVERIFY2(buildMarkedBank(bankDir, outDir, before, output), qPrintable(output));
        if (!corrected.isEmpty()) // as 试题管理 → 修改试题 saves it
            QVERIFY(execKeyed(db, u"UPDATE tb_km1_chapter1 SET Question = ? WHERE id = 1"_s, {corrected}));

        writeBank(bankDir, {{u"tb_km1_chapter1"_s, trueFalseQuestions(after)}});
        QVERIFY2(TestBank::runBankbuild(bankDir, outDir, output) == 0, qPrintable(output));
        QCOMPARE(marksOf(db, u"tb_km1_chapter1"_s), marks);
        // Counts rows whose isDid is 1, the " 1/" that follows each question text. In "1 甲题 1/1/2
        // | 2 乙题 1/0/0 | 3 丙题 0/0/0" that is 2.
        const int carried = int(marks.count(u" 1/"_s));
        QVERIFY2(output.contains(u"carried over %1 answer marks (%2 of them by id"_s.arg(carried).arg(byId)),
                 qPrintable(output));
    }

    void busyPreviousBank_isWaitedForOrRefused_data()
    {
        QTest::addColumn<QByteArray>("lock"); // how another connection holds Data.dll
        QTest::addColumn<bool>("letGo");      // after a moment, or only after the build
        // EXCLUSIVE keeps every other connection from reading or writing. IMMEDIATE keeps others
        // from writing but still lets them read.
        QTest::newRow("nobody may read, let go") << QByteArray("BEGIN EXCLUSIVE") << true;
        QTest::newRow("an answer being written, let go") << QByteArray("BEGIN IMMEDIATE") << true;
        QTest::newRow("nobody may read, held") << QByteArray("BEGIN EXCLUSIVE") << false;
        QTest::newRow("an answer being written, held") << QByteArray("BEGIN IMMEDIATE") << false;
    }
    void busyPreviousBank_isWaitedForOrRefused()
    {
        QFETCH(QByteArray, lock);
        QFETCH(bool, letGo);
        QTemporaryDir dir;
        const QString bankDir = dir.filePath(u"bank"_s);
        const QString outDir = dir.filePath(u"Data"_s);
        const QString db = outDir + u"/Data.dll"_s;
        QString output;
        QVERIFY2(buildMarkedBank(bankDir, outDir, {u"甲题"_s, u"乙题"_s}, output), qPrintable(output));
        // The bytes and the folder listing before the build, compared when bankbuild has to give
        // up.
        const QByteArray content = contentOf(db);
        const QStringList entries = entriesOf(outDir);

        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(db).constData(), &other), SQLITE_OK);
        sqlite3_key(other, kKey.constData(), int(kKey.size()));
        // The lock is held by this test process, a different process from bankbuild.
        QCOMPARE(sqlite3_exec(other, lock.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Let go while bankbuild is waiting for it (it starts, renders and
        // derives the key in well under this).
        std::thread letting([&] {
            if (letGo) {
                QThread::msleep(1500);
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        });
        const int rc = runBankbuildWith({u"--bank"_s, bankDir, u"--schema"_s, QStringLiteral(MOHE_SCHEMA), u"--out"_s,
                                         outDir, u"--wait"_s, letGo ? u"60"_s : u"0.5"_s},
                                        output);
        letting.join();
        // Ends the lock held by the rows that keep it. In the let-go rows no transaction is open
        // any more, and the failing ROLLBACK is ignored.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        if (letGo) {
            QVERIFY2(rc == 0, qPrintable(output));
            QVERIFY2(output.contains(u"carried over 2 answer marks"_s), qPrintable(output));
            QCOMPARE(marksOf(db, u"tb_km1_chapter1"_s), u"1 甲题 1/1/2 | 2 乙题 1/0/0"_s);
            // After waiting, the build carries both marks and the score as usual.
            QCOMPARE(scoresOf(db), u"3,1,92,92,8,92%,2026-05-01 09:30:00"_s);
        } else {
            QVERIFY2(rc != 0, qPrintable(output));
            // Expects the messages that Data.dll is in use by another program and is kept as it
            // was.
            QVERIFY2(output.contains(u"正被另一个程序使用"_s) && output.contains(u"原样保留"_s), qPrintable(output));
            QVERIFY(contentOf(db) == content);
            // No file was added or left in the folder, not even a temporary one.
            QCOMPARE(entriesOf(outDir), entries);
        }
    }

    void answersWrittenWhileBuilding_allReachTheNewFile()
    {
        const QString chapter = u"tb_km1_chapter1"_s;
        const QString questions = trueFalseQuestions({u"甲题"_s, u"乙题"_s, u"丙题"_s});
        TestBank bank(QMap<QString, QString>{{chapter, questions}});
        QVERIFY2(bank.isValid(), qPrintable(bank.output()));
        QTemporaryDir sources;
        writeBank(sources.path(), {{chapter, questions}});
        SourceTable table;
        SourceError sourceError;
        // The sources are parsed in-process into the one table that writeDatabase builds from.
        QVERIFY(BankSource::parseFile(sources.filePath(u"questions/tb_km1_chapter1.txt"_s), chapter,
                                      sources.filePath(u"pictures"_s), table, sourceError));
        const QString schema = QString::fromUtf8(contentOf(QStringLiteral(MOHE_SCHEMA)));

        // The program is running and answers through its one connection.
        DialogHelper::SetTestMode(true);
        const QString answer = u"UPDATE tb_km1_chapter1 SET isDid = 1, isWrong = ?, WrongTimes = ? WHERE id = ?"_s;
        // Binds are isWrong, WrongTimes, id: id 1 becomes 1/0/0 through the program's own
        // connection before the build starts.
        QVERIFY(SqliteHelper::UpdateSQL(answer, kDataFile, {0, 0, 1}));
        BuildOptions options;
        options.busyTimeoutMs = 5000;
        // Runs while the new file is being filled, before the builder locks the old one. Id 2
        // becomes 1/1/1, and a score is added that must still reach the new file.
        options.beforeLock = [&] { // while the new file is filled
            QVERIFY(SqliteHelper::UpdateSQL(answer, kDataFile, {1, 1, 2}));
            QVERIFY(SqliteHelper::InsertSQL(u"INSERT INTO tb_score VALUES (3, 1, 92, 92, 8, '92%', '2026-05-01')"_s));
        };
        std::thread waiting;
        bool waitedAndWritten = false;
        // Runs while the builder holds its lock. This write to id 3 has to wait for it.
        options.whileLocked = [&] { // an answer that has to wait for the builder's lock
            QSemaphore started;
            waiting = std::thread([&] {
                started.release();
                waitedAndWritten = SqliteHelper::UpdateSQL(answer, kDataFile, {1, 3, 3}).ok();
            });
            // The semaphore makes sure the thread has started before the 300 ms pause, so its
            // write is attempted while the lock is still held.
            started.acquire();
            QThread::msleep(300);
        };
        CarryOver carried;
        QString error;
        const bool built = BankWriter::writeDatabase(schema, {table}, bank.dbPath(), kKey, options, carried, error);
        // Joined after the build, because the waiting write can finish only once the lock is let
        // go.
        if (waiting.joinable())
            waiting.join();
        QVERIFY2(built, qPrintable(error));
        QVERIFY(waitedAndWritten);
        QVERIFY(DialogHelper::TakeShown().isEmpty());
        // Two marks and one score are counted as carried. Id 3's 1/1/3 still appears below,
        // because that write ends up in the new file after the lock without being carried.
        QCOMPARE(carried.marks, 2);
        QCOMPARE(carried.scores, 1);
        QCOMPARE(marksOf(bank.dbPath(), chapter), u"1 甲题 1/0/0 | 2 乙题 1/1/1 | 3 丙题 1/1/3"_s);
        QCOMPARE(scoresOf(bank.dbPath()), u"3,1,92,92,8,92%,2026-05-01"_s);
    }

    void exportThenBuild_givesBackTheEditedRows()
    {
        QTemporaryDir dir;
        const QString bankDir = dir.filePath(u"bank"_s);
        const QString dataDir = dir.filePath(u"Data"_s);
        const QString db = dataDir + u"/Data.dll"_s;
        // The sources use \n and \s escapes, a doubled backslash, literal %1 and %2, and a
        // question that starts with #. The # does not start a comment line, because it follows
        // "question:".
        QVERIFY(writeTextFile(bankDir + u"/questions/tb_km1_chapter1.txt"_s,
                              u"# 科目一 第一章 测试\n"
                              "id: 1\nspecial: CAF\nquestion: 第一行\\n第二行，哪个说法正确？\n"
                              "A: 他说\"停车\"\nB: 标志写着'慢'\nC: \\s前面有空格\nD: 路径 C:\\\\bank\\\\pic\nanswer: A\n"
                              "analysis: 罚款100%；%1 与 %2 都不是占位符。\n\n"
                              "id: 2\nspecial: EA\nquestion: # 井号开头的题目\nanswer: 对\nanalysis: 结尾有空格\\s\n\n"
                              "id: 3\nspecial: EBO\nquestion: 这个标志表示什么？\npic: sign.jpg\nanswer: 错\n"
                              "analysis: 解析。\n"_s));
        QVERIFY(writeTextFile(bankDir + u"/questions/tb_km4_chapter1.txt"_s,
                              u"id: 1\nspecial: EB\nquestion: 照片题。\npic: photo.jpg\nanswer: 对\n"
                              "analysis: “中文引号”与「」。\n"_s));
        // sign.jpg has no file of its own and is drawn from sign.svg; photo.jpg is a plain file
        // copied as it is.
        QVERIFY(writeTextFile(bankDir + u"/pictures/sign.svg"_s,
                              u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                              "<circle cx=\"20\" cy=\"15\" r=\"12\" fill=\"#c00\"/></svg>"_s));
        const QByteArray photo = jpegOf(qRgb(30, 120, 200));
        QVERIFY(!photo.isEmpty() && writeBytes(bankDir + u"/pictures/photo.jpg"_s, photo));
        QString output;
        QVERIFY2(TestBank::runBankbuild(bankDir, dataDir, output) == 0, qPrintable(output));

        // What the escapes stand for.
        auto quoted = [](QString text) -> QString { return u'\'' + text.replace(u'\'', u"''"_s) + u'\''; };
        const QList<QStringList> decoded = {
            {u"tb_km1_chapter1"_s, u"Question"_s, u"第一行\n第二行，哪个说法正确？"_s},
            {u"tb_km1_chapter1"_s, u"OptionA"_s, u"他说\"停车\""_s},
            {u"tb_km1_chapter1"_s, u"OptionB"_s, u"标志写着'慢'"_s},
            {u"tb_km1_chapter1"_s, u"OptionC"_s, u" 前面有空格"_s},
            {u"tb_km1_chapter1"_s, u"OptionD"_s, u"路径 C:\\bank\\pic"_s},
            {u"tb_km1_chapter1"_s, u"Analysis"_s, u"罚款100%；%1 与 %2 都不是占位符。"_s},
        };
        for (const QStringList &d : decoded)
            QCOMPARE(columnOf(db, d[0], d[1]).value(0), quoted(d[2]));
        // Row 2 keeps its leading # and its trailing space.
        QCOMPARE(columnOf(db, u"tb_km1_chapter1"_s, u"Question"_s).value(1), quoted(u"# 井号开头的题目"_s));
        QCOMPARE(columnOf(db, u"tb_km1_chapter1"_s, u"Analysis"_s).value(1), quoted(u"结尾有空格 "_s));
        QVERIFY(contentOf(dataDir + u"/Pic4/photo.jpg"_s) == photo);

        // Edits as the question editor makes them: a reworded question, a new
        // picture without a source, a question in a chapter that had no file.
        const QByteArray newPicture = jpegOf(qRgb(200, 40, 40));
        // A picture with no source in the bank, as if added by the question editor.
        QVERIFY(writeBytes(dataDir + u"/Pic1/newpic.jpg"_s, newPicture));
        // A real newline, a tab and a literal backslash-n; export has to write each so that a
        // rebuild gives them back.
        QVERIFY(execKeyed(db, u"UPDATE tb_km1_chapter1 SET Question = ? WHERE id = 1"_s,
                          {u"改过的题目：\n第二行\t带制表符\\n不是换行"_s}));
        QVERIFY(execKeyed(db, u"UPDATE tb_km1_chapter1 SET SpecialID = 'EBO', PicName = 'newpic.jpg' WHERE id = 2"_s));
        QVERIFY(execKeyed(db, u"UPDATE tb_km4_chapter1 SET Analysis = ? WHERE id = 1"_s, {u"全角空格结尾\u3000"_s}));
        // A row in tb_km1_chapter7_motuo, which had no source file. It ends in a backslash, and
        // its analysis has two leading spaces and ends in \r\n.
        QVERIFY(execKeyed(db, u"INSERT INTO tb_km1_chapter7_motuo (id, ChapterID, SpecialID, Question, Answer, Analysis,"
                              " TableName) VALUES (1, 5, 'EA', ?, '错', ?, 'tb_km1_chapter7_motuo')"_s,
                          {u"新增的题\\"_s, u"  两个前导空格\r\n"_s}));
        const QByteArray edited = contentOf(db);

        QVERIFY2(runBankbuildWith({u"--export"_s, dataDir, u"--bank"_s, bankDir, u"--force"_s}, output) == 0,
                 qPrintable(output));
        // Five questions: three, one and the new one. Fifteen tables, one file for each chapter
        // table in the list below.
        QVERIFY2(output.contains(u"exported 5 questions in 15 tables and copied 1 pictures"_s), qPrintable(output));
        // Export only reads Data.dll.
        QVERIFY(contentOf(db) == edited);
        // One file a chapter table, empty chapters too; nothing left under a temporary name.
        QCOMPARE(QDir(bankDir + u"/questions"_s).entryList(QDir::Files | QDir::Hidden).size(), 15);
        QCOMPARE(QDir(bankDir + u"/questions"_s).entryList({u"*.txt"_s}, QDir::Files).size(), 15);
        // The drawn picture keeps its source; the plain ones are files.
        QCOMPARE(QDir(bankDir + u"/pictures"_s).entryList(QDir::Files),
                 QStringList({u"newpic.jpg"_s, u"photo.jpg"_s, u"sign.svg"_s}));
        QVERIFY(contentOf(bankDir + u"/pictures/photo.jpg"_s) == photo);

        const QString rebuilt = dir.filePath(u"Rebuilt"_s);
        QVERIFY2(TestBank::runBankbuild(bankDir, rebuilt, output) == 0, qPrintable(output));
        const QStringList tables = {u"tb_km1_chapter1"_s, u"tb_km1_chapter2"_s, u"tb_km1_chapter3"_s,
                                    u"tb_km1_chapter4"_s, u"tb_km1_chapter5_keche"_s, u"tb_km1_chapter6_huoche"_s,
                                    u"tb_km1_chapter7_motuo"_s, u"tb_km4_chapter1"_s, u"tb_km4_chapter2"_s,
                                    u"tb_km4_chapter3"_s, u"tb_km4_chapter4"_s, u"tb_km4_chapter5"_s,
                                    u"tb_km4_chapter6"_s, u"tb_km4_chapter7"_s, u"tb_km4_chapter8_motuo"_s};
        const QStringList columns = {u"id"_s,      u"ChapterID"_s, u"SpecialID"_s, u"Question"_s,
                                     u"OptionA"_s, u"OptionB"_s,   u"OptionC"_s,   u"OptionD"_s,
                                     u"Answer"_s,  u"Analysis"_s,  u"PicName"_s,   u"TableName"_s};
        // Every column of every table is compared through quote(), so a changed type or a NULL
        // fails as well as changed text.
        for (const QString &table : tables) {
            for (const QString &column : columns) {
                const QStringList want = columnOf(db, table, column);
                const QStringList got = columnOf(rebuilt + u"/Data.dll"_s, table, column);
                QVERIFY2(got == want, qPrintable(table + u'.' + column + u": "_s + got.join(u" | "_s) + u" != "_s
                                                 + want.join(u" | "_s)));
            }
        }
        // The trailing backslash survives export and rebuild.
        QCOMPARE(columnOf(db, u"tb_km1_chapter7_motuo"_s, u"Question"_s), QStringList(quoted(u"新增的题\\"_s)));
        QVERIFY(contentOf(rebuilt + u"/Pic4/photo.jpg"_s) == photo);
        QVERIFY(contentOf(rebuilt + u"/Pic1/newpic.jpg"_s) == newPicture);

        // Into a folder of its own: --sources tells which pictures are drawn elsewhere.
        const QString apart = dir.filePath(u"apart"_s);
        QVERIFY2(runBankbuildWith({u"--export"_s, dataDir, u"--bank"_s, apart, u"--sources"_s, bankDir}, output) == 0,
                 qPrintable(output));
        // With the bank folder given as --sources, sign.jpg is known to be drawn there, so only
        // the two plain pictures are written to the separate folder.
        QCOMPARE(QDir(apart + u"/pictures"_s).entryList(QDir::Files),
                 QStringList({u"newpic.jpg"_s, u"photo.jpg"_s}));
        QVERIFY(contentOf(apart + u"/questions/tb_km1_chapter1.txt"_s)
                == contentOf(bankDir + u"/questions/tb_km1_chapter1.txt"_s));
    }

    void export_refuses_data()
    {
        // "nothing" leaves the folder empty, "noise" writes 4096 bytes of 'x' as Data.dll, and
        // "bank" builds a real one.
        QTest::addColumn<QString>("data");     // what the data folder holds
        QTest::addColumn<QStringList>("extra"); // further arguments
        QTest::addColumn<QString>("message");
        QTest::newRow("no Data.dll") << u"nothing"_s << QStringList() << u"Data.dll: no such file"_s;
        QTest::newRow("not a bank") << u"noise"_s << QStringList() << u"cannot be read as a bank"_s;
        QTest::newRow("questions already there") << u"bank"_s << QStringList() << u"give --force"_s;
        // --out together with --export is a usage error.
        QTest::newRow("out with export") << u"bank"_s << QStringList({u"--out"_s, u"x"_s}) << u"usage:"_s;
    }
    void export_refuses()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString dataDir = dir.filePath(u"Data"_s);
        QDir().mkpath(dataDir);
        QString output;
        if (data == u"bank"_s) {
            const QString source = writeBank(dir.filePath(u"source"_s),
                                             {{u"tb_km1_chapter1"_s, trueFalseQuestions({u"甲题"_s})}});
            QVERIFY2(TestBank::runBankbuild(source, dataDir, output) == 0, qPrintable(output));
        } else if (data == u"noise"_s) {
            QVERIFY(writeBytes(dataDir + u"/Data.dll"_s, QByteArray(4096, 'x')));
        }
        const QString target = dir.filePath(u"target"_s);
        const QString kept = target + u"/questions/tb_km1_chapter1.txt"_s;
        const bool targetFilled = data == u"bank"_s;
        // Only the "bank" rows find a hand-written questions file already in the target.
        if (targetFilled)
            QVERIFY(writeTextFile(kept, u"# 手改过的文件\n"_s));

        const int rc = runBankbuildWith(QStringList({u"--export"_s, dataDir, u"--bank"_s, target}) + extra, output);
        QVERIFY2(rc != 0, qPrintable(output));
        QVERIFY2(output.contains(message), qPrintable(output));
        // A refused export must leave the hand-written file alone with its content, or else not
        // create the target folder at all.
        if (targetFilled)
            QCOMPARE(QDir(target + u"/questions"_s).entryList(QDir::Files | QDir::Hidden),
                     QStringList(u"tb_km1_chapter1.txt"_s));
        else
            QVERIFY(!QFileInfo::exists(target));
        if (targetFilled)
            QVERIFY(contentOf(kept) == "# 手改过的文件\n");
    }

    void sameSourcesGiveTheSameRows()
    {
        TestBank first;
        TestBank second;
        QVERIFY(first.isValid() && second.isValid());
        // The files differ (SQLCipher salts each one); the rows must not.
        const QString dump = u"select group_concat(id || SpecialID || Question || Answer || PicName, '|') as x "
                             "from vb_km1_4motuo"_s;
        // Setting MOHE_DATA_DIR before each query makes SqliteHelper read each bank in turn.
        qputenv("MOHE_DATA_DIR", QFile::encodeName(first.dataDir()));
        const QString a = SqliteHelper::GetTable(dump).FieldAsString(u"x"_s);
        // Released before switching, so the second query opens the second bank.
        SqliteDatabase::CloseAll();
        qputenv("MOHE_DATA_DIR", QFile::encodeName(second.dataDir()));
        const QString b = SqliteHelper::GetTable(dump).FieldAsString(u"x"_s);
        QVERIFY(!a.isEmpty());
        QCOMPARE(a, b);
        // Also checks that the default bank's test picture was rendered into Pic1.
        QVERIFY(QFile::exists(first.dataDir() + u"/Pic1/test_sign.jpg"_s));
    }
};

// Tests run without a GUI application object.
QTEST_GUILESS_MAIN(tst_bankbuild)
#include "tst_bankbuild.moc"
