/*
 * Tests WorkbookReader against prepared .xls and .xlsx fixtures and against .xlsx archives built
 * on the fly with QuaZip, checking records, the text each cell shows and the Chinese error
 * messages. writeXlsx writes a three-part workbook in one go. writeParts streams each part as
 * head, repeated body and tail, so a part of hundreds of megabytes never sits in memory.
 * declareSize rewrites the size fields of an archive already written, so it can claim a size its
 * data does not have. peakMegabytes reads the process's high-water memory mark; initTestCase
 * records it once so that each huge-workbook row can bound the growth since then.
 */
#include "WorkbookReader.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <sys/resource.h>

#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The ten columns asked of the three.xls/three.xlsx and bad-input fixtures; readsRecordsAsText
// also compares reader.columns() with this list, so the order counts.
const QStringList kColumns = {u"ChapterID"_s, u"SpecialID"_s, u"Question"_s, u"PicName"_s, u"OptionA"_s,
                              u"OptionB"_s,   u"OptionC"_s,   u"OptionD"_s,  u"Answer"_s,  u"Analysis"_s};

QString fixture(const QString &name)
{
    // MOHE_TEST_DATA is a path fixed at build time. An empty name yields the workbooks folder
    // itself, which refusesBadInput uses for its "folder" row.
    return QStringLiteral(MOHE_TEST_DATA) + u"/workbooks/"_s + name;
}

// An .xlsx workbook whose one sheet, Temp_Test_Km1, holds the given rows.
bool writeXlsx(const QString &path, const QByteArray &rows)
{
    QuaZip zip(path);
    // mdCreate starts a new archive at path; a failure here means nothing was written.
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // The workbook part names the one sheet and points to it by rId1, and the relationships part
    // maps rId1 to worksheets/sheet1.xml. The reader has to follow that chain to find the sheet by
    // its name.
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
        // Each part is its own archive entry. A short write returns false at once and leaves a
        // partial archive behind, which the callers then refuse through QVERIFY.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size())
            return false;
        file.close();
    }
    zip.close();
    // Closing the archive writes its central directory, so the error is checked only after close;
    // a failure while writing that directory still shows up here.
    return zip.getZipError() == UNZ_OK;
}

// One part of a workbook written piece by piece, so that a part of hundreds
// of megabytes is never held whole: head, `times` × repeated, tail.
struct Part
{
    // Path of the entry inside the archive, compared by writeParts to decide which standard part
    // an extra part replaces.
    QString name;
    QByteArray head;
    // With times at 0 only head and tail are written. The unpacked size is head + times × repeated
    // + tail: the bomb row gives 4 × 262144 × 300 = 314572800 bytes, about 300 MB.
    QByteArray repeated = {};
    qint64 times = 0;
    QByteArray tail = {};
};

// The same workbook and relationship parts writeXlsx writes, kept here so that writeParts can add
// them as standard parts.
const QByteArray kWorkbook = R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                             R"(<sheets><sheet name="Temp_Test_Km1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const QByteArray kRels =
    R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
// The target of kRels, so a sheet part under this name is the one the reader opens for
// Temp_Test_Km1; declareSize and refusesDeclarations match on it too.
const QString kSheetPart = u"xl/worksheets/sheet1.xml"_s;

