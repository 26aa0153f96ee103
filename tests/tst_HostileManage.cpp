// Hostile text in the maintainer's boxes: workbook cells imported into the
// staging tables, the workbook path, the upgrade grid's cells, its range boxes
// and its picture folder. Each text is stored exactly or refused in Chinese,
// and nothing else in the bank or the data folder changes.

#include "DialogHelper.h"
#include "GlobalHelper.h"
#include "HostileInput.h"
#include "SqliteHelper.h"
#include "TestBank.h"
#include "ufrmTestImport.h"
#include "ufrmTestUpgrade.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <quazip.h>
#include <quazipfile.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace HostileInput;

namespace {

// The ten staging-table columns in workbook order. writeWorkbook writes them as the header row,
// and a cell's index here picks its column letter (index 2, Question, is column C). stagingRows
// selects in the same order, so staged rows compare directly with the records written.
const QStringList kColumns = {u"ChapterID"_s, u"SpecialID"_s, u"Question"_s, u"PicName"_s, u"OptionA"_s,
                              u"OptionB"_s,   u"OptionC"_s,   u"OptionD"_s,  u"Answer"_s,  u"Analysis"_s};

// A cell text as a spreadsheet program writes it into the workbook's XML:
// markup characters as entities; characters XML cannot hold, and a carriage
// return (which XML reading would turn into a line feed), as _xHHHH_; and a
// literal "_x" that would read as such an escape with its underscore escaped.
QByteArray xmlText(const QString &text)
{
    // Matches a "_xHHHH_" escape at the start of the remaining text. A literal "_x0041_" would
    // read back as "A", so its leading underscore is written as "_x005F_", which gives
    // "_x005F_x0041_".
    static const QRegularExpression escapeLike(u"^_x[0-9A-Fa-f]{4}_"_s);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Markup characters are handled first. Control characters other than tab and line feed,
        // and U+FFFE and U+FFFF, become "_x" plus four upper-case hex digits: a carriage return
        // gives "_x000d_", toUpper makes it "_X000D_", and the replace restores "_x000D_".
        if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else if (c == u'"')
            out += u"&quot;"_s;
        else if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            out += u"_x%1_"_s.arg(c.unicode(), 4, 16, QChar(u'0')).toUpper().replace(u"_X"_s, u"_x"_s);
        else if (c == u'_' && escapeLike.match(QStringView(text).mid(i)).hasMatch())
            out += u"_x005F_"_s;
        else
            out += c;
    }
    // UTF-8 bytes, to match the encoding declared in each XML part they are pasted into.
    return out.toUtf8();
}

// One sheet of records in an .xlsx workbook: the header row and the questions
// as shared strings, the other cells as inline strings.
bool writeWorkbook(const QString &path, const QString &sheet, const QList<QStringList> &records)
{
    // Every shared string gets its own entry even when repeated, so its position is its index and
    // count equals uniqueCount.
    QByteArray shared;
    int sharedCount = 0;
    QByteArray rows;
    // The header row comes first, so sheet row 1 names the columns and record n lands on sheet row
    // n + 1.
    const QList<QStringList> all = QList<QStringList>{kColumns} + records;
    for (qsizetype r = 0; r < all.size(); ++r) {
        rows += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (qsizetype c = 0; c < all.at(r).size(); ++c) {
            // One letter per column, which is enough for the ten columns: row index 1, column 2
            // gives "C2".
            const QByteArray ref = QByteArray(1, char('A' + c)) + QByteArray::number(r + 1);
            const QString &value = all.at(r).at(c);
            // An empty value writes no cell at all. The test still expects it to stage as an empty
            // string, as the second record's blank options show.
            if (value.isEmpty())
                continue;
            // The header and the Question column go through the shared-string table and every
            // other cell is an inline string, so both kinds of string cell reach the importer.
            if (r == 0 || kColumns.at(c) == u"Question"_s) {
                shared += "<si><t xml:space=\"preserve\">" + xmlText(value) + "</t></si>";
                rows += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(sharedCount++) + "</v></c>";
            } else {
                rows += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + xmlText(value)
                        + "</t></is></c>";
            }
        }
        rows += "</row>";
    }
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The package parts the workbook needs: content types, the workbook naming the one sheet, its
    // relationships to the sheet and the shared strings, the shared strings, and the sheet data.
    const QList<QPair<QString, QByteArray>> parts{
        {u"[Content_Types].xml"_s,
         head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {u"xl/workbook.xml"_s, head + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheets><sheet name=\""
                                   + sheet.toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {u"xl/_rels/workbook.xml.rels"_s,
         head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                "</Relationships>"},
        {u"xl/sharedStrings.xml"_s, head + "<sst xmlns=\"" + main + "\" count=\"" + QByteArray::number(sharedCount)
                                        + "\" uniqueCount=\"" + QByteArray::number(sharedCount) + "\">" + shared + "</sst>"},
        {u"xl/worksheets/sheet1.xml"_s,
         head + "<worksheet xmlns=\"" + main + "\"><sheetData>" + rows + "</sheetData></worksheet>"},
    };
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &[name, bytes] : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size())
            return false;
        file.close();
    }
    zip.close();
    // Errors from writing the central directory at close only show up here, so success also needs
    // a zero error code after closing.
    return zip.getZipError() == 0;
}

