/*
 * Reads one named sheet of an .xls or .xlsx workbook into a header row of column names and a list
 * of text records, under limits on file and part size, cells and characters, with a stop flag and
 * progress counters taken from an optional Control. open() clears the last result, picks a reader
 * by the file's first bytes, then checks the required columns. .xls is read by FreeXL plus
 * XlsRecords in a child process, and the result comes back serialized with QDataStream. .xlsx is
 * streamed from the archive through PartDevice and PartXml, which count bytes, bound single tokens
 * and refuse declarations: the workbook, relationships, shared strings and styles parts are read
 * before the sheet. Both readers hand rows to takeRows, and every failure goes through fail(),
 * which sets the message and empties the result.
 */
#include "WorkbookReader.h"

#include "ProcessHelper.h"
#include "StringHelper.h"
#include "XlsRecords.h"

#include <freexl.h>
#include <quazip.h>
#include <quazipfile.h>

#include <QDataStream>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QTime>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// What kindOf finds at a path; Missing, Unreadable and Other each end open() with their own
// message, and the other two choose the reader.
enum class FileKind { Missing, Unreadable, Xls, Xlsx, Other };

// A workbook path as a message quotes it.
QString quotedPath(const QString &path)
{
    return StringHelper::Abbreviated(path, 200);
}

// "256 MB" for a limit in bytes.
QString megabytes(qint64 bytes)
{
    // Whole mebibytes, cut down: 268435456 gives "256 MB", and 300000000 gives "286 MB".
    return u"%1 MB"_s.arg(bytes >> 20);
}

QString stoppedMessage()
{
    // Used by both readers when the Control's stop flag ends a read; each caller also sets
    // m_stopped.
    return u"已停止读取Excel文件。"_s;
}

// Existence is tested first so a missing path is told apart from a directory or a file that cannot
// be opened. Only 8 bytes are read, and a shorter file yields a shorter head that matches neither
// signature, so it counts as Other.
FileKind kindOf(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists())
        return FileKind::Missing;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return FileKind::Unreadable;
    const QByteArray head = file.read(8);
    // The eight-byte signature the code takes as an .xls workbook.
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return FileKind::Xls;
    // A ZIP local file header. Any ZIP archive passes here, and readXlsx later turns one away when
    // it has no xl/workbook.xml.
    if (head.startsWith("PK\x03\x04"))
        return FileKind::Xlsx;
    return FileKind::Other;
}

// A sheet ends at cell XFD1048576.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// "AB12" → 27 (0-based column of the cell reference); -1 when there is none,
// kMaxColumns when it lies past the last column.
int columnOfReference(QStringView ref)
{
    // Letters are read as base 26 with A=1 until the first non-letter, so the row digits end the
    // loop. For "AB12": A gives 1, B gives 1*26+2=28, and 27 is returned. A reference that starts
    // with a digit, or an empty one, yields -1.
    int column = 0;
    int letters = 0;
    for (QChar c : ref) {
        if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c.unicode() - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            column = column * 26 + (c.unicode() - u'a' + 1);
        else
            break;
        // Testing after each letter keeps column at most kMaxColumns before the next multiply, so
        // a long run of letters cannot overflow int.
        if (column > kMaxColumns)
            return kMaxColumns;
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

// What a number format makes of a number.
struct NumberFormat
{
    // General means the number is shown by numberText. seconds only matters for Time and DateTime,
    // and decimals only for Percent.
    enum Kind { General, Date, Time, DateTime, Percent } kind = General;
    bool seconds = false; // times: shown with seconds
    int decimals = 0;     // percentages: digits after the point
};

// Built-in formats that are not General (ids of the file format; 27–36 and
// 50–58 are the Chinese dates and times).
NumberFormat builtInFormat(int id)
{
    // Any id not listed, such as 0 or the plain number and currency ids, falls to default and is
    // General.
    switch (id) {
    case 9:
        return {NumberFormat::Percent, false, 0};
    case 10:
        return {NumberFormat::Percent, false, 2};
    case 14: case 15: case 16: case 17:
    case 27: case 28: case 29: case 30: case 31: case 36:
    case 50: case 51: case 52: case 53: case 54: case 57: case 58:
        return {NumberFormat::Date};
    case 18: case 20: case 32: case 34: case 55:
        return {NumberFormat::Time, false};
    case 19: case 21: case 33: case 35: case 45: case 46: case 47: case 56:
        return {NumberFormat::Time, true};
    case 22:
        return {NumberFormat::DateTime, false};
    default:
        return {};
    }
}

// The format a code describes; its first section decides.
NumberFormat customFormat(const QString &code)
{
    // Literal text ("...", \x) and colours or locales ([Red], [$-804]) are not
    // codes; an elapsed time ([h], [mm], [ss]) is.
    QString plain;
    bool quoted = false;
    bool bracket = false;
    // plain collects the lowercased code characters outside quotes. Inside brackets only h, m and
    // s are kept, so "[h]:mm" counts as a time while "[Red]" loses its d and "[$-804]" adds
    // nothing.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Skips the escaped, repeated or padded character; at the end of the code the loop
            // simply stops.
            ++i; // the next character is shown or padded with, not a code
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u']') {
            bracket = false;
        } else if (c == u';') {
            // Only the first section (the one for positive numbers) is read.
            break;
        } else if (!bracket || c == u'h' || c == u'm' || c == u's') {
            plain += c;
        }
    }
    // A lone m could be month or minute, so only y, d or mmm mark a date and only h or s a time.
    // "mm:ss" is a Time with seconds; "yyyy-mm-dd hh:mm" is a DateTime without seconds.
    const bool date = plain.contains(u'y') || plain.contains(u'd') || plain.contains(u"mmm"_s);
    const bool time = plain.contains(u'h') || plain.contains(u's');
    if (date)
        return {time ? NumberFormat::DateTime : NumberFormat::Date, plain.contains(u's')};
    if (time)
        return {NumberFormat::Time, plain.contains(u's')};
    // Decimals are the 0 or # digits right after the first point. For "0.00%", point is 1 and
    // decimals is 2, so 0.1234 shows as "12.34%". With no point the loop never runs and decimals
    // stays 0.
    if (plain.contains(u'%')) {
        const qsizetype point = plain.indexOf(u'.');
        int decimals = 0;
        for (qsizetype i = point + 1; point >= 0 && i < plain.size(); ++i) {
            if (plain.at(i) == u'0' || plain.at(i) == u'#')
                ++decimals;
            else
                break;
        }
        return {NumberFormat::Percent, false, decimals};
    }
    return {};
}

