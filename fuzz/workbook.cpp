// The import workbook reader on any file: .xls through FreeXL, .xlsx through
// QuaZip, anything else refused.
#include "FuzzSupport.h"
#include "WorkbookReader.h"

#include <cstring>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // FreeXL itself crashes on some damaged .xls files (fuzz/known); the
    // short runs of the test suite leave .xls out so that they test our code.
    static const bool skipXls = qEnvironmentVariableIsSet("MOHE_FUZZ_SKIP_XLS");
    if (skipXls && size >= 8 && std::memcmp(data, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
        return 0;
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