// Reads every row of the table in insertion order (rowid), each field as a string in kColumns
// order, so the result compares with the records that were written.
QList<QStringList> stagingRows(const QString &table)
{
    QList<QStringList> rows;
    SqliteTable found = SqliteHelper::GetTable(u"select %1 from %2 order by rowid"_s.arg(kColumns.join(u", "_s), table));
    for (; !found.Eof(); found.Next()) {
        QStringList row;
        for (const QString &column : kColumns)
            row << found.FieldAsString(column);
        rows << row;
    }
    return rows;
}

// Reads the saved list page from the test data folder, or gives an empty string if the file cannot
// be opened.
QString fixturePage()
{
    QFile file(QStringLiteral(MOHE_TEST_DATA "/pages/list_page.html"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Builds the source bank once; before each test it copies that bank's data folder to a fresh
// DataCopy, so no test sees another's changes.
class tst_HostileManage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestBank> m_source;
    std::unique_ptr<DataCopy> m_bank;

    // Snapshots the bank's rows and the data folder's file list, runs step, then requires the
    // changed rows to be exactly allowedRows and the file list to be unchanged. If step itself
    // failed, the comparisons are skipped so that only the first failure is reported.
    template<typename Step>
    void expectOnly(const QStringList &allowedRows, Step step)
    {
        const BankDump before = DumpBank();
        const QStringList filesBefore = FolderListing(m_bank->dataDir());
        step();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ChangedRows(before, DumpBank()), allowedRows);
        QCOMPARE(FolderListing(m_bank->dataDir()), filesBefore);
    }

    // The rowid the next row inserted into table will get.
    static QString nextRowId(const QString &table)
    {
        // Gives max(rowid) + 1, or 1 for an empty table: with rowids up to 7 the result is "8".
        // Tests use it to name the rows an action is allowed to add.
        return QString::number(SqliteHelper::GetTable(u"select coalesce(max(rowid), 0) + 1 as n from %1"_s.arg(table))
                                   .FieldAsInteger(u"n"_s));
    }

private slots:
    void initTestCase()
    {
        m_source = std::make_unique<TestBank>();
        QVERIFY2(m_source->isValid(), qPrintable(m_source->output()));
    }

    void init()
    {
        // Test mode is turned on before each test. TakeShown in cleanup empties what was shown, so
        // one test's messages do not reach the next.
        DialogHelper::SetTestMode(true);
        m_bank = std::make_unique<DataCopy>(m_source->dataDir());
        QVERIFY(m_bank->isValid());
    }

    void cleanupTestCase() { m_source.reset(); }

    void cleanup()
    {
        m_bank.reset();
        DialogHelper::TakeShown();
    }

    // A workbook record with the text in its question, an option, the
    // analysis, the picture name and the topic letters reaches the staging
    // table cell for cell; the plain record after it too.
    void importCells_stagedExactly_data() { AddTextRows(); }
    void importCells_stagedExactly()
    {
        QFETCH(QString, text);
        QTemporaryDir folder;
        const QString workbook = folder.filePath(u"hostile.xlsx"_s);
        // Record 1 puts the text in the topic letters, picture name, option A and analysis, and
        // after "题：" in the question. Record 2 is plain, with empty cells that must stage as empty
        // strings.
        const QList<QStringList> records{
            {u"1"_s, text, u"题："_s + text, text, text, u"乙"_s, u"丙"_s, u"丁"_s, u"A"_s, text},
            {u"2"_s, u"EA"_s, u"普通题目"_s, QString(), QString(), QString(), QString(), QString(), u"对"_s, u"解析"_s},
        };
        QVERIFY(writeWorkbook(workbook, u"Temp_Test_Km1"_s, records));

        TfrmTestImport window(nullptr);
        window.findChild<QLineEdit *>(u"edtExcel"_s)->setText(workbook);
        // Two new rows at consecutive rowids are allowed: if first is "8", the rows are
        // "Temp_Test_Km1 8" and "Temp_Test_Km1 9".
        const QString first = nextRowId(u"Temp_Test_Km1"_s);
        const QString second = QString::number(first.toInt() + 1);
        expectOnly({u"Temp_Test_Km1 "_s + first, u"Temp_Test_Km1 "_s + second}, [&] {
            QTest::mouseClick(window.findChild<QPushButton *>(u"btnImport1"_s), Qt::LeftButton);
        });
        QCOMPARE(ShownTexts(), QStringList{u"提示: 成功导入记录：2"_s});
        // Comparing the whole table with the two records also requires the copied bank's staging
        // table to start empty.
        QCOMPARE(stagingRows(u"Temp_Test_Km1"_s), records);
    }

    // The same in an Excel 97-2003 workbook (tests/data/workbooks/hostile.xls,
    // one record per hostile text, numbered as in the list, but the two the
    // .xls reader cannot give: 10,000 characters and a zero).
    void importXlsCells_stagedExactly()
    {
        TfrmTestImport window(nullptr);
        window.findChild<QLineEdit *>(u"edtExcel"_s)->setText(QStringLiteral(MOHE_TEST_DATA "/workbooks/hostile.xls"));
        QList<QStringList> expected;
        QStringList rows;
        const QList<Text> texts = Texts();
        // Texts of 10,000 characters or more, and texts with a zero, are skipped to match the
        // file. ChapterID keeps the text's 1-based place in Texts(), while rowids stay
        // consecutive: if the fifth text is skipped, ChapterID 6 gets rowid first + 4.
        const int first = nextRowId(u"Temp_Test_Km1"_s).toInt();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString &t = texts.at(i).text;
            if (t.size() >= 10000 || t.contains(QChar(0)))
                continue;
            expected << QStringList{QString::number(i + 1), t, u"题："_s + t, t, t, u"乙"_s, u"丙"_s, u"丁"_s, u"A"_s, t};
            rows << u"Temp_Test_Km1 "_s + QString::number(first + rows.size());
        }
        expectOnly(rows, [&] { QTest::mouseClick(window.findChild<QPushButton *>(u"btnImport1"_s), Qt::LeftButton); });
        QCOMPARE(ShownTexts(), QStringList{u"提示: 成功导入记录："_s + QString::number(expected.size())});
        const QList<QStringList> staged = stagingRows(u"Temp_Test_Km1"_s);
        // The size is checked first, and then the rows one at a time, so that a failure names the
        // first record that differs.
        QCOMPARE(staged.size(), expected.size());
        for (qsizetype i = 0; i < staged.size(); ++i)
            QCOMPARE(staged.at(i), expected.at(i));
    }

    // The workbook path box: a text that names no workbook is refused.
    void importPath_refusedWhenNoWorkbook_data() { AddTextRows(); }
    void importPath_refusedWhenNoWorkbook()
    {
        QFETCH(QString, text);
        TfrmTestImport window(nullptr);
        window.findChild<QLineEdit *>(u"edtExcel"_s)->setText(text);
        expectOnly({}, [&] { QTest::mouseClick(window.findChild<QPushButton *>(u"btnImport1"_s), Qt::LeftButton); });
        const QStringList shown = ShownTexts();
        // Exactly one message, in Chinese and shorter than 400 characters, so a long text is not
        // repeated back in full.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(IsChinese(shown.first()), qPrintable(shown.first()));
        QVERIFY2(shown.first().size() < 400, "the refusal quotes the whole text");
    }

    // A grid cell edited after the analysis is saved into the chapter as it
    // stands.
    void upgradeCell_savedExactly_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("dbColumn");
        QTest::addColumn<QString>("text");
        // Grid column index paired with the database column it is saved to; each pair is crossed
        // with every text, giving rows such as "Question <name>".
        const QList<QPair<int, QString>> columns{
            {2, u"Question"_s}, {3, u"OptionA"_s}, {7, u"Answer"_s}, {8, u"Analysis"_s}, {9, u"PicName"_s}};
        for (const auto &[column, name] : columns) {
            for (const Text &t : Texts())
                QTest::addRow("%s %s", qPrintable(name), t.name.constData()) << column << name << t.text;
        }
    }
    void upgradeCell_savedExactly()
    {
        QFETCH(int, column);
        QFETCH(QString, dbColumn);
        QFETCH(QString, text);
        const QString table = u"tb_km1_chapter6_huoche"_s;
        TfrmTestUpgrade window(nullptr);
        window.show();
        auto *sg = window.findChild<QTableWidget *>(u"sg"_s);
        window.findChild<QPlainTextEdit *>(u"memHtml"_s)->setPlainText(fixturePage());
        QTest::mouseClick(window.findChild<QPushButton *>(u"btnAnalysis"_s), Qt::LeftButton);
        // The analysed fixture page must give at least three grid rows, so that row 1 exists to
        // edit.
        QVERIFY(sg->rowCount() > 2);
        sg->setItem(1, column, new QTableWidgetItem(text)); // as an edit leaves it
        // The test relies on combo index 5 saving into tb_km1_chapter6_huoche, and on the range 2
        // to 2 saving exactly one record, the one holding edited grid row 1.
        window.findChild<QComboBox *>(u"cbKm1"_s)->setCurrentIndex(5);
        window.findChild<QLineEdit *>(u"edtBeginKm1"_s)->setText(u"2"_s);
        window.findChild<QLineEdit *>(u"edtEndKm1"_s)->setText(u"2"_s);
        const QString rowId = nextRowId(table);
        expectOnly({table + u' ' + rowId}, [&] {
            QTest::mouseClick(window.findChild<QPushButton *>(u"btnSaveKm1"_s), Qt::LeftButton);
        });
        QCOMPARE(ShownTexts(), QStringList());
        QCOMPARE(window.findChild<QPushButton *>(u"btnMsg"_s)->text(), u"保存结束: 2"_s);
        // The stored value is read by a bound rowid and must equal the text exactly.
        QCOMPARE(SqliteHelper::GetTable(u"select %1 as v from %2 where rowid = ?"_s.arg(dbColumn, table), kDataFile, {rowId})
                     .FieldAsString(u"v"_s),
                 text);
    }

    // The range boxes take whole numbers only.
    void upgradeRange_refusedUnlessNumbers_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<QString>("text");
        // Each text goes into the "from" box with "2" in "to", and into the "to" box with "1" in
        // "from"; every text in the list must fail the whole-number check.
        for (bool first : {true, false}) {
            for (const Text &t : Texts())
                QTest::addRow("%s %s", first ? "from" : "to", t.name.constData()) << first << t.text;
        }
    }
    void upgradeRange_refusedUnlessNumbers()
    {
        QFETCH(bool, first);
        QFETCH(QString, text);
        TfrmTestUpgrade window(nullptr);
        window.show();
        window.findChild<QPlainTextEdit *>(u"memHtml"_s)->setPlainText(fixturePage());
        QTest::mouseClick(window.findChild<QPushButton *>(u"btnAnalysis"_s), Qt::LeftButton);
        window.findChild<QLineEdit *>(u"edtBeginKm1"_s)->setText(first ? text : u"1"_s);
        window.findChild<QLineEdit *>(u"edtEndKm1"_s)->setText(first ? u"2"_s : text);
        expectOnly({}, [&] { QTest::mouseClick(window.findChild<QPushButton *>(u"btnSaveKm1"_s), Qt::LeftButton); });
        const QStringList shown = ShownTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(u"序号范围要填整数"_s), qPrintable(shown.first()));
        QVERIFY2(shown.first().size() < 400, "the refusal quotes the whole text");
    }

    // The picture folder box: a text that names no folder stores nothing.
    void upgradePictureFolder_refusedWhenNoFolder_data() { AddTextRows(); }
    // No analysis runs first; only the folder box is filled before the import is clicked.
    void upgradePictureFolder_refusedWhenNoFolder()
    {
        QFETCH(QString, text);
        TfrmTestUpgrade window(nullptr);
        window.show();
        window.findChild<QLineEdit *>(u"edtPicKm1"_s)->setText(text);
        expectOnly({}, [&] {
            QTest::mouseClick(window.findChild<QPushButton *>(u"btnInportPicKm1"_s), Qt::LeftButton);
        });
        const QStringList shown = ShownTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(u"图片文件夹不存在"_s), qPrintable(shown.first()));
        QVERIFY2(shown.first().size() < 400, "the refusal quotes the whole text");
    }
};

// QTEST_MAIN creates a full application object, which the widget windows in these tests need.
QTEST_MAIN(tst_HostileManage)
#include "tst_HostileManage.moc"