NumberFormat formatOf(int id, const QString &code)
{
    // A code found in the styles part wins over the id. readXlsx passes an empty code for ids that
    // have no numFmt, which falls back to the built-in table.
    return code.isEmpty() ? builtInFormat(id) : customFormat(code);
}

// A date serial number (days since the start of the date system) as the date
// and time it stands for.
QDateTime dateOfSerial(double serial, bool date1904)
{
    // The 1900 system counts 1900-02-29, which never was, as Excel does: days
    // before it are counted from 1899-12-31, the rest from 1899-12-30.
    const QDate base = date1904 ? QDate(1904, 1, 1) : serial < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // The serial is rounded to whole seconds before it is split, so float error cannot turn a full
    // day into 23:59:59. For 45000.75 on the 1900 system, seconds is 3888064800, days is 45000 and
    // the rest is 64800, which gives 2023-03-15 18:00.
    const qint64 seconds = std::llround(serial * 86400.0);
    // This is a floor division: a negative count of seconds rounds toward the earlier day, so the
    // remainder added as time is never negative.
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    // Serial 1 gives 1900-01-01 from the 1899-12-31 base, and 61 gives 1900-03-01 from the
    // 1899-12-30 base. Serial 60 also lands on 1900-03-01.
    return QDateTime(base.addDays(days), QTime(0, 0).addSecs(int(seconds - days * 86400)));
}