// A workbook whose sheet part is `sheet`, with `extra` parts added or put in
// place of the standard ones.
bool writeParts(const QString &path, const Part &sheet, const QList<Part> &extra = {})
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // Extra parts come first, and a standard part is added only when no extra part has its name. A
    // test can therefore swap xl/workbook.xml, or the sheet itself, without writing the same entry
    // twice.
    QList<Part> parts = extra;
    for (const Part &standard : {Part{u"xl/workbook.xml"_s, kWorkbook}, Part{u"xl/_rels/workbook.xml.rels"_s, kRels}, sheet}) {
        if (std::none_of(extra.cbegin(), extra.cend(), [&](const Part &p) { return p.name == standard.name; }))
            parts.append(standard);
    }
    for (const Part &part : parts) {
        QuaZipFile file(&zip);
        // Deflate at level 1, the fastest setting. Long runs of one repeated piece still shrink to
        // a small fraction, so a 300 MB sheet makes a small file on disk.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.name), nullptr, 0, Z_DEFLATED, 1))
            return false;
        bool ok = file.write(part.head) == part.head.size();
        // The loop stops at the first short write, so a full disk ends the part instead of running
        // through every remaining repeat.
        for (qint64 i = 0; ok && i < part.times; ++i)
            ok = file.write(part.repeated) == part.repeated.size();
        ok = ok && file.write(part.tail) == part.tail.size();
        // The entry is closed even after a failed write, before false is returned, so the archive
        // is never left with an open entry.
        file.close();
        if (!ok)
            return false;
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

// Makes the archive at `path` declare `size` as the unpacked size of part
// `name`, in its local header and in the central directory.
bool declareSize(const QString &path, const QString &name, quint32 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // The whole archive is read into memory. This is affordable because the parts written by
    // writeParts compress to little.
    QByteArray bytes = file.readAll();
    const QByteArray wanted = name.toUtf8();
    int patched = 0;
    // Offsets from the ZIP format: a local file header (PK\3\4) holds the unpacked size at byte 22
    // and the name at byte 30, and a central directory header (PK\1\2) holds them at bytes 24 and
    // 46.
    for (const auto &[signature, sizeAt, nameAt] : {std::tuple{QByteArray("PK\x03\x04"), 22, 30},
                                                    std::tuple{QByteArray("PK\x01\x02"), 24, 46}}) {
        // Signature bytes can also turn up inside compressed data, so only a hit followed by the
        // wanted name is patched. Each search restarts 4 bytes past the last hit.
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4)) {
            if (bytes.mid(at + nameAt, wanted.size()) != wanted)
                continue;
            // Overwrites the 4-byte little-endian size in place. The archive keeps its length, so
            // it is written back over itself with no truncation.
            qToLittleEndian<quint32>(size, bytes.data() + at + sizeAt);
            ++patched;
        }
    }
    file.seek(0);
    // Exactly one local header and one central entry must have matched. A name found more or fewer
    // times leaves the result false even though the bytes are still written back.
    return patched == 2 && file.write(bytes) == bytes.size();
}

// The peak memory of this process so far, in MB.
qint64 peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is a high-water mark that never falls, counted in kilobytes on Linux, so dividing
    // by 1024 gives MB.
    return usage.ru_maxrss / 1024;
}

const QByteArray kSheetHead = "<worksheet><sheetData>";
const QByteArray kSheetTail = "</sheetData></worksheet>";
// The single header cell ChapterID; the huge-workbook tests open the sheet asking for only that
// column.
const QByteArray kHeaderRow = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>ChapterID</t></is></c></row>)";

} // namespace

// Registers Part with Qt's meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Part)

// The workbook reader on real .xls and .xlsx files made by
// tests/data/workbooks/make_workbooks.py and make_shown_workbooks.py.
class tst_WorkbookReader : public QObject
{
    Q_OBJECT

    qint64 m_peakAtStart = 0;

private slots:
    // Runs once before every test slot. Because the peak only ever rises, each later check bounds
    // the growth of the whole run so far, not just the current row.
    void initTestCase() { m_peakAtStart = peakMegabytes(); }

