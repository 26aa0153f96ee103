// The .xlsx reader on any XML: the input holds the parts of a workbook, which
// are packed into a sound zip archive, so the fuzzing reaches the XML reading
// instead of stopping at the archive's checksums.
#include "FuzzSupport.h"
#include "WorkbookReader.h"

#include <quazip.h>
#include <quazipfile.h>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList names = {u"xl/workbook.xml"_s, u"xl/_rels/workbook.xml.rels"_s,
                                      u"xl/worksheets/sheet1.xml"_s, u"xl/sharedStrings.xml"_s,
                                      u"xl/styles.xml"_s};
    const QList<QByteArray> parts = FuzzSupport::Parts(data, size, int(names.size()));
    static const QString path = FuzzSupport::WorkDir() + u"/parts.xlsx"_s;
    {
        QuaZip zip(path);
        if (!zip.open(QuaZip::mdCreate))
            std::abort();
        for (int i = 0; i < names.size(); ++i) {
            if (i >= 3 && parts[i].isEmpty())
                continue; // shared strings and styles are optional
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(names[i]), nullptr, 0, Z_DEFLATED, 1)
                || file.write(parts[i]) != parts[i].size())
                std::abort();
            file.close();
        }
        zip.close();
    }
    WorkbookReader reader;
    const bool read = reader.open(path, u"Temp_Test_Km1"_s);
    FUZZ_CHECK(read == reader.errorString().isEmpty(), reader.errorString());
    for (int record = 0; record < reader.recordCount(); ++record) {
        for (const QString &column : reader.columns())
            (void)reader.field(record, column);
    }
    return 0;
}