// True for "12345678901234567" or "-3": digits only, at most 20 of them.
bool isWholeNumberText(const QString &raw)
{
    // A lone "-", a leading "+", blanks or a point all fail the test, so such text is parsed as a
    // double.
    const qsizetype start = raw.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = raw.size() - start;
    return digits >= 1 && digits <= 20
           && std::all_of(raw.cbegin() + start, raw.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A workbook string with its _xHHHH_ escapes decoded: spreadsheet programs
// write characters that XML cannot carry (control characters, a carriage
// return) that way, and _x005F_ for an underscore that would start one.
QString unescapedText(const QString &text)
{
    // Returns early without building a copy when no escape can be present.
    if (!text.contains(u"_x"_s))
        return text;
    const auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The closing underscore must lie inside the text. "_x000D_" becomes a carriage return and
        // "_x005F_" an underscore. The decoded character is not scanned again, because i moves
        // past the whole escape.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_'
            && std::all_of(text.cbegin() + i + 2, text.cbegin() + i + 6, isHex)) {
            // Four hex digits always fit in a ushort, so the conversion cannot overflow.
            out += QChar(char16_t(QStringView(text).mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 6;
            continue;
        }
        out += text.at(i);
    }
    return out;
}

// Why reading a part ended early.
enum class PartFailure { None, Missing, Broken, TooLarge, LongToken, Stopped, Declaration };

// One part of an .xlsx archive as it is unpacked: counts the bytes (whatever
// the archive declares), refuses more than the limit, and stops on request.
// markToken() tells it that the XML reader finished a token, so a single
// token longer than the token limit is refused before it is held whole.
class PartDevice final : public QIODevice
{
public:
    // m_file reads whichever file of the zip is current when start() is called. control may be
    // null, and progress is only asked for on the sheet part.
    PartDevice(QuaZip &zip, qint64 limit, qint64 tokenLimit, WorkbookReader::Control *control, bool progress)
        : m_file(&zip), m_limit(limit), m_tokenLimit(tokenLimit), m_control(control), m_progress(progress)
    {
    }
    // Closes the part when reading ended early or finishedWhole was never reached.
    ~PartDevice() override
    {
        if (m_file.isOpen())
            m_file.close();
    }

    // Opens the archive's current file, refusing it when its declared size is
    // over the limit.
    PartFailure start()
    {
        // The size declared in the archive is only a first check, since readData counts the bytes
        // actually unpacked whatever the header claims.
        if (!m_file.open(QIODevice::ReadOnly))
            return PartFailure::Broken;
        const qint64 declared = m_file.usize();
        if (declared > m_limit)
            return PartFailure::TooLarge;
        // The total is at least 1, so even an empty part reports a nonzero total.
        if (m_progress && m_control)
            m_control->total = std::max<qint64>(declared, 1);
        // Unbuffered, so each readData call answers a read of the XML reader directly and
        // m_delivered follows what the reader has been given.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        return PartFailure::None;
    }
    PartFailure failure() const { return m_failure; }
    // Called after every token. readData refuses once more than m_tokenLimit bytes have been
    // delivered since the last mark.
    void markToken() { m_tokenStart = m_delivered; }
    // True when the whole part came through and its checksum matched.
    bool finishedWhole()
    {
        if (m_failure != PartFailure::None)
            return false;
        m_file.close();
        // Called only after the XML loop has ended. Closing the QuaZipFile is where the zip
        // library reports a checksum or stream error.
        return m_file.getZipError() == UNZ_OK;
    }
    bool isSequential() const override { return true; }

protected:
    // The order matters: a recorded failure, then the stop flag, then the token span, then the
    // read. Returning -1 ends the XML reader's input, and the cause stays in m_failure for
    // PartXml::failure().
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failure != PartFailure::None)
            return -1;
        if (m_control && m_control->stop)
            return refuse(PartFailure::Stopped);
        if (m_delivered - m_tokenStart > m_tokenLimit)
            return refuse(PartFailure::LongToken);
        // At most one byte past the limit is asked for, which is enough to notice a part larger
        // than allowed. With a limit of 100 and 100 bytes delivered, 1 byte is requested; if it
        // arrives, m_delivered becomes 101 and the part is TooLarge, and if it does not, a part of
        // exactly 100 bytes passes.
        const qint64 got = m_file.read(data, std::min(maxSize, m_limit + 1 - m_delivered));
        if (got < 0 || m_file.getZipError() != UNZ_OK)
            return refuse(PartFailure::Broken);
        m_delivered += got;
        if (m_delivered > m_limit)
            return refuse(PartFailure::TooLarge);
        if (m_progress && m_control)
            m_control->done = m_delivered;
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 refuse(PartFailure why)
    {
        m_failure = why;
        return -1;
    }

    QuaZipFile m_file;
    qint64 m_limit;
    qint64 m_tokenLimit;
    WorkbookReader::Control *m_control;
    bool m_progress;
    qint64 m_delivered = 0;
    qint64 m_tokenStart = 0;
    PartFailure m_failure = PartFailure::None;
};

// The XML of one part, read token by token from a PartDevice. A document
// type declaration (and with it any entity) is refused.
class PartXml
{
public:
    // The reader gets the device only when the named part exists and opened within its declared
    // limit; otherwise atEnd() is true at once and failure() reports why.
    PartXml(QuaZip &zip, const QString &name, qint64 limit, qint64 tokenLimit, WorkbookReader::Control *control,
            bool progress = false)
        : m_device(zip, limit, tokenLimit, control, progress)
    {
        m_failure = zip.setCurrentFile(name) ? m_device.start() : PartFailure::Missing;
        if (m_failure == PartFailure::None)
            m_xml.setDevice(&m_device);
    }

    bool atEnd() const { return m_failure != PartFailure::None || m_xml.atEnd(); }
    // Every token is marked, so the token limit bounds each single token. A DTD or entity
    // reference raises an error, which makes atEnd() true, so no declaration is acted on past that
    // point.
    QXmlStreamReader::TokenType next()
    {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        m_device.markToken();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
            m_declaration = true;
            m_xml.raiseError(u"declaration"_s);
        }
        return token;
    }
    // The text of the current element (which holds only text).
    QString text()
    {
        QString out = m_xml.readElementText();
        m_device.markToken();
        return out;
    }
    QXmlStreamReader &xml() { return m_xml; }
    // Why the part could not be read whole; None when it was.
    PartFailure failure()
    {
        if (m_failure != PartFailure::None)
            return m_failure;
        if (m_device.failure() != PartFailure::None)
            return m_device.failure();
        if (m_declaration)
            return PartFailure::Declaration;
        if (m_xml.hasError())
            return PartFailure::Broken;
        return m_device.finishedWhole() ? PartFailure::None : PartFailure::Broken;
    }

private:
    PartDevice m_device;
    QXmlStreamReader m_xml;
    PartFailure m_failure = PartFailure::None;
    bool m_declaration = false;
};

