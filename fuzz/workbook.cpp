// The import workbook reader on any file: .xls through FreeXL (in a child
// process, as FreeXL itself crashes on some damaged files), .xlsx through
// QuaZip, anything else refused.
#include "FuzzSupport.h"
#include "WorkbookReader.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = FuzzSupport::WorkDir() + u"/import"_s;
    FuzzSupport::WriteFile(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    static const QStringList columns = {u"ChapterID"_s, u"SpecialID"_s, u"Question"_s, u"Answer"_s};
    for (const QString &sheet : {u"Temp_Test_Km1"_s, u"Temp_Test_Km4"_s}) {
        WorkbookReader reader;
        const bool read = reader.open(path, sheet, columns);
        FUZZ_CHECK(read == reader.errorString().isEmpty(), reader.errorString());
        FUZZ_CHECK(read || reader.recordCount() == 0, reader.errorString());
        for (int record = 0; record < reader.recordCount(); ++record) {
            for (const QString &column : reader.columns())
                (void)reader.field(record, column);
        }
    }
    return 0;
}
