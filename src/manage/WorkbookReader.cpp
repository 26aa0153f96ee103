#include "WorkbookReader.h"

#include "Platform.h"

#include "StringHelper.h"

#include <freexl.h>
#include <quazip.h>
#include <quazipfile.h>

#include <QDataStream>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

#include <QTime>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class FileKind { Missing, Unreadable, Xls, Xlsx, Other };

// A workbook path as a message quotes it.
QString quotedPath(const QString &path)
{
    return StringHelper::Abbreviated(path, 200);
}

FileKind kindOf(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists())
        return FileKind::Missing;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return FileKind::Unreadable;
    const QByteArray head = file.read(8);
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return FileKind::Xls;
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
    int column = 0;
    int letters = 0;
    for (QChar c : ref) {
        if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c.unicode() - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            column = column * 26 + (c.unicode() - u'a' + 1);
        else
            break;
        if (column > kMaxColumns)
            return kMaxColumns;
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

// Number formats that show a date or a date and time.
enum class DateKind { None, Date, DateTime };

DateKind dateKindOfFormat(int id, const QString &code)
{
    if (id >= 14 && id <= 17)
        return DateKind::Date;
    if (id == 22)
        return DateKind::DateTime;
    if (id < 164)
        return DateKind::None;
    // Literal text ("...") and bracketed parts ([Red], [$-804]) are not date codes.
    QString plain;
    bool quoted = false;
    bool bracket = false;
    for (QChar c : code) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            bracket = true;
        else if (!quoted && c == u']')
            bracket = false;
        else if (!quoted && !bracket)
            plain += c.toLower();
    }
    if (!plain.contains(u'y') && !plain.contains(u'd'))
        return DateKind::None;
    return plain.contains(u'h') ? DateKind::DateTime : DateKind::Date;
}

QString dateText(double serial, DateKind kind)
{
    // Day 0 of the 1900 date system counted as Excel does (it keeps 1900-02-29).
    const QDate base(1899, 12, 30);
    const double days = std::floor(serial);
    const QDate date = base.addDays(qint64(days));
    if (kind == DateKind::Date)
        return date.toString(u"yyyy-MM-dd"_s);
    const int seconds = int(std::lround((serial - days) * 86400.0)) % 86400;
    return date.toString(u"yyyy-MM-dd"_s) + u' ' + QTime(0, 0).addSecs(seconds).toString(u"HH:mm:ss"_s);
}

// A workbook string with its _xHHHH_ escapes decoded: spreadsheet programs
// write characters that XML cannot carry (control characters, a carriage
// return) that way, and _x005F_ for an underscore that would start one.
QString unescapedText(const QString &text)
{
    if (!text.contains(u"_x"_s))
        return text;
    const auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_'
            && std::all_of(text.cbegin() + i + 2, text.cbegin() + i + 6, isHex)) {
            out += QChar(char16_t(QStringView(text).mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 6;
            continue;
        }
        out += text.at(i);
    }
    return out;
}

// Reads whole parts of an .xlsx archive; remembers the first failure.
class XlsxArchive
{
public:
    explicit XlsxArchive(const QString &path) : m_zip(path) { m_ok = m_zip.open(QuaZip::mdUnzip); }
    bool isOpen() const { return m_ok; }
    bool has(const QString &name) { return m_zip.setCurrentFile(name); }
    // The part's bytes; false when it is missing or cannot be unpacked.
    bool read(const QString &name, QByteArray &out)
    {
        if (!m_zip.setCurrentFile(name))
            return false;
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        out = file.readAll();
        const bool readFine = file.getZipError() == UNZ_OK;
        file.close();
        return readFine && file.getZipError() == UNZ_OK;
    }

private:
    QuaZip m_zip;
    bool m_ok = false;
};

} // namespace

bool WorkbookReader::fail(const QString &message)
{
    m_error = message;
    m_columns.clear();
    m_records.clear();
    return false;
}

QString WorkbookReader::numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString WorkbookReader::field(int record, const QString &column) const
{
    const int index = m_columns.indexOf(column);
    if (index < 0 || record < 0 || record >= m_records.size())
        return {};
    const QStringList &row = m_records.at(record);
    return index < row.size() ? row.at(index) : QString();
}

bool WorkbookReader::open(const QString &path, const QString &sheet, const QStringList &requiredColumns)
{
    m_error.clear();
    m_columns.clear();
    m_records.clear();
    bool read = false;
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
    if (!read)
        return false;
    for (const QString &name : requiredColumns) {
        if (!m_columns.contains(name))
            return fail(u"工作表“%1”缺少列“%2”，请检查第一行的列名。"_s.arg(sheet, name));
    }
    return true;
}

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
    bool ok = false;
    QString error;
    QList<QStringList> rows;
};