// The shared strings of a workbook in one block of text.
class SharedStrings
{
public:
    // One block of text plus end offsets avoids keeping a separate string object for each entry.
    // Appending "ab", "" and "c" gives text "abc" and ends 2, 2, 3; at(1) is mid(2, 0), which is
    // empty, and at(2) is "c".
    void append(const QString &text)
    {
        m_text += text;
        m_ends.append(m_text.size());
    }
    qsizetype size() const { return m_ends.size(); }
    // Has no bounds check; readXlsx checks the index against size() first.
    QString at(qsizetype index) const
    {
        const qsizetype begin = index == 0 ? 0 : m_ends.at(index - 1);
        return m_text.mid(begin, m_ends.at(index) - begin);
    }

private:
    QString m_text;
    QList<qsizetype> m_ends;
};

} // namespace

// Always returns false so callers can write return fail(...). Clearing here means a failed read
// never leaves part of a sheet behind.
bool WorkbookReader::fail(const QString &message)
{
    m_error = message;
    m_columns.clear();
    m_records.clear();
    return false;
}

QString WorkbookReader::numberText(double value)
{
    // Finite whole numbers below 1e21 are written without an exponent: 3.0 becomes "3". Anything
    // else uses 15 significant digits, so 0.1+0.2 becomes "0.3" and 1e21 becomes "1e+21".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e21)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'g', 15);
}

// 0.25 with format id 9 gives "25%", and with id 10 it gives "25.00%". 45000.75 with id 22 gives
// "2023-03-15 18:00".
QString WorkbookReader::shownNumber(double value, int formatId, const QString &formatCode, bool date1904)
{
    const NumberFormat format = formatOf(formatId, formatCode);
    const bool dated = format.kind == NumberFormat::Date || format.kind == NumberFormat::DateTime
                       || format.kind == NumberFormat::Time;
    // A date outside what the file formats can hold is shown as the number.
    if (!std::isfinite(value) || (dated && (value < 0 || value >= 2958466)))
        return numberText(value);
    const QDateTime when = dated ? dateOfSerial(value, date1904) : QDateTime();
    const QString time = when.time().toString(format.seconds ? u"HH:mm:ss"_s : u"HH:mm"_s);
    switch (format.kind) {
    case NumberFormat::Date:
        return when.date().toString(u"yyyy-MM-dd"_s);
    case NumberFormat::DateTime:
        return when.date().toString(u"yyyy-MM-dd"_s) + u' ' + time;
    case NumberFormat::Time:
        return time;
    case NumberFormat::Percent:
        return QString::number(value * 100, 'f', format.decimals) + u'%';
    case NumberFormat::General:
        break;
    }
    return numberText(value);
}

// An unknown column or a record out of range gives an empty string. So does a record shorter than
// the header, since .xlsx rows end at their last kept cell. With duplicate column names the first
// one wins.
QString WorkbookReader::field(int record, const QString &column) const
{
    const int index = m_columns.indexOf(column);
    if (index < 0 || record < 0 || record >= m_records.size())
        return {};
    const QStringList &row = m_records.at(record);
    return index < row.size() ? row.at(index) : QString();
}

// All state is reset first, so a result or error from an earlier call never shows through.
// Required names are compared exactly, and case-sensitively, with the trimmed header; the first
// one missing is reported. A sheet with no rows has no columns, so it succeeds only when nothing
// is required.
bool WorkbookReader::open(const QString &path, const QString &sheet, const QStringList &requiredColumns)
{
    m_error.clear();
    m_stopped = false;
    m_columns.clear();
    m_records.clear();
    bool read = false;
    try {
        switch (kindOf(path)) {
        case FileKind::Missing:
            return fail(u"找不到Excel文件：%1"_s.arg(quotedPath(path)));
        case FileKind::Unreadable:
            return fail(u"无法读取Excel文件：%1"_s.arg(quotedPath(path)));
        case FileKind::Other:
            return fail(u"“%1”不是Excel工作簿（.xls或.xlsx文件）。"_s.arg(quotedPath(path)));
        case FileKind::Xls:
            read = readXls(path, sheet);
            break;
        case FileKind::Xlsx:
            read = readXlsx(path, sheet);
            break;
        }
    } catch (const std::bad_alloc &) {
        m_columns.clear();
        m_records.clear();
        return fail(u"内存不足，无法读取Excel文件：%1"_s.arg(quotedPath(path)));
    }
    if (!read)
        return false;
    for (const QString &name : requiredColumns) {
        if (!m_columns.contains(name))
            return fail(u"工作表“%1”缺少列“%2”，请检查第一行的列名。"_s.arg(sheet, name));
    }
    return true;
}

