/*
 * QtTest cases for the TfrmTestImport window, which reads Temp_Test_Km1 and Temp_Test_Km4 records
 * from an .xls or .xlsx workbook, and pictures from a folder, into the bank. init gives every test
 * a new empty bank, a temporary picture folder holding two small files, and a window pointed at
 * that folder, with message boxes recorded for DialogHelper::TakeShown; cleanup undoes this in
 * reverse. Tests press buttons by object name, then check the total, success and less counter
 * labels, row counts in the bank and the boxes shown. The progressed and reading signals let a
 * handler press 停止 in the middle of a run.
 */
#include "DialogHelper.h"
#include "FindControl.h"
#include "GlobalHelper.h"
#include "SqliteHelper.h"
#include "TestBank.h"
#include "ufrmTestImport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <quazip.h>
#include <quazipfile.h>

#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <new>

using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString &name)
{
    // MOHE_TEST_DATA is a build definition naming the test data root; the workbooks sit in its
    // workbooks folder.
    return QStringLiteral(MOHE_TEST_DATA) + u"/workbooks/"_s + name;
}

int count(const QString &table, const QString &where = {})
{
    // The where text is appended as written, so it must start with a space.
    return SqliteHelper::GetTable(u"select count(*) as n from "_s + table + where).FieldAsInteger(u"n"_s);
}

QStringList texts(const QList<DialogHelper::ShownBox> &boxes)
{
    QStringList out;
    for (const DialogHelper::ShownBox &box : boxes)
        out << box.title + u": "_s + box.text;
    return out;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first; the result is false when the file cannot be opened or fewer
    // bytes are written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An .xlsx whose sheet Temp_Test_Km1 unpacks to `megabytes` MB of empty
// elements, written piece by piece.
bool writeLongWorkbook(const QString &path, int megabytes)
{
    // The archive holds only the workbook, its relationships and one sheet, enough to name and
    // find Temp_Test_Km1.
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    const QList<QPair<QString, QByteArray>> parts = {
        {u"xl/workbook.xml"_s,
         R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<sheets><sheet name="Temp_Test_Km1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {u"xl/_rels/workbook.xml.rels"_s,
         R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {u"xl/worksheets/sheet1.xml"_s, "<worksheet><sheetData>"},
    };
    // 4 bytes repeated 2^18 times is exactly 1 MiB, so each loop pass adds one MiB of unpacked
    // sheet; at deflate level 1 this repetition still packs into a small file.
    const QByteArray filler = QByteArray("<x/>").repeated(1 << 18);
    for (const auto &[name, bytes] : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, 1)
            || file.write(bytes) != bytes.size())
            return false;
        // Only the sheet part gets the filler and the closing tags.
        for (int i = 0; name.endsWith(u"sheet1.xml"_s) && i < megabytes; ++i) {
            if (file.write(filler) != filler.size())
                return false;
        }
        if (name.endsWith(u"sheet1.xml"_s))
            file.write("</sheetData></worksheet>");
        file.close();
    }
    zip.close();
    // Success needs the archive to close without a zip error.
    return zip.getZipError() == UNZ_OK;
}

} // namespace