XlsSheet readXlsSheet(const QString &path, const QString &sheet)
{
    const QString broken = u"Excel文件已损坏或不完整，无法读取：%1"_s.arg(quotedPath(path));
    const void *handle = nullptr;
    const QByteArray nativePath = QFile::encodeName(path);
    if (freexl_open(nativePath.constData(), &handle) != FREEXL_OK) {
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
    for (unsigned int i = 0; i < sheetCount; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, (unsigned short)i, &name) != FREEXL_OK || !name)
            continue;
        const QString sheetName = QString::fromUtf8(name);
        if (sheetName == sheet) {
            found = int(i);
            break;
        }
        if (found < 0 && sheetName.compare(sheet, Qt::CaseInsensitive) == 0)
            found = int(i);
    }
    if (found < 0)
        return {false, u"工作簿中没有工作表“%1”。"_s.arg(sheet), {}};
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(handle, (unsigned short)found) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK)
        return {false, broken, {}};

    QList<QStringList> rows;
    rows.reserve(rowCount);
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList row;
        row.reserve(columnCount);
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                return {false, broken, {}};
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
        rows.append(std::move(row));
    }
    return {true, {}, std::move(rows)};
}

} // namespace

bool WorkbookReader::readXls(const QString &path, const QString &sheet)
{
    // FreeXL itself crashes on some damaged files; read in a child process,
    // such a file is told as damaged and the program goes on.
    QByteArray bytes;
    const bool finished = Platform::RunIsolated(
        [&] {
            const XlsSheet read = readXlsSheet(path, sheet);
            QByteArray out;
            QDataStream stream(&out, QIODevice::WriteOnly);
            stream << read.ok << read.error << read.rows;
            return out;
        },
        bytes);
    XlsSheet read;
    QDataStream stream(bytes);
    stream >> read.ok >> read.error >> read.rows;
    if (!finished || stream.status() != QDataStream::Ok)
        return fail(u"Excel文件已损坏或不完整，无法读取：%1"_s.arg(quotedPath(path)));
    if (!read.ok)
        return fail(read.error);
    takeRows(std::move(read.rows));
    return true;
}