// An empty list leaves both columns and records empty. The first row becomes the header after
// trimming. A row is dropped only when every cell under the header is empty: under a 3-name
// header, ["", "", "", "x"] is dropped.
void WorkbookReader::takeRows(QList<QStringList> rows)
{
    if (rows.isEmpty())
        return;
    for (QString &name : rows.first())
        name = name.trimmed();
    m_columns = rows.takeFirst();
    for (QStringList &row : rows) {
        // Values right of the header row have no column name and do not count.
        const auto end = row.cbegin() + std::min(row.size(), m_columns.size());
        const bool blank = std::all_of(row.cbegin(), end, [](const QString &s) { return s.isEmpty(); });
        if (!blank)
            m_records.append(std::move(row));
    }
}

namespace {

// The rows of an .xls sheet, or why there are none.
struct XlsSheet
{
    // Sent through QDataStream as ok, error, rows, and readXls reads them back in the same order.
    bool ok = false;
    QString error;
    QList<QStringList> rows;
};

// Runs in the child process. An exact sheet name wins wherever it stands, and otherwise the first
// case-insensitive match is used. Each cell takes its text from XlsRecords when it has one there,
// and from FreeXL's value otherwise.
XlsSheet readXlsSheet(const QString &path, const QString &sheet, const WorkbookReader::Limits &limits)
{
    const QString broken = u"Excel文件已损坏或不完整，无法读取：%1"_s.arg(quotedPath(path));
    const void *handle = nullptr;
    const QByteArray nativePath = QFile::encodeName(path);
    if (freexl_open(nativePath.constData(), &handle) != FREEXL_OK) {
        // A failed open may still have produced a handle, which is closed here.
        if (handle)
            freexl_close(handle);
        return {false, broken, {}};
    }
    // Closes the handle on every way out.
    const std::unique_ptr<const void, int (*)(const void *)> guard(handle, freexl_close);

    unsigned int sheetCount = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        return {false, broken, {}};
    int found = -1;
    QString foundName;
    for (unsigned int i = 0; i < sheetCount; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, (unsigned short)i, &name) != FREEXL_OK || !name)
            continue;
        const QString sheetName = QString::fromUtf8(name);
        if (sheetName == sheet) {
            found = int(i);
            foundName = sheetName;
            break;
        }
        // found < 0 keeps only the first case-insensitive match; a later exact match still
        // replaces it through the branch above.
        if (found < 0 && sheetName.compare(sheet, Qt::CaseInsensitive) == 0) {
            found = int(i);
            foundName = sheetName;
        }
    }
    if (found < 0)
        return {false, u"工作簿中没有工作表“%1”。"_s.arg(sheet), {}};
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(handle, (unsigned short)found) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK)
        return {false, broken, {}};
    // Multiplying in qint64 keeps rows × columns from overflowing: 65536 rows × 256 columns is
    // 16777216.
    if (qint64(rowCount) * columnCount > limits.cells)
        return {false,
                u"工作表“%1”太大：超过%2个单元格（行数×列数），无法导入。"_s.arg(sheet).arg(limits.cells),
                {}};

    // What FreeXL leaves out or shows otherwise: formula results, booleans,
    // numbers in their number format.
    QFile file(path);
    // The whole file is read into memory again, which readXls's size check bounds. If it cannot be
    // reopened, an empty Cells is passed on and its ok decides.
    const XlsRecords::Cells shown =
        file.open(QIODevice::ReadOnly) ? XlsRecords::ReadCells(file.readAll(), foundName, rowCount, columnCount) : XlsRecords::Cells{};
    if (!shown.ok)
        return {false, broken, {}};

    QList<QStringList> rows;
    rows.reserve(rowCount);
    qint64 characters = 0;
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList row;
        row.reserve(columnCount);
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                return {false, broken, {}};
            const auto own = shown.cells.constFind(XlsRecords::Key(r, c));
            if (own != shown.cells.cend()) {
                row.append(*own);
            } else {
                switch (value.type) {
                case FREEXL_CELL_INT:
                    row.append(QString::number(value.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    row.append(WorkbookReader::numberText(value.value.double_value));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    row.append(QString::fromUtf8(value.value.text_value));
                    break;
                default:
                    row.append(QString());
                }
            }
            // Characters add up over the whole sheet but are tested once per row, so the last row
            // may go past the limit before it is refused. The message divides by 10000 because the
            // count is given in units of 万.
            characters += row.constLast().size();
        }
        if (characters > limits.characters)
            return {false, u"工作表“%1”的文字太多（超过%2万字），无法导入。"_s.arg(sheet).arg(limits.characters / 10000),
                    {}};
        rows.append(std::move(row));
    }
    return {true, {}, std::move(rows)};
}

} // namespace