    // Archives that unpack to far more than they hold, and sheets too large
    // to keep: each is refused in Chinese while the memory of the whole
    // test stays within 200 MB of where it started (a 1 MB zip bomb once
    // took 5 GB).
    void refusesHugeWorkbooksWithinBoundedMemory_data()
    {
        QTest::addColumn<Part>("sheet");
        QTest::addColumn<QList<Part>>("extra");
        // 0 leaves the sizes as written; any other value is stamped into the sheet's headers by
        // declareSize.
        QTest::addColumn<quint32>("declared");
        QTest::addColumn<QString>("message");
        // 262144 copies of the 4-byte "<x/>", repeated 300 times: 314572800 bytes unpacked, above
        // the 256 MB limit in the expected message.
        const Part bomb{kSheetPart, kSheetHead, QByteArray("<x/>").repeated(1 << 18), 300, kSheetTail};
        QTest::newRow("zip bomb: 300 MB sheet") << bomb << QList<Part>{} << 0u << u"解压后超过256 MB"_s;
        // The same data while the headers claim 1024 bytes. The reader must notice that the stream
        // inflates past its declared size and call the part malformed rather than trust the
        // header.
        QTest::newRow("zip bomb declaring 1 KB") << bomb << QList<Part>{} << 1024u << u"格式错误"_s;
        // One si entry is 17 bytes; 17 × 65536 × 40 = 44564480 bytes of shared strings, above the
        // 32 MB limit in the message.
        QTest::newRow("shared strings of 40 MB")
            << Part{kSheetPart, kSheetHead + kHeaderRow + kSheetTail}
            << QList<Part>{{u"xl/sharedStrings.xml"_s, "<sst>", QByteArray("<si><t>a</t></si>").repeated(1 << 16),
                            40, "</sst>"}}
            << 0u << u"xl/sharedStrings.xml解压后超过32 MB"_s;
        // '长' takes 3 bytes in UTF-8, so one <t> holds 262144 × 3 × 90 = 70778880 bytes, far above
        // the 4 MB allowed for a single cell.
        QTest::newRow("one cell of 64 MB")
            << Part{kSheetPart, kSheetHead + R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)",
                    QString(1 << 18, u'长').toUtf8(), 90, "</t></is></c></row>" + kSheetTail}
            << QList<Part>{} << 0u << u"含有超过4 MB的单个单元格"_s;
        // 1000 one-cell rows repeated 600 times gives 600000 rows under a one-column header, above
        // the 500000 cells (rows × columns) allowed.
        QTest::newRow("600 000 rows") << Part{kSheetPart, kSheetHead + kHeaderRow,
                                              QByteArray("<row><c><v>1</v></c></row>").repeated(1000), 600, kSheetTail}
                                      << QList<Part>{} << 0u << u"太大：超过500000个单元格（行数×列数）"_s;
        // One cell of 1000 characters. In the next row, 100 such rows repeated 170 times give
        // 17000 cells and 17 million characters, above the limit of about 16.77 million in the
        // message.
        const QByteArray longText = QByteArray(R"(<c t="inlineStr"><is><t>)") + QString(1000, u'题').toUtf8()
                                    + "</t></is></c>";
        QTest::newRow("17 million characters")
            << Part{kSheetPart, kSheetHead + kHeaderRow, QByteArray("<row>" + longText + "</row>").repeated(100), 170, kSheetTail}
            << QList<Part>{} << 0u << u"文字太多（超过1677万字）"_s;
    }
    void refusesHugeWorkbooksWithinBoundedMemory()
    {
        QFETCH(Part, sheet);
        QFETCH(QList<Part>, extra);
        QFETCH(quint32, declared);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"huge.xlsx"_s);
        QVERIFY(writeParts(path, sheet, extra));
        // Only rows with a nonzero declared size get their headers rewritten.
        if (declared)
            QVERIFY(declareSize(path, kSheetPart, declared));
        WorkbookReader reader;
        QVERIFY(!reader.open(path, u"Temp_Test_Km1"_s, {u"ChapterID"_s}));
        QVERIFY2(reader.errorString().contains(message), qPrintable(reader.errorString()));
        // A refused workbook must leave no records behind, not even those read before the limit
        // was hit.
        QCOMPARE(reader.recordCount(), 0);
        // Checked for every row, so a single case that holds a whole part in memory fails even
        // when the message is right.
        QVERIFY2(peakMegabytes() - m_peakAtStart < 200,
                 qPrintable(u"peak grew by %1 MB"_s.arg(peakMegabytes() - m_peakAtStart)));
    }

    // 停止 ends the reading of a large sheet at once, from another thread.
    void stopsWhileASheetIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"long.xlsx"_s);
        // 4 × 262144 × 200 = 209715200 bytes, under the 256 MB limit of the first huge case. The
        // sheet is not refused for its size, so reading takes long enough to be stopped.
        QVERIFY(writeParts(path, {kSheetPart, kSheetHead + kHeaderRow, QByteArray("<x/>").repeated(1 << 18), 200,
                                  kSheetTail}));
        WorkbookReader reader;
        // The Control is read by the worker and set from this thread: done and total report
        // progress, and stop asks the reader to quit.
        WorkbookReader::Control control;
        reader.setControl(&control);
        bool read = true;
        // read starts true so that a reader that never returns false fails the check below. Its
        // value is read only after wait(), once the worker has finished.
        const std::unique_ptr<QThread> worker(
            QThread::create([&] { read = reader.open(path, u"Temp_Test_Km1"_s, {u"ChapterID"_s}); }));
        worker->start();
        // Waits until done passes 1048576, so the stop lands in the middle of the read. It also
        // stops waiting if the worker has already ended, so the test cannot hang.
        QTRY_VERIFY_WITH_TIMEOUT(control.done > (1 << 20) || worker->isFinished(), 20000);
        control.stop = true;
        QVERIFY(worker->wait(20000));
        QVERIFY(!read);
        QVERIFY(reader.wasStopped());
        QCOMPARE(reader.errorString(), u"已停止读取Excel文件。"_s);
        // done still below total shows the read was cut short and did not run to the end.
        QVERIFY(control.done < control.total);
    }

    // Cells as Gnumeric shows them, from the .xls and .xlsx it wrote.
    void cellsAsTheSpreadsheetShowsThem_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        const QList<QPair<QString, QString>> cases = {
            {u"date m/d/yyyy"_s, u"2022-04-01"_s},
            {u"date yyyy-mmm-dd"_s, u"2022-04-01"_s},
            {u"date 年月日"_s, u"2022-04-01"_s},
            {u"time h:mm"_s, u"12:30"_s},
            {u"time h:mm:ss"_s, u"12:30:01"_s},
            {u"date and time"_s, u"2022-04-01 12:30"_s},
            {u"percent 0%"_s, u"50%"_s},
            {u"percent 0.00%"_s, u"12.50%"_s},
            {u"boolean true"_s, u"TRUE"_s},
            {u"boolean false"_s, u"FALSE"_s},
            {u"formula number"_s, u"3"_s},
            {u"formula text"_s, u"甲乙"_s},
            {u"formula date"_s, u"2022-04-01"_s},
            {u"formula boolean"_s, u"TRUE"_s},
            {u"formula error"_s, u"#DIV/0!"_s},
            {u"long whole number"_s, u"1234567890123456"_s},
            {u"fraction"_s, u"2.5"_s},
            {u"text"_s, u"第12条"_s},
        };
        // Every case runs against both the .xls and the .xlsx fixture, so both formats must render
        // the same text.
        for (const QString &file : {u"shown.xls"_s, u"shown.xlsx"_s}) {
            for (const auto &[name, shown] : cases)
                QTest::addRow("%s: %s", qPrintable(file), qPrintable(name)) << file << name << shown;
        }
        // An .xls holds numbers as doubles; an .xlsx keeps the digits written.
        QTest::newRow("shown.xls: longer than a double holds")
            << u"shown.xls"_s << u"longer than a double holds"_s << u"12345678901234568"_s;
        QTest::newRow("shown.xlsx: longer than a double holds")
            << u"shown.xlsx"_s << u"longer than a double holds"_s << u"12345678901234567"_s;
    }
    void cellsAsTheSpreadsheetShowsThem()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        WorkbookReader reader;
        QVERIFY2(reader.open(fixture(file), u"Temp_Test_Km1"_s, {u"Case"_s, u"Value"_s}),
                 qPrintable(reader.errorString()));
        // Linear search for the record whose Case column names this row. The first match decides,
        // so duplicate case names in a fixture would hide later ones.
        for (int record = 0; record < reader.recordCount(); ++record) {
            if (reader.field(record, u"Case"_s) == name) {
                QCOMPARE(reader.field(record, u"Value"_s), shown);
                return;
            }
        }
        // Reached only when no record matched, so a case renamed in the fixture fails loudly
        // instead of passing unchecked.
        QFAIL("no such case in the workbook");
    }

    // Number formats a file defines itself, also under the ids of built-in
    // formats, decide over the built-in ones.
    void numberFormatsOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("numFmts");
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("shown");
        // Ids 9, 14 and 21 are built-in number formats of the spreadsheet format (percent, date
        // and time). The file defines no numFmts, so the built-in meaning applies.
        QTest::newRow("built-in date") << QByteArray() << 14 << QByteArray("44652") << u"2022-04-01"_s;
        // 0.75 of a day is 18 hours, shown with seconds.
        QTest::newRow("built-in time") << QByteArray() << 21 << QByteArray("0.75") << u"18:00:00"_s;
        QTest::newRow("built-in percent") << QByteArray() << 9 << QByteArray("0.5") << u"50%"_s;
        // A numFmt in the file under a built-in id overrides it: id 2 is normally a plain number
        // but here prints serial 44652 as a date.
        QTest::newRow("id 2 redefined as a date")
            << QByteArray(R"(<numFmt numFmtId="2" formatCode="yyyy/mm/dd"/>)") << 2 << QByteArray("44652")
            << u"2022-04-01"_s;
        QTest::newRow("id 14 redefined as a number")
            << QByteArray(R"(<numFmt numFmtId="14" formatCode="0.00"/>)") << 14 << QByteArray("3") << u"3"_s;
        // The quoted literal text is left out; only the number is shown.
        QTest::newRow("custom with literal text")
            << QByteArray(R"(<numFmt numFmtId="170" formatCode="&quot;day&quot; 0"/>)") << 170
            << QByteArray("5") << u"5"_s;
        // Serial 1 is the first day of the 1900 date system.
        QTest::newRow("1900-01-01") << QByteArray() << 14 << QByteArray("1") << u"1900-01-01"_s;
    }
    void numberFormatsOfTheFile()
    {
        QFETCH(QByteArray, numFmts);
        QFETCH(int, id);
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"formats.xlsx"_s);
        // cellXfs index 0 is plain, and index 1 uses the id under test; the cell's s="1" picks
        // index 1. An empty numFmts element stands for no file-defined formats.
        const QByteArray styles = "<styleSheet><numFmts>" + numFmts + "</numFmts><cellXfs><xf numFmtId=\"0\"/>"
                                  + "<xf numFmtId=\"" + QByteArray::number(id) + "\"/></cellXfs></styleSheet>";
        // xl/styles.xml is not one of the standard parts, so writeParts adds it beside them.
        QVERIFY(writeParts(path, {kSheetPart, kSheetHead + kHeaderRow + R"(<row r="2"><c r="A2" s="1"><v>)" + value
                                                  + "</v></c></row>" + kSheetTail},
                           {{u"xl/styles.xml"_s, styles}}));
        WorkbookReader reader;
        QVERIFY2(reader.open(path, u"Temp_Test_Km1"_s, {u"ChapterID"_s}), qPrintable(reader.errorString()));
        // The header is ChapterID, so the single value cell in A2 becomes record 0's ChapterID.
        QCOMPARE(reader.field(0, u"ChapterID"_s), shown);
    }

    // A document type declaration, and with it any entity, marks a part as
    // damaged: no entity is expanded or fetched, and no row with a hole is
    // read.
    void refusesDeclarations_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("xml");
        // The entity's declaration alone must make the reader refuse the part, before any entity
        // inside it is resolved.
        const QByteArray external = R"(<!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]>)";
        QTest::newRow("external entity in the sheet")
            << kSheetPart
            << external + kSheetHead + kHeaderRow + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>&x;</t></is></c></row>)"
                   + kSheetTail;
        QTest::newRow("internal entity in the shared strings")
            << u"xl/sharedStrings.xml"_s << QByteArray(R"(<!DOCTYPE sst [<!ENTITY a "aaaa">]><sst><si><t>&a;</t></si></sst>)");
        QTest::newRow("doctype alone in the workbook")
            << u"xl/workbook.xml"_s << QByteArray("<!DOCTYPE workbook>") + kWorkbook;
    }
    void refusesDeclarations()
    {
        QFETCH(QString, part);
        QFETCH(QByteArray, xml);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"xxe.xlsx"_s);
        // A2 refers to shared string 0, so the shared strings part is always read and a
        // declaration in it cannot go unseen.
        Part sheet{kSheetPart, kSheetHead + kHeaderRow + R"(<row r="2"><c r="A2" t="s"><v>0</v></c></row>)" + kSheetTail};
        QList<Part> extra;
        if (part == kSheetPart)
            sheet.head = xml;
        else
            extra.append({part, xml});
        // The other rows get a plain shared strings part, so the only declaration in the workbook
        // sits in the part under test.
        if (part != u"xl/sharedStrings.xml"_s)
            extra.append({u"xl/sharedStrings.xml"_s, "<sst><si><t>7</t></si></sst>"});
        QVERIFY(writeParts(path, sheet, extra));
        WorkbookReader reader;
        QVERIFY(!reader.open(path, u"Temp_Test_Km1"_s, {u"ChapterID"_s}));
        // The message must name the part that held the declaration.
        QVERIFY2(reader.errorString().contains(part + u" 含有文档类型或实体声明"_s), qPrintable(reader.errorString()));
    }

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
        // An empty cell reads as a null QString, not as some placeholder text.
        QCOMPARE(reader.field(0, u"OptionC"_s), QString());
        QCOMPARE(reader.field(0, u"Analysis"_s), u"见第12条"_s);
        QCOMPARE(reader.field(1, u"Question"_s), u"坡度超过10%的路段应减速。"_s);
        // Six hundred characters and a closing mark check that long text is kept whole rather than
        // cut short.
        QCOMPARE(reader.field(1, u"Analysis"_s), QString(600, QChar(u'长')) + u"完"_s);
        QCOMPARE(reader.field(1, u"PicName"_s), QString());
        QCOMPARE(reader.field(2, u"Answer"_s), u"AB"_s);
        // An unknown column reads as empty rather than failing.
        QCOMPARE(reader.field(2, u"NoSuchColumn"_s), QString());

        WorkbookReader second;
        // A second sheet of the same file is opened by its own name and has its own record count.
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
        // An empty name makes fixture() return the workbooks folder, which exists but is not a
        // file.
        QTest::newRow("folder") << QString() << u"无法读取Excel文件"_s;
    }
    void refusesBadInput()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        WorkbookReader reader;
        QVERIFY(!reader.open(fixture(file), u"Temp_Test_Km1"_s, kColumns));
        QVERIFY2(reader.errorString().contains(message), qPrintable(reader.errorString()));
        // Like the huge cases, a refused file leaves no records.
        QCOMPARE(reader.recordCount(), 0);
    }

    // A sheet ends at XFD1048576: references past it are damage, and a stray
    // value in the last cell reads without a grid being built up to it (its
    // row has nothing under the header, so it is no record).
    void sheetEdges_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<bool>("read");
        // Row 1 is the header and row 2 holds 7 under ChapterID; that is the only record in every
        // passing row.
        const QByteArray header = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>ChapterID</t></is></c></row>)"
                                  R"(<row r="2"><c r="A2"><v>7</v></c></row>)";
        // XFD1048576 is the last cell a sheet can have (16384 columns, 1048576 rows). Its row has
        // nothing in column A, so it adds no record.
        QTest::newRow("value in the last cell") << header + R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)"
                                                << true;
        // XFE is one column past XFD.
        QTest::newRow("column past XFD") << header + R"(<row r="3"><c r="XFE3"><v>1</v></c></row>)" << false;
        // Fifteen letters taken as a base-26 number exceed even a 64-bit integer, so the reference
        // has to be refused rather than computed.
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
        // writeXlsx suffices here because the rows are small enough to build in memory.
        QVERIFY(writeXlsx(path, rows));
        WorkbookReader reader;
        QCOMPARE(reader.open(path, u"Temp_Test_Km1"_s, {u"ChapterID"_s}), read);
        if (!read) {
            // Each refused reference is reported as a malformed sheet part.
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
        // A whole number of twelve digits is printed in full, with no exponent.
        QTest::newRow("long whole") << 123456789012.0 << u"123456789012"_s;
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // numberText is static, so no reader or workbook is needed.
        QCOMPARE(WorkbookReader::numberText(value), text);
    }
};

// Tests run without a GUI application object.
QTEST_GUILESS_MAIN(tst_WorkbookReader)
#include "tst_WorkbookReader.moc"