class tst_TestImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestBank> m_bank;
    std::unique_ptr<QTemporaryDir> m_pictures;
    std::unique_ptr<TfrmTestImport> m_window;

    template<typename T>
    T *child(const QString &name) const
    {
        // Looks up a child control of the window by object name.
        return FindControl<T>(m_window.get(), name);
    }
    QString label(const QString &name) const { return child<QLabel>(name)->text(); }
    void click(const QString &name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void useWorkbook(const QString &file) { child<QLineEdit>(u"edtExcel"_s)->setText(fixture(file)); }
    QStringList counters() const
    {
        // Order: total, success, less.
        return {label(u"lblTotal"_s), label(u"lblSuccess"_s), label(u"lblLess"_s)};
    }

private slots:
    void init()
    {
        m_bank = std::make_unique<TestBank>();
        QVERIFY2(m_bank->isValid(), qPrintable(m_bank->output()));
        m_pictures = std::make_unique<QTemporaryDir>();
        // Only km1_1.jpg and km1_3.jpg exist; the first holds 6 bytes and the second 8, which
        // later length checks rely on.
        QVERIFY(writeBytes(m_pictures->filePath(u"Picture_Km1/km1_1.jpg"_s), "\xFF\xD8 one"));
        QVERIFY(writeBytes(m_pictures->filePath(u"Picture_Km1/km1_3.jpg"_s), "\xFF\xD8 three"));
        DialogHelper::SetTestMode(true);
        m_window = std::make_unique<TfrmTestImport>(nullptr);
        // Set before any import, so pictures are read from the temporary folder.
        m_window->setPictureRoot(m_pictures->path());
    }
    void cleanup()
    {
        // The window goes first, leftover boxes are drained so they do not reach the next test,
        // and databases close before the bank they use is removed.
        m_window.reset();
        DialogHelper::TakeShown();
        DialogHelper::SetTestMode(false);
        SqliteDatabase::CloseAll();
        m_pictures.reset();
        m_bank.reset();
    }

    void startsWithItsDefaults()
    {
        QCOMPARE(counters(), (QStringList{u"0"_s, u"0"_s, u"0"_s}));
        QCOMPARE(child<QLineEdit>(u"edtExcel"_s)->text(),
                 QDir::toNativeSeparators(QDir::homePath() + u"/VidovuZavu_Excel.xls"_s));
        QCOMPARE(m_window->pictureRoot(), m_pictures->path());
        QVERIFY(child<QLabel>(u"lbl1"_s)->text().startsWith(u"——由于数据表已升级"_s));
        QCOMPARE(child<QPushButton>(u"btnImportAll"_s)->text(), u"导入全部内容"_s);
        QCOMPARE(child<QPushButton>(u"btnView"_s)->text(), u"选择Excel"_s);
        QVERIFY(m_window->windowState() & Qt::WindowMaximized);
    }

    void importsEveryRecordAsText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << u"three.xls"_s;
        QTest::newRow("xlsx") << u"three.xlsx"_s;
    }
    void importsEveryRecordAsText()
    {
        QFETCH(QString, file);
        useWorkbook(file);
        click(u"btnImport1"_s);
        // Three read, three written, none left.
        QCOMPARE(counters(), (QStringList{u"3"_s, u"3"_s, u"0"_s}));
        QCOMPARE(texts(DialogHelper::TakeShown()), QStringList{u"提示: 成功导入记录：3"_s});
        QCOMPARE(count(u"Temp_Test_Km1"_s), 3);
        const SqliteTable first = SqliteHelper::GetTable(
            u"select ChapterID, Question, OptionC, isWrong from Temp_Test_Km1 order by rowid limit 1"_s);
        // Fields read back as text: ChapterID "12", an empty OptionC and isWrong "0".
        QCOMPARE(first.FieldAsString(u"ChapterID"_s), u"12"_s);
        QCOMPARE(first.FieldAsString(u"Question"_s), u"驾驶人的'安全距离'是多少？"_s);
        QCOMPARE(first.FieldAsString(u"OptionC"_s), QString());
        QCOMPARE(first.FieldAsString(u"isWrong"_s), u"0"_s);
        QCOMPARE(count(u"Temp_Test_Km1"_s, u" where Question = '坡度超过10%的路段应减速。'"_s), 1);
        // One analysis of 601 characters is stored whole.
        QCOMPARE(count(u"Temp_Test_Km1"_s, u" where length(Analysis) = 601"_s), 1);
        QCOMPARE(child<QProgressBar>(u"pbProgress"_s)->value(), 3);

        // The same window then imports the subject-four sheet, and the counters show its two
        // records alone.
        click(u"btnImport4"_s);
        QCOMPARE(counters(), (QStringList{u"2"_s, u"2"_s, u"0"_s}));
        QCOMPARE(count(u"Temp_Test_Km4"_s), 2);
    }

    void refusesBadInputWritingNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        // A path of spaces only counts as empty.
        QTest::newRow("empty path") << u"   "_s << u"提示: 请正确选择Excel路径！"_s;
        QTest::newRow("not a workbook") << fixture(u"not_a_workbook.xls"_s) << u"不是Excel工作簿"_s;
        QTest::newRow("missing sheet") << fixture(u"other_sheet.xlsx"_s) << u"没有工作表“Temp_Test_Km1”"_s;
        QTest::newRow("missing column") << fixture(u"no_analysis.xls"_s) << u"缺少列“Analysis”"_s;
        QTest::newRow("truncated") << fixture(u"truncated.xls"_s) << u"已损坏或不完整"_s;
        QTest::newRow("broken xml") << fixture(u"broken_xml.xlsx"_s) << u"格式错误"_s;
    }
    void refusesBadInputWritingNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        child<QLineEdit>(u"edtExcel"_s)->setText(path);
        click(u"btnImport1"_s);
        const QStringList boxes = texts(DialogHelper::TakeShown());
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(shown), qPrintable(boxes.first()));
        // Nothing is written, the counters stay at zero and the import button is usable again.
        QCOMPARE(count(u"Temp_Test_Km1"_s), 0);
        QCOMPARE(counters(), (QStringList{u"0"_s, u"0"_s, u"0"_s}));
        QVERIFY(child<QPushButton>(u"btnImport1"_s)->isEnabled());
    }

    void stopEndsAfterTheCurrentRecord()
    {
        useWorkbook(u"three.xls"_s);
        QList<bool> startEnabled;
        // The handler runs on each progressed signal; pressing 停止 after the first record must end
        // the run before the second.
        connect(m_window.get(), &TfrmTestImport::progressed, this, [&](int done, int) {
            startEnabled << child<QPushButton>(u"btnImportAll"_s)->isEnabled();
            if (done == 1)
                click(u"btnStop"_s);
        });
        click(u"btnImport1"_s);
        // One entry means progressed fired once, with the start button disabled while the import
        // ran.
        QCOMPARE(startEnabled, QList<bool>{false});
        QCOMPARE(count(u"Temp_Test_Km1"_s), 1);
        // Three read, one written, two left.
        QCOMPARE(counters(), (QStringList{u"3"_s, u"1"_s, u"2"_s}));
        QCOMPARE(texts(DialogHelper::TakeShown()), QStringList{u"提示: 成功导入记录：1"_s});
        QVERIFY(child<QPushButton>(u"btnImportAll"_s)->isEnabled());
    }

    void stopDuringImportAllEndsTheRun()
    {
        useWorkbook(u"three.xlsx"_s);
        // Stopping import-all after two records also skips the picture step and the subject-four
        // sheet.
        connect(m_window.get(), &TfrmTestImport::progressed, this, [&](int done, int) {
            if (done == 2)
                click(u"btnStop"_s);
        });
        click(u"btnImportAll"_s);
        QCOMPARE(count(u"Temp_Test_Km1"_s), 2);
        QCOMPARE(count(u"tb_Pic_Km1"_s), 0);
        QCOMPARE(count(u"Temp_Test_Km4"_s), 0);
        QCOMPARE(texts(DialogHelper::TakeShown()), QStringList{u"提示: 成功导入记录：2"_s});
    }

    void pictureStepTwiceDoublesTheRows()
    {
        useWorkbook(u"three.xls"_s);
        click(u"btnImport1"_s);
        DialogHelper::TakeShown();
        const int before = count(u"tb_Pic_Km1"_s);

        // three.xls has three records, but one has no PicName.
        click(u"btnImportPic1"_s);
        // The record without a PicName adds no picture row.
        QCOMPARE(count(u"tb_Pic_Km1"_s), before + 2);
        QCOMPARE(texts(DialogHelper::TakeShown()), QStringList{u"提示: 成功导入图片数量:2"_s});
        QCOMPARE(counters(), (QStringList{u"2"_s, u"2"_s, u"0"_s}));

        // The second run appends the names again and stores every picture anew.
        QVERIFY(writeBytes(m_pictures->filePath(u"Picture_Km1/km1_1.jpg"_s), "\xFF\xD8 renewed"));
        click(u"btnImportPic1"_s);
        // Two more rows, and the counters and message count all four rows.
        QCOMPARE(count(u"tb_Pic_Km1"_s), before + 4);
        QCOMPARE(texts(DialogHelper::TakeShown()), QStringList{u"提示: 成功导入图片数量:4"_s});
        QCOMPARE(counters(), (QStringList{u"4"_s, u"4"_s, u"0"_s}));
        const SqliteTable pics =
            SqliteHelper::GetTable(u"select PicName, Pic from tb_Pic_Km1 where PicName = 'km1_1.jpg'"_s);
        QCOMPARE(pics.RowCount(), 2);
        QCOMPARE(count(u"tb_Pic_Km1"_s, u" where Pic is null"_s), 0);
        // Both km1_3.jpg rows hold the 8-byte file and both km1_1.jpg rows the 10-byte one, so the
        // earlier row is rewritten too.
        QCOMPARE(count(u"tb_Pic_Km1"_s, u" where PicName = 'km1_3.jpg' and length(Pic) = 8"_s), 2);
        QCOMPARE(count(u"tb_Pic_Km1"_s, u" where PicName = 'km1_1.jpg' and length(Pic) = 10"_s), 2);
    }

    void stopInThePictureStepLeavesNoRowWithoutItsPicture()
    {
        useWorkbook(u"three.xls"_s);
        click(u"btnImport1"_s);
        DialogHelper::TakeShown();
        const int before = count(u"tb_Pic_Km1"_s);
        connect(m_window.get(), &TfrmTestImport::progressed, this, [&](int done, int) {
            // Stops after the first picture.
            if (done == 1)
                click(u"btnStop"_s);
        });
        click(u"btnImportPic1"_s);
        QCOMPARE(count(u"tb_Pic_Km1"_s), before + 1);
        QCOMPARE(count(u"tb_Pic_Km1"_s, u" where Pic is null"_s), 0);
        // Two pictures to do, one stored, one left.
        QCOMPARE(counters(), (QStringList{u"2"_s, u"1"_s, u"1"_s}));
        QCOMPARE(texts(DialogHelper::TakeShown()), QStringList{u"提示: 成功导入图片数量:1"_s});
    }

    void refusesPicturesItCannotRead_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no folder") << u"Picture_Km1"_s << u"图片文件夹不存在"_s;
        QTest::newRow("no file") << u"Picture_Km1/km1_3.jpg"_s << u"无法读取图片文件"_s;
    }
    void refusesPicturesItCannotRead()
    {
        QFETCH(QString, removed);
        QFETCH(QString, shown);
        useWorkbook(u"three.xls"_s);
        click(u"btnImport1"_s);
        DialogHelper::TakeShown();
        const int before = count(u"tb_Pic_Km1"_s);
        const QString path = m_pictures->filePath(removed);
        // Removes the whole folder or just km1_3.jpg, depending on the row.
        QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));

        click(u"btnImportPic1"_s);
        const QStringList boxes = texts(DialogHelper::TakeShown());
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(shown), qPrintable(boxes.first()));
        // No picture row is added.
        QCOMPARE(count(u"tb_Pic_Km1"_s), before);
    }

    // A workbook that cannot be read, for whatever reason, is told once and
    // leaves the window as it was: the next import works.
    void readFailuresLeaveTheWindowUsable_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zip bomb") << u"bomb"_s << u"墨禾驾考: Excel文件（.xlsx）中的xl/worksheets/sheet1.xml解压后超过256 MB"_s;
        QTest::newRow("out of memory") << u"bad_alloc"_s << u"墨禾驾考: 内存不足，无法读取Excel文件。"_s;
        QTest::newRow("other exception") << u"runtime_error"_s << u"墨禾驾考: 读取Excel文件时出错：坏了"_s;
    }
    void readFailuresLeaveTheWindowUsable()
    {
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        if (failure == u"bomb"_s) {
            const QString path = dir.filePath(u"bomb.xlsx"_s);
            // 300 MiB of unpacked sheet goes past the 256 MB limit.
            QVERIFY(writeLongWorkbook(path, 300));
            child<QLineEdit>(u"edtExcel"_s)->setText(path);
        } else {
            useWorkbook(u"three.xlsx"_s);
            // The hook throws while the workbook is read, reaching the out-of-memory and general
            // exception paths with a real workbook.
            m_window->setReadHook([failure] {
                if (failure == u"bad_alloc"_s)
                    throw std::bad_alloc();
                throw std::runtime_error("坏了");
            });
        }
        click(u"btnImport1"_s);
        const QStringList boxes = texts(DialogHelper::TakeShown());
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(shown), qPrintable(boxes.first()));
        QCOMPARE(count(u"Temp_Test_Km1"_s), 0);
        // Every button is enabled again after the failure.
        for (const QString &button : {u"btnImport1"_s, u"btnImport4"_s, u"btnImportAll"_s, u"btnView"_s})
            QVERIFY(child<QPushButton>(button)->isEnabled());

        // An empty hook, then a normal import of the same workbook, shows the window is usable
        // again.
        m_window->setReadHook({});
        useWorkbook(u"three.xlsx"_s);
        click(u"btnImport1"_s);
        QCOMPARE(texts(DialogHelper::TakeShown()), QStringList{u"提示: 成功导入记录：3"_s});
        QCOMPARE(count(u"Temp_Test_Km1"_s), 3);
    }

    // The workbook is read while the window goes on answering: progress is
    // shown, and 停止 ends the reading at once.
    void stopWhileTheWorkbookIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"long.xlsx"_s);
        // 200 MiB stays under the limit, so the read runs long enough to be stopped.
        QVERIFY(writeLongWorkbook(path, 200));
        child<QLineEdit>(u"edtExcel"_s)->setText(path);
        QList<bool> startEnabled;
        qint64 stoppedAt = -1;
        qint64 sheetSize = 0;
        connect(m_window.get(), &TfrmTestImport::reading, this, [&](qint64 done, qint64 total) {
            // Only the first reading signal is handled; a set stoppedAt marks that 停止 has been
            // pressed.
            if (stoppedAt >= 0)
                return;
            startEnabled << child<QPushButton>(u"btnImport1"_s)->isEnabled();
            QVERIFY(child<QPushButton>(u"btnStop"_s)->isEnabled());
            QVERIFY(child<QProgressBar>(u"pbProgress"_s)->value() >= 0);
            stoppedAt = done;
            sheetSize = total;
            click(u"btnStop"_s);
        });
        click(u"btnImport1"_s);
        QCOMPARE(startEnabled, QList<bool>{false});
        // The stop came before the whole sheet was read.
        QVERIFY(stoppedAt >= 0 && stoppedAt < sheetSize);
        QCOMPARE(texts(DialogHelper::TakeShown()), QStringList{u"提示: 已停止读取Excel文件，没有导入记录。"_s});
        QCOMPARE(count(u"Temp_Test_Km1"_s), 0);
        QVERIFY(child<QPushButton>(u"btnImport1"_s)->isEnabled());
    }

    // A bank that cannot be written (here: a file size limit, as on a full
    // disk) ends the import with a message about the import, told once.
    void unwritableBankEndsTheImport()
    {
        useWorkbook(u"three.xlsx"_s);
        QCOMPARE(count(u"Temp_Test_Km1"_s), 0);
        // With SIGXFSZ ignored, writing past the size limit fails with an error instead of ending
        // the process.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit tight = saved;
        // A limit of 0 bytes stops the bank file from growing.
        tight.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &tight);
        click(u"btnImport1"_s);
        // The limit and signal are restored right after the click, before any check can return
        // early and leave them set.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        const QStringList boxes = texts(DialogHelper::TakeShown());
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(u"墨禾驾考: 导入试题没有完成：磁盘空间已满。"_s), qPrintable(boxes.first()));
        // The message reports 0 records imported.
        QVERIFY2(boxes.first().contains(u"已导入0条"_s), qPrintable(boxes.first()));
        QVERIFY(child<QPushButton>(u"btnImport1"_s)->isEnabled());
    }

    void chooseExcelTakesThePickedFile()
    {
        // AnswerNextOpen supplies the result of the next file dialog in place of the user; the
        // path is shown with native separators.
        TfrmTestImport::AnswerNextOpen(fixture(u"three.xlsx"_s));
        click(u"btnView"_s);
        QCOMPARE(child<QLineEdit>(u"edtExcel"_s)->text(), QDir::toNativeSeparators(fixture(u"three.xlsx"_s)));
        // A cancelled dialog keeps the path.
        TfrmTestImport::AnswerNextOpen(QString());
        click(u"btnView"_s);
        QCOMPARE(child<QLineEdit>(u"edtExcel"_s)->text(), QDir::toNativeSeparators(fixture(u"three.xlsx"_s)));
    }
};

QTEST_MAIN(tst_TestImport)
#include "tst_TestImport.moc"