// The file size is checked before anything is opened. The stop flag is checked only once, before
// the child process starts. A memory failure in the child is reported as such, and anything else
// that ends the child early is reported as a damaged file.
bool WorkbookReader::readXls(const QString &path, const QString &sheet)
{
    if (QFileInfo(path).size() > m_limits.xlsFileBytes)
        return fail(u"Excel文件超过%1，无法导入：%2"_s.arg(megabytes(m_limits.xlsFileBytes), quotedPath(path)));
    if (m_control && m_control->stop) {
        m_stopped = true;
        return fail(stoppedMessage());
    }
    // FreeXL itself crashes on some damaged files; read in a child process,
    // such a file is told as damaged and the program goes on.
    const Limits limits = m_limits;
    QByteArray bytes;
    const bool finished = ProcessHelper::RunIsolated(
        [&] {
            XlsSheet read;
            try {
                read = readXlsSheet(path, sheet, limits);
            } catch (const std::bad_alloc &) {
                read = {false, u"内存不足，无法读取Excel文件：%1"_s.arg(quotedPath(path)), {}};
            }
            QByteArray out;
            QDataStream stream(&out, QIODevice::WriteOnly);
            stream << read.ok << read.error << read.rows;
            return out;
        },
        bytes);
    XlsSheet read;
    QDataStream stream(bytes);
    // The bytes are decoded before `finished` is checked. A child that did not finish, or a short
    // or garbled stream, both end in the same message.
    stream >> read.ok >> read.error >> read.rows;
    if (!finished || stream.status() != QDataStream::Ok)
        return fail(u"Excel文件已损坏或不完整，无法读取：%1"_s.arg(quotedPath(path)));
    if (!read.ok)
        return fail(read.error);
    takeRows(std::move(read.rows));
    return true;
}