bool WorkbookReader::readXlsx(const QString &path, const QString &sheet)
{
    const QString brokenArchive = u"Excel文件（.xlsx）的压缩包已损坏或不完整，无法读取：%1"_s.arg(quotedPath(path));
    auto brokenXml = [&](const QString &part) {
        return fail(u"Excel文件（.xlsx）的内容已损坏（%1 格式错误），无法读取：%2"_s.arg(part, path));
    };
    XlsxArchive zip(path);
    if (!zip.isOpen())
        return fail(brokenArchive);

    QByteArray bytes;
    const QString workbookPart = u"xl/workbook.xml"_s;
    if (!zip.has(workbookPart))
        return fail(u"“%1”不是Excel工作簿（.xls或.xlsx文件）。"_s.arg(quotedPath(path)));
    if (!zip.read(workbookPart, bytes))
        return fail(brokenArchive);

    // Sheet name → relationship id.
    QString relationId;
    {
        QXmlStreamReader xml(bytes);
        QString nearMatch;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                const QString name = xml.attributes().value(u"name"_s).toString();
                QString id;
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == u"id")
                        id = a.value().toString();
                }
                if (name == sheet && relationId.isEmpty())
                    relationId = id;
                else if (nearMatch.isEmpty() && name.compare(sheet, Qt::CaseInsensitive) == 0)
                    nearMatch = id;
            }
        }
        if (xml.hasError())
            return brokenXml(workbookPart);
        if (relationId.isEmpty())
            relationId = nearMatch;
    }
    if (relationId.isEmpty())
        return fail(u"工作簿中没有工作表“%1”。"_s.arg(sheet));

    QString sheetPart;
    const QString relsPart = u"xl/_rels/workbook.xml.rels"_s;
    if (!zip.read(relsPart, bytes))
        return fail(brokenArchive);
    {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship"
                && xml.attributes().value(u"Id"_s) == relationId) {
                const QString target = xml.attributes().value(u"Target"_s).toString();
                sheetPart = target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target;
            }
        }
        if (xml.hasError())
            return brokenXml(relsPart);
    }
    if (sheetPart.isEmpty())
        return fail(brokenArchive);

    QStringList shared;
    const QString sharedPart = u"xl/sharedStrings.xml"_s;
    if (zip.has(sharedPart)) {
        if (!zip.read(sharedPart, bytes))
            return fail(brokenArchive);
        QXmlStreamReader xml(bytes);
        QString current;
        int phonetic = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"si")
                    current.clear();
                else if (xml.name() == u"rPh")
                    ++phonetic;
                else if (xml.name() == u"t" && phonetic == 0)
                    current += unescapedText(xml.readElementText());
            } else if (xml.isEndElement()) {
                if (xml.name() == u"si")
                    shared.append(current);
                else if (xml.name() == u"rPh")
                    --phonetic;
            }
        }
        if (xml.hasError())
            return brokenXml(sharedPart);
    }

    // Cell style index → date kind, from the number formats of the styles.
    QList<DateKind> styleDates;
    const QString stylesPart = u"xl/styles.xml"_s;
    if (zip.has(stylesPart)) {
        if (!zip.read(stylesPart, bytes))
            return fail(brokenArchive);
        QXmlStreamReader xml(bytes);
        QHash<int, QString> codes;
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"numFmt")
                    codes.insert(xml.attributes().value(u"numFmtId"_s).toInt(),
                                 xml.attributes().value(u"formatCode"_s).toString());
                else if (xml.name() == u"cellXfs")
                    inCellXfs = true;
                else if (inCellXfs && xml.name() == u"xf") {
                    const int id = xml.attributes().value(u"numFmtId"_s).toInt();
                    styleDates.append(dateKindOfFormat(id, codes.value(id)));
                }
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        if (xml.hasError())
            return brokenXml(stylesPart);
    }

    if (!zip.read(sheetPart, bytes))
        return fail(brokenArchive);
    QMap<int, QMap<int, QString>> cells;
    {
        QXmlStreamReader xml(bytes);
        int rowIndex = -1;
        int nextColumn = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"row") {
                const int r = xml.attributes().value(u"r"_s).toInt();
                rowIndex = r > 0 ? r - 1 : rowIndex + 1;
                nextColumn = 0;
                if (rowIndex >= kMaxRows)
                    return brokenXml(sheetPart);
            } else if (xml.name() == u"c" && rowIndex >= 0) {
                const QXmlStreamAttributes attrs = xml.attributes();
                int column = columnOfReference(attrs.value(u"r"_s));
                if (column < 0)
                    column = nextColumn;
                if (column >= kMaxColumns)
                    return brokenXml(sheetPart);
                nextColumn = column + 1;
                const QString type = attrs.value(u"t"_s).toString();
                const int style = attrs.value(u"s"_s).toInt();
                QString raw;
                QString inlineText;
                while (xml.readNext() != QXmlStreamReader::Invalid) {
                    if (xml.isEndElement() && xml.name() == u"c")
                        break;
                    if (xml.isStartElement() && xml.name() == u"v")
                        raw = xml.readElementText();
                    else if (xml.isStartElement() && xml.name() == u"t")
                        inlineText += unescapedText(xml.readElementText());
                }
                if (xml.hasError())
                    break;
                QString text;
                if (type == u"s") {
                    bool ok = false;
                    const int index = raw.toInt(&ok);
                    if (!ok || index < 0 || index >= shared.size())
                        return brokenXml(sheetPart);
                    text = shared.at(index);
                } else if (type == u"inlineStr") {
                    text = inlineText;
                } else if (type == u"b") {
                    text = raw == u"1" ? u"TRUE"_s : u"FALSE"_s;
                } else if (type == u"str" || type == u"e" || raw.isEmpty()) {
                    text = raw;
                } else {
                    bool ok = false;
                    const double value = raw.toDouble(&ok);
                    const DateKind date = style < styleDates.size() ? styleDates.at(style) : DateKind::None;
                    text = !ok ? raw : date != DateKind::None ? dateText(value, date) : numberText(value);
                }
                cells[rowIndex][column] = text;
            }
        }
        if (xml.hasError())
            return brokenXml(sheetPart);
    }

    // Only the rows that hold cells (the others are blank), each only as wide
    // as the header row: a cell right of it has no column name. A stray value
    // far out (XFD1048576) costs one cell, not a grid up to it.
    QList<QStringList> rows;
    int headerWidth = -1;
    for (const QMap<int, QString> &cellsOfRow : std::as_const(cells)) {
        const int rowWidth = cellsOfRow.lastKey() + 1;
        if (headerWidth < 0)
            headerWidth = rowWidth;
        QStringList row(std::min(rowWidth, headerWidth));
        for (auto it = cellsOfRow.cbegin(); it != cellsOfRow.cend() && it.key() < row.size(); ++it)
            row[it.key()] = it.value();
        rows.append(std::move(row));
    }
    takeRows(std::move(rows));
    return true;
}
