#include "DialogHelper.h"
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

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(MOHE_TEST_DATA) + u"/workbooks/"_s + name;
}

int count(const QString &table, const QString &where = {})
{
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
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
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QString label(const QString &name) const { return child<QLabel>(name)->text(); }
    void click(const QString &name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void useWorkbook(const QString &file) { child<QLineEdit>(u"edtExcel"_s)->setText(fixture(file)); }
    QStringList counters() const
    {
        return {label(u"lblTotal"_s), label(u"lblSuccess"_s), label(u"lblLess"_s)};
    }

private slots:
    void init()
    {
        m_bank = std::make_unique<TestBank>();
        QVERIFY2(m_bank->isValid(), qPrintable(m_bank->output()));
        m_pictures = std::make_unique<QTemporaryDir>();
        QVERIFY(writeBytes(m_pictures->filePath(u"Picture_Km1/km1_1.jpg"_s), "\xFF\xD8 one"));
        QVERIFY(writeBytes(m_pictures->filePath(u"Picture_Km1/km1_3.jpg"_s), "\xFF\xD8 three"));
        DialogHelper::SetTestMode(true);
        m_window = std::make_unique<TfrmTestImport>(nullptr);
        m_window->setPictureRoot(m_pictures->path());
    }
    void cleanup()
    {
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
        QCOMPARE(counters(), (QStringList{u"3"_s, u"3"_s, u"0"_s}));
        QCOMPARE(texts(DialogHelper::TakeShown()), QStringList{u"提示: 成功导入记录：3"_s});
        QCOMPARE(count(u"Temp_Test_Km1"_s), 3);
        const SqliteTable first = SqliteHelper::GetTable(
            u"select ChapterID, Question, OptionC, isWrong from Temp_Test_Km1 order by rowid limit 1"_s);
        QCOMPARE(first.FieldAsString(u"ChapterID"_s), u"12"_s);
        QCOMPARE(first.FieldAsString(u"Question"_s), u"驾驶人的'安全距离'是多少？"_s);
        QCOMPARE(first.FieldAsString(u"OptionC"_s), QString());
        QCOMPARE(first.FieldAsString(u"isWrong"_s), u"0"_s);
        QCOMPARE(count(u"Temp_Test_Km1"_s, u" where Question = '坡度超过10%的路段应减速。'"_s), 1);
        QCOMPARE(count(u"Temp_Test_Km1"_s, u" where length(Analysis) = 601"_s), 1);
        QCOMPARE(child<QProgressBar>(u"pbProgress"_s)->value(), 3);

        click(u"btnImport4"_s);
        QCOMPARE(counters(), (QStringList{u"2"_s, u"2"_s, u"0"_s}));
        QCOMPARE(count(u"Temp_Test_Km4"_s), 2);
    }

    void refusesBadInputWritingNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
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
        QCOMPARE(count(u"Temp_Test_Km1"_s), 0);
        QCOMPARE(counters(), (QStringList{u"0"_s, u"0"_s, u"0"_s}));
        QVERIFY(child<QPushButton>(u"btnImport1"_s)->isEnabled());
    }

    void stopEndsAfterTheCurrentRecord()
    {
        useWorkbook(u"three.xls"_s);
        QList<bool> startEnabled;
        connect(m_window.get(), &TfrmTestImport::progressed, this, [&](int done, int) {
            startEnabled << child<QPushButton>(u"btnImportAll"_s)->isEnabled();
            if (done == 1)
                click(u"btnStop"_s);
        });
        click(u"btnImport1"_s);
        QCOMPARE(startEnabled, QList<bool>{false});
        QCOMPARE(count(u"Temp_Test_Km1"_s), 1);
        QCOMPARE(counters(), (QStringList{u"3"_s, u"1"_s, u"2"_s}));
        QCOMPARE(texts(DialogHelper::TakeShown()), QStringList{u"提示: 成功导入记录：1"_s});
        QVERIFY(child<QPushButton>(u"btnImportAll"_s)->isEnabled());
    }

    void stopDuringImportAllEndsTheRun()
    {
        useWorkbook(u"three.xlsx"_s);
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

        click(u"btnImportPic1"_s);
        // The record without a PicName adds no picture row.
        QCOMPARE(count(u"tb_Pic_Km1"_s), before + 2);
        QCOMPARE(texts(DialogHelper::TakeShown()), QStringList{u"提示: 成功导入图片数量:2"_s});
        QCOMPARE(counters(), (QStringList{u"2"_s, u"2"_s, u"0"_s}));

        // The second run appends the names again and stores every picture anew.
        QVERIFY(writeBytes(m_pictures->filePath(u"Picture_Km1/km1_1.jpg"_s), "\xFF\xD8 renewed"));
        click(u"btnImportPic1"_s);
        QCOMPARE(count(u"tb_Pic_Km1"_s), before + 4);
        QCOMPARE(texts(DialogHelper::TakeShown()), QStringList{u"提示: 成功导入图片数量:4"_s});
        QCOMPARE(counters(), (QStringList{u"4"_s, u"4"_s, u"0"_s}));
        const SqliteTable pics =
            SqliteHelper::GetTable(u"select PicName, Pic from tb_Pic_Km1 where PicName = 'km1_1.jpg'"_s);
        QCOMPARE(pics.RowCount(), 2);
        QCOMPARE(count(u"tb_Pic_Km1"_s, u" where Pic is null"_s), 0);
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
            if (done == 1)
                click(u"btnStop"_s);
        });
        click(u"btnImportPic1"_s);
        QCOMPARE(count(u"tb_Pic_Km1"_s), before + 1);
        QCOMPARE(count(u"tb_Pic_Km1"_s, u" where Pic is null"_s), 0);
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
        QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));

        click(u"btnImportPic1"_s);
        const QStringList boxes = texts(DialogHelper::TakeShown());
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(shown), qPrintable(boxes.first()));
        QCOMPARE(count(u"tb_Pic_Km1"_s), before);
    }

    void chooseExcelTakesThePickedFile()
    {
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