// Parts are read in a fixed order: the workbook part gives the sheet's relationship id and date
// system, the relationships part gives the sheet's path, and the shared strings and styles parts
// are optional, before the sheet is streamed. Each PartXml lives in its own block, so its part is
// closed before the next setCurrentFile.
bool WorkbookReader::readXlsx(const QString &path, const QString &sheet)
{
    const QString brokenArchive = u"Excel文件（.xlsx）的压缩包已损坏或不完整，无法读取：%1"_s.arg(quotedPath(path));
    // The failure of reading part `name`, told; always false.
    auto partFailed = [&](const QString &name, PartFailure why, qint64 limit) {
        switch (why) {
        case PartFailure::Stopped:
            m_stopped = true;
            return fail(stoppedMessage());
        case PartFailure::TooLarge:
            return fail(u"Excel文件（.xlsx）中的%1解压后超过%2，无法导入：%3"_s.arg(name, megabytes(limit),
                                                                                   quotedPath(path)));
        case PartFailure::LongToken:
            return fail(u"Excel文件（.xlsx）中的%1含有超过%2的单个单元格或标记，无法导入：%3"_s.arg(
                name, megabytes(m_limits.tokenBytes), quotedPath(path)));
        case PartFailure::Declaration:
            return fail(u"Excel文件（.xlsx）的内容已损坏（%1 含有文档类型或实体声明），无法读取：%2"_s.arg(
                name, quotedPath(path)));
        case PartFailure::Missing:
        case PartFailure::None:
            return fail(brokenArchive);
        case PartFailure::Broken:
            break;
        }
        return fail(u"Excel文件（.xlsx）的内容已损坏（%1 格式错误），无法读取：%2"_s.arg(name, quotedPath(path)));
    };
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return fail(brokenArchive);
    const qint64 partLimit = m_limits.otherPartBytes;

    const QString workbookPart = u"xl/workbook.xml"_s;
    // An archive without this part is told as not a workbook at all, rather than as broken.
    if (!zip.setCurrentFile(workbookPart))
        return fail(u"“%1”不是Excel工作簿（.xls或.xlsx文件）。"_s.arg(quotedPath(path)));

    // Sheet name → relationship id; the date system.
    QString relationId;
    bool date1904 = false;
    {
        PartXml part(zip, workbookPart, partLimit, m_limits.tokenBytes, m_control);
        QString nearMatch;
        while (!part.atEnd()) {
            part.next();
            QXmlStreamReader &xml = part.xml();
            if (xml.isStartElement() && xml.name() == u"workbookPr") {
                const auto flag = xml.attributes().value(u"date1904"_s);
                date1904 = flag == u"1" || flag == u"true";
            } else if (xml.isStartElement() && xml.name() == u"sheet") {
                const QString name = xml.attributes().value(u"name"_s).toString();
                QString id;
                // a.name() is the local name, so the relationship id is found whatever namespace
                // prefix it carries.
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == u"id")
                        id = a.value().toString();
                }
                // The first exact match is kept. nearMatch holds the first case-insensitive match
                // and is used only when no exact one exists.
                if (name == sheet && relationId.isEmpty())
                    relationId = id;
                else if (nearMatch.isEmpty() && name.compare(sheet, Qt::CaseInsensitive) == 0)
                    nearMatch = id;
            }
        }
        if (const PartFailure why = part.failure(); why != PartFailure::None)
            return partFailed(workbookPart, why, partLimit);
        if (relationId.isEmpty())
            relationId = nearMatch;
    }
    if (relationId.isEmpty())
        return fail(u"工作簿中没有工作表“%1”。"_s.arg(sheet));

    QString sheetPart;
    const QString relsPart = u"xl/_rels/workbook.xml.rels"_s;
    {
        PartXml part(zip, relsPart, partLimit, m_limits.tokenBytes, m_control);
        while (!part.atEnd()) {
            part.next();
            QXmlStreamReader &xml = part.xml();
            if (xml.isStartElement() && xml.name() == u"Relationship"
                && xml.attributes().value(u"Id"_s) == relationId) {
                const QString target = xml.attributes().value(u"Target"_s).toString();
                // A target starting with / is taken from the archive root, and any other is joined
                // to xl/. So "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml". When
                // several Relationship elements match, the last one wins.
                sheetPart = target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target;
            }
        }
        if (const PartFailure why = part.failure(); why != PartFailure::None)
            return partFailed(relsPart, why, partLimit);
    }
    if (sheetPart.isEmpty())
        return fail(brokenArchive);

    SharedStrings shared;
    const QString sharedPart = u"xl/sharedStrings.xml"_s;
    // Without this part the list stays empty, and any s cell in the sheet then fails as Broken.
    if (zip.setCurrentFile(sharedPart)) {
        PartXml part(zip, sharedPart, partLimit, m_limits.tokenBytes, m_control);
        QString current;
        // Counts nesting inside rPh, so the t runs of phonetic text are left out. An si's text is
        // the concatenation of all its other t runs, which covers rich text.
        int phonetic = 0;
        while (!part.atEnd()) {
            part.next();
            QXmlStreamReader &xml = part.xml();
            if (xml.isStartElement()) {
                if (xml.name() == u"si")
                    current.clear();
                else if (xml.name() == u"rPh")
                    ++phonetic;
                else if (xml.name() == u"t" && phonetic == 0)
                    current += unescapedText(part.text());
            } else if (xml.isEndElement()) {
                if (xml.name() == u"si")
                    shared.append(current);
                else if (xml.name() == u"rPh")
                    --phonetic;
            }
        }
        if (const PartFailure why = part.failure(); why != PartFailure::None)
            return partFailed(sharedPart, why, partLimit);
    }

    // Cell style index → number format id and code.
    QList<QPair<int, QString>> styleFormats;
    const QString stylesPart = u"xl/styles.xml"_s;
    if (zip.setCurrentFile(stylesPart)) {
        PartXml part(zip, stylesPart, partLimit, m_limits.tokenBytes, m_control);
        // A code is attached to an xf only if its numFmt came earlier in the part; the index of an
        // xf within cellXfs is the style number a cell's s attribute refers to.
        QHash<int, QString> codes;
        bool inCellXfs = false;
        while (!part.atEnd()) {
            part.next();
            QXmlStreamReader &xml = part.xml();
            if (xml.isStartElement()) {
                if (xml.name() == u"numFmt")
                    codes.insert(xml.attributes().value(u"numFmtId"_s).toInt(),
                                 xml.attributes().value(u"formatCode"_s).toString());
                else if (xml.name() == u"cellXfs")
                    inCellXfs = true;
                else if (inCellXfs && xml.name() == u"xf") {
                    const int id = xml.attributes().value(u"numFmtId"_s).toInt();
                    styleFormats.append({id, codes.value(id)});
                }
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        if (const PartFailure why = part.failure(); why != PartFailure::None)
            return partFailed(stylesPart, why, partLimit);
    }

    // The sheet is streamed; only the cells under the header row are kept,
    // up to the limits of cells (rows holding values × columns of the header
    // row) and characters. Rows come in order (the file format wants them
    // so); a row without values costs nothing, nor does a stray value right
    // of the header row (XFD1048576).
    const qint64 sheetLimit = m_limits.sheetPartBytes;
    QList<QStringList> rows;
    {
        if (!zip.setCurrentFile(sheetPart))
            return fail(brokenArchive);
        PartXml part(zip, sheetPart, sheetLimit, m_limits.tokenBytes, m_control, true);
        // rowIndex and nextColumn are 0-based and follow the file's own row and cell order,
        // filling in missing r attributes.
        int rowIndex = -1;
        int nextColumn = 0;
        int lastKept = -1; // row index of rows.last()
        int headerWidth = -1; // known once a row below the header holds a value
        qint64 cellCount = 0;
        qint64 characters = 0;
        while (!part.atEnd()) {
            part.next();
            QXmlStreamReader &xml = part.xml();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"row") {
                const int r = xml.attributes().value(u"r"_s).toInt();
                // A missing or unparsable r counts as the row after the last one. Repeating the
                // last kept row is allowed, but going back before it is not.
                rowIndex = r > 0 ? r - 1 : rowIndex + 1;
                nextColumn = 0;
                if (rowIndex >= kMaxRows || rowIndex < lastKept)
                    return partFailed(sheetPart, PartFailure::Broken, sheetLimit);
            } else if (xml.name() == u"c" && rowIndex >= 0) {
                const QXmlStreamAttributes attrs = xml.attributes();
                // A cell without a reference is placed just right of the previous cell in its row.
                int column = columnOfReference(attrs.value(u"r"_s));
                if (column < 0)
                    column = nextColumn;
                if (column >= kMaxColumns)
                    return partFailed(sheetPart, PartFailure::Broken, sheetLimit);
                nextColumn = column + 1;
                const QString type = attrs.value(u"t"_s).toString();
                const int style = attrs.value(u"s"_s).toInt();
                QString raw;
                QString inlineText;
                // Reads the cell's children up to its end tag. An error, whether from the device
                // or the XML, yields Invalid and ends this loop, and the outer loop then stops so
                // failure() can report the cause.
                while (part.next() != QXmlStreamReader::Invalid) {
                    if (xml.isEndElement() && xml.name() == u"c")
                        break;
                    if (xml.isStartElement() && xml.name() == u"v")
                        raw = part.text();
                    else if (xml.isStartElement() && xml.name() == u"t")
                        inlineText += unescapedText(part.text());
                }
                if (xml.hasError())
                    break;
                QString text;
                // s is a shared-string index, inlineStr has its text in t runs, and b is a
                // boolean. str, e and a cell without a value are kept as written; every other type
                // is read as a number.
                if (type == u"s") {
                    bool ok = false;
                    const int index = raw.toInt(&ok);
                    if (!ok || index < 0 || index >= shared.size())
                        return partFailed(sheetPart, PartFailure::Broken, sheetLimit);
                    text = shared.at(index);
                } else if (type == u"inlineStr") {
                    text = inlineText;
                } else if (type == u"b") {
                    text = raw.trimmed() == u"1" || raw.trimmed() == u"true" ? u"TRUE"_s : u"FALSE"_s;
                } else if (type == u"str" || type == u"e" || raw.isEmpty()) {
                    text = raw;
                } else {
                    bool ok = false;
                    const double value = raw.toDouble(&ok);
                    // A style index outside cellXfs falls back to format 0, which is General.
                    const QPair<int, QString> format = style >= 0 && style < styleFormats.size()
                                                           ? styleFormats.at(style)
                                                           : QPair<int, QString>{0, {}};
                    // A whole number in General format keeps the digits the
                    // file holds, even past what a double carries.
                    if (!ok || (formatOf(format.first, format.second).kind == NumberFormat::General
                                && isWholeNumberText(raw)))
                        text = raw;
                    else
                        text = shownNumber(value, format.first, format.second, date1904);
                }
                // Empty cells are skipped entirely, so a row without a value never becomes a row
                // in rows. The header is the first row that has any value, and its width ends at
                // its last non-empty cell.
                if (text.isEmpty())
                    continue;
                // The header width is fixed at the first value found in a later row, and the count
                // starts with the header's own cells. With a header 5 wide and a limit of 20,
                // three data rows bring the count to 20 and a fourth fails at 25.
                if (rowIndex != lastKept && !rows.isEmpty() && headerWidth < 0) {
                    headerWidth = int(rows.first().size());
                    cellCount = headerWidth;
                }
                // Values right of the header are dropped before a row is made or counted, so a row
                // whose only values lie there costs nothing.
                if (headerWidth >= 0 && column >= headerWidth)
                    continue;
                if (rowIndex != lastKept) {
                    rows.append(QStringList());
                    lastKept = rowIndex;
                    if (headerWidth >= 0 && (cellCount += headerWidth) > m_limits.cells)
                        return fail(u"工作表“%1”太大：超过%2个单元格（行数×列数），无法导入。"_s.arg(sheet).arg(
                            m_limits.cells));
                }
                // Only the cells that are kept count toward the character limit.
                if ((characters += text.size()) > m_limits.characters)
                    return fail(u"工作表“%1”的文字太多（超过%2万字），无法导入。"_s.arg(sheet).arg(
                        m_limits.characters / 10000));
                QStringList &row = rows.last();
                // The row grows with empty strings up to the column. If a column repeats in the
                // same row, the later value wins.
                if (row.size() <= column)
                    row.resize(column + 1);
                row[column] = std::move(text);
            }
        }
        // Also reached when the loop stopped on an XML error, which failure() then reports.
        if (const PartFailure why = part.failure(); why != PartFailure::None)
            return partFailed(sheetPart, why, sheetLimit);
    }
    takeRows(std::move(rows));
    return true;
}
