#include "WorkbookReader.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList kColumns = {u"ChapterID"_s, u"SpecialID"_s, u"Question"_s, u"PicName"_s, u"OptionA"_s,
                              u"OptionB"_s,   u"OptionC"_s,   u"OptionD"_s,  u"Answer"_s,  u"Analysis"_s};

QString fixture(const QString &name)
{
    return QStringLiteral(MOHE_TEST_DATA) + u"/workbooks/"_s + name;
}

// An .xlsx workbook whose one sheet, Temp_Test_Km1, holds the given rows.
bool writeXlsx(const QString &path, const QByteArray &rows)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    const QList<QPair<QString, QByteArray>> parts = {
        {u"xl/workbook.xml"_s,
         R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<sheets><sheet name="Temp_Test_Km1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {u"xl/_rels/workbook.xml.rels"_s,
         R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {u"xl/worksheets/sheet1.xml"_s, "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"},
    };
    for (const auto &[name, bytes] : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size())
            return false;
        file.close();
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

} // namespace

// The workbook reader on real .xls and .xlsx files made by
// tests/data/workbooks/make_workbooks.py.
class tst_WorkbookReader : public QObject
{
    Q_OBJECT

private slots:
    void readsRecordsAsText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << u"three.xls"_s;
        QTest::newRow("xlsx") << u"three.xlsx"_s;
    }
    void readsRecordsAsText()
    {
        QFETCH(QString, file);
        WorkbookReader reader;
        QVERIFY2(reader.open(fixture(file), u"Temp_Test_Km1"_s, kColumns), qPrintable(reader.errorString()));
        QCOMPARE(reader.recordCount(), 3);
        QCOMPARE(reader.columns(), kColumns);
        QCOMPARE(reader.field(0, u"ChapterID"_s), u"12"_s);
        QCOMPARE(reader.field(0, u"Question"_s), u"驾驶人的'安全距离'是多少？"_s);
        QCOMPARE(reader.field(0, u"OptionC"_s), QString());
        QCOMPARE(reader.field(0, u"Analysis"_s), u"见第12条"_s);
        QCOMPARE(reader.field(1, u"Question"_s), u"坡度超过10%的路段应减速。"_s);
        QCOMPARE(reader.field(1, u"Analysis"_s), QString(600, QChar(u'长')) + u"完"_s);
        QCOMPARE(reader.field(1, u"PicName"_s), QString());
        QCOMPARE(reader.field(2, u"Answer"_s), u"AB"_s);
        QCOMPARE(reader.field(2, u"NoSuchColumn"_s), QString());

        WorkbookReader second;
        QVERIFY(second.open(fixture(file), u"Temp_Test_Km4"_s, kColumns));
        QCOMPARE(second.recordCount(), 2);
    }

    void refusesBadInput_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("xls missing sheet") << u"other_sheet.xls"_s << u"工作簿中没有工作表“Temp_Test_Km1”"_s;
        QTest::newRow("xlsx missing sheet") << u"other_sheet.xlsx"_s << u"工作簿中没有工作表“Temp_Test_Km1”"_s;
        QTest::newRow("xls missing column") << u"no_analysis.xls"_s << u"缺少列“Analysis”"_s;
        QTest::newRow("xlsx missing column") << u"no_analysis.xlsx"_s << u"缺少列“Analysis”"_s;
        QTest::newRow("not a workbook") << u"not_a_workbook.xls"_s << u"不是Excel工作簿"_s;
        QTest::newRow("truncated xls") << u"truncated.xls"_s << u"已损坏或不完整"_s;
        // Damaged files on which FreeXL itself aborts or reads out of bounds.
        QTest::newRow("xls that crashes FreeXL (abort)") << u"freexl_abort.xls"_s << u"已损坏或不完整"_s;
        QTest::newRow("xls that crashes FreeXL (bad read)") << u"freexl_segv.xls"_s << u"已损坏或不完整"_s;
        QTest::newRow("broken archive") << u"broken_archive.xlsx"_s << u"压缩包已损坏"_s;
        QTest::newRow("broken xml") << u"broken_xml.xlsx"_s << u"xl/worksheets/sheet1.xml 格式错误"_s;
        QTest::newRow("no file") << u"no_such_file.xls"_s << u"找不到Excel文件"_s;
        QTest::newRow("folder") << QString() << u"无法读取Excel文件"_s;
    }
    void refusesBadInput()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        WorkbookReader reader;
        QVERIFY(!reader.open(fixture(file), u"Temp_Test_Km1"_s, kColumns));
        QVERIFY2(reader.errorString().contains(message), qPrintable(reader.errorString()));
        QCOMPARE(reader.recordCount(), 0);
    }

    // A sheet ends at XFD1048576: references past it are damage, and a stray
    // value in the last cell reads without a grid being built up to it (its
    // row has nothing under the header, so it is no record).
    void sheetEdges_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<bool>("read");
        const QByteArray header = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>ChapterID</t></is></c></row>)"
                                  R"(<row r="2"><c r="A2"><v>7</v></c></row>)";
        QTest::newRow("value in the last cell") << header + R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)"
                                                << true;
        QTest::newRow("column past XFD") << header + R"(<row r="3"><c r="XFE3"><v>1</v></c></row>)" << false;
        QTest::newRow("overlong column letters")
            << header + R"(<row r="3"><c r="AAAAAAAAAAAAAAA3"><v>1</v></c></row>)" << false;
        QTest::newRow("row past 1048576") << header + R"(<row r="1048577"><c r="A1048577"><v>1</v></c></row>)"
                                          << false;
    }
    void sheetEdges()
    {
        QFETCH(QByteArray, rows);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"edges.xlsx"_s);
        QVERIFY(writeXlsx(path, rows));
        WorkbookReader reader;
        QCOMPARE(reader.open(path, u"Temp_Test_Km1"_s, {u"ChapterID"_s}), read);
        if (!read) {
            QVERIFY2(reader.errorString().contains(u"xl/worksheets/sheet1.xml 格式错误"_s),
                     qPrintable(reader.errorString()));
            return;
        }
        QCOMPARE(reader.columns(), QStringList{u"ChapterID"_s});
        QCOMPARE(reader.recordCount(), 1);
        QCOMPARE(reader.field(0, u"ChapterID"_s), u"7"_s);
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << u"12"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s;
        QTest::newRow("negative") << -3.0 << u"-3"_s;
        QTest::newRow("fraction") << 2.5 << u"2.5"_s;
        QTest::newRow("long whole") << 123456789012.0 << u"123456789012"_s;
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(WorkbookReader::numberText(value), text);
    }
};

QTEST_GUILESS_MAIN(tst_WorkbookReader)
#include "tst_WorkbookReader.moc"
