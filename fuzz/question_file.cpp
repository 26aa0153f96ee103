// The bank builder's question files: parsing and checking any file, and the
// value escapes, whose written form must read back as the value.
#include "BankSource.h"
#include "FuzzSupport.h"

using namespace Qt::StringLiterals;

namespace {

// The value must encode to a single line. It must then survive the file's path, UTF-8 out and in
// plus the parser's trim, and decode without error to exactly the value. So leading or trailing
// spaces must be written in a form that trimming does not strip.
void CheckWrittenForm(const QString &value)
{
    const QString written = BankSource::encodeValue(value);
    FUZZ_CHECK(!written.contains(u'\n') && !written.contains(u'\r'), written);
    // The file is UTF-8 and the parser trims each line.
    const QString read = QString::fromUtf8(written.toUtf8()).trimmed();
    QString back, error;
    FUZZ_CHECK(BankSource::decodeValue(read, back, error), written + u": "_s + error);
    FUZZ_CHECK(back == value, u"«%1» written «%2» read «%3»"_s.arg(value, written, back));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so the work folder and the picture fixtures are made once per process, not per
    // input.
    static const QString dir = FuzzSupport::WorkDir();
    static const QString pictures = [] {
        const QString folder = FuzzSupport::WorkDir() + u"/pictures"_s;
        FuzzSupport::WriteFile(folder + u"/sign.svg"_s, "<svg/>");
        FuzzSupport::WriteFile(folder + u"/photo.jpg"_s, "jpg");
        FuzzSupport::WriteFile(folder + u"/turn/01.svg"_s, "<svg/>");
        return folder;
    }();
    const QStringList tables = BankSource::tableNames();
    // The input's length picks the table. With four names, for instance, a 10-byte input takes
    // index 2.
    const QString table = tables.at(int(size % size_t(tables.size())));
    const QString path = dir + u'/' + table + u".txt"_s;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzSupport::WriteFile(path, bytes);

    SourceTable parsed;
    SourceError error;
    if (BankSource::parseFile(path, table, pictures, parsed, error)) {
        for (qsizetype i = 0; i < parsed.questions.size(); ++i) {
            const SourceQuestion &q = parsed.questions.at(i);
            // Parsed ids must run 1, 2, 3… in file order.
            FUZZ_CHECK(q.id == i + 1, QString::number(q.id));
            for (const QString *value : {&q.question, &q.optionA, &q.optionB, &q.optionC, &q.optionD, &q.answer,
                                         &q.analysis, &q.picName})
                CheckWrittenForm(*value);
        }
    } else {
        // A rejected file must come with a message saying why.
        FUZZ_CHECK(!error.message.isEmpty(), error.toString());
    }
    // The raw input is also checked as a value, covering text that parsing never yields as a
    // field.
    CheckWrittenForm(QString::fromUtf8(bytes));
    return 0;
}
