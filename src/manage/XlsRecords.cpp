#include "XlsRecords.h"

#include "WorkbookReader.h"

#include <QList>
#include <QtEndian>

#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace XlsRecords {

namespace {

quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

double f64(const QByteArray &b, qsizetype at)
{
    const quint64 bits = qFromLittleEndian<quint64>(b.constData() + at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// The streams of a compound file (the container of an .xls workbook).
class CompoundFile
{
public:
    explicit CompoundFile(const QByteArray &file) : m_file(file) {}

    // The stream named `name` of the root storage; nothing when the file is
    // damaged or has no such stream.
    std::optional<QByteArray> stream(const QString &name)
    {
        if (m_file.size() < 512 || !m_file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
            return {};
        const int shift = u16(m_file, 0x1E);
        if (shift != 9 && shift != 12)
            return {};
        m_sectorSize = 1 << shift;
        if (!readFat())
            return {};
        const std::optional<QByteArray> directory = chain(u32(m_file, 0x30), m_fat, m_sectorSize, nullptr);
        if (!directory || directory->size() < 128)
            return {};
        const quint32 cutoff = u32(m_file, 0x38);
        for (qsizetype at = 0; at + 128 <= directory->size(); at += 128) {
            const int nameBytes = u16(*directory, at + 0x40);
            if (nameBytes < 2 || nameBytes > 64 || (*directory)[at + 0x42] != 2)
                continue;
            const QString entry = QString::fromUtf16(
                reinterpret_cast<const char16_t *>(directory->constData() + at), nameBytes / 2 - 1);
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(*directory, at + 0x74);
            const quint32 size = u32(*directory, at + 0x78);
            std::optional<QByteArray> bytes;
            if (size >= cutoff) {
                bytes = chain(start, m_fat, m_sectorSize, nullptr);
            } else {
                // Small streams live in 64-byte pieces of the root's stream.
                const std::optional<QByteArray> miniFatBytes = chain(u32(m_file, 0x3C), m_fat, m_sectorSize, nullptr);
                const std::optional<QByteArray> container =
                    chain(u32(*directory, 0x74), m_fat, m_sectorSize, nullptr);
                if (!miniFatBytes || !container)
                    return {};
                QList<quint32> miniFat;
                for (qsizetype i = 0; i + 4 <= miniFatBytes->size(); i += 4)
                    miniFat.append(u32(*miniFatBytes, i));
                bytes = chain(start, miniFat, 64, &*container);
            }
            if (!bytes || bytes->size() < qsizetype(size))
                return {};
            bytes->truncate(size);
            return bytes;
        }
        return {};
    }

private:
    bool readFat()
    {
        QList<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors.append(u32(m_file, 0x4C + 4 * i));
        quint32 difat = u32(m_file, 0x44);
        for (int guard = 0; difat < kEndOfChain && guard < sectorCount() && fatSectors.size() <= sectorCount();
             ++guard) {
            const qsizetype at = offsetOf(difat);
            if (at < 0)
                return false;
            for (int i = 0; i < m_sectorSize / 4 - 1; ++i)
                fatSectors.append(u32(m_file, at + 4 * i));
            difat = u32(m_file, at + m_sectorSize - 4);
        }
        const quint32 count = u32(m_file, 0x2C);
        // A table longer than the file has sectors only repeats itself.
        for (quint32 i = 0; i < count && i < quint32(fatSectors.size()) && m_fat.size() <= sectorCount(); ++i) {
            const qsizetype at = offsetOf(fatSectors.at(i));
            if (at < 0)
                return false;
            for (int j = 0; j < m_sectorSize / 4; ++j)
                m_fat.append(u32(m_file, at + 4 * j));
        }
        return !m_fat.isEmpty();
    }
    int sectorCount() const { return int(m_file.size() / m_sectorSize); }
    // Offset of sector `sector` in the file; -1 when it lies outside.
    qsizetype offsetOf(quint32 sector) const
    {
        const qint64 at = (qint64(sector) + 1) * m_sectorSize;
        return sector < kEndOfChain && at + m_sectorSize <= m_file.size() ? qsizetype(at) : -1;
    }
    // The bytes of the chain starting at `start` through table `fat`, in
    // sectors of `size` bytes of the file (or of `container`).
    std::optional<QByteArray> chain(quint32 start, const QList<quint32> &fat, int size,
                                    const QByteArray *container) const
    {
        QByteArray out;
        quint32 sector = start;
        for (qsizetype steps = 0; sector != kEndOfChain; ++steps) {
            if (sector >= quint32(fat.size()) || steps > fat.size() || out.size() > m_file.size())
                return {};
            if (container) {
                const qint64 at = qint64(sector) * size;
                if (at + size > container->size())
                    return {};
                out.append(container->constData() + at, size);
            } else {
                const qsizetype at = offsetOf(sector);
                if (at < 0)
                    return {};
                out.append(m_file.constData() + at, size);
            }
            sector = fat.at(sector);
        }
        return out;
    }

    const QByteArray &m_file;
    int m_sectorSize = 512;
    QList<quint32> m_fat;
};

// One BIFF record: its type and its bytes within the stream.
struct Record
{
    quint16 type = 0;
    QByteArray data;
};

// The records of a stream from an offset on, one at a time; each record's
// bytes are copied only when it is read.
class RecordWalk
{
public:
    RecordWalk(const QByteArray &stream, qsizetype at) : m_stream(stream), m_at(at) {}
    // The next record; false at the end of the stream or on a record that
    // runs past it (m_damaged).
    bool next(Record &record)
    {
        if (m_at + 4 > m_stream.size())
            return false;
        record.type = u16(m_stream, m_at);
        const quint16 length = u16(m_stream, m_at + 2);
        if (m_at + 4 + length > m_stream.size()) {
            m_damaged = true;
            return false;
        }
        record.data = m_stream.mid(m_at + 4, length);
        m_at += 4 + length;
        return true;
    }
    // The type of the record next() gives next; 0 at the end.
    quint16 peek() const { return m_at + 4 <= m_stream.size() ? u16(m_stream, m_at) : 0; }
    bool damaged() const { return m_damaged; }

private:
    const QByteArray &m_stream;
    qsizetype m_at;
    bool m_damaged = false;
};

// A string of the file format at `at` of `data` with a length of `lengthBytes`
// (1 or 2) bytes; nothing when it runs past the end.
std::optional<QString> unicodeString(const QByteArray &data, qsizetype at, int lengthBytes)
{
    if (at + lengthBytes + 1 > data.size())
        return {};
    const int count = lengthBytes == 1 ? quint8(data[at]) : u16(data, at);
    const quint8 flags = quint8(data[at + lengthBytes]);
    qsizetype pos = at + lengthBytes + 1;
    if (flags & 0x08)
        pos += 2; // rich text runs counted
    if (flags & 0x04)
        pos += 4; // East Asian phonetic size
    const qsizetype bytes = (flags & 0x01) ? qsizetype(count) * 2 : count;
    if (pos + bytes > data.size())
        return {};
    if (flags & 0x01)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(data.constData() + pos), count);
    return QString::fromLatin1(data.constData() + pos, count);
}

// The text of a STRING record (a formula's text result), which continues in
// CONTINUE records when long; each continuation starts with its own flags.
QString formulaString(const QByteArray &first, RecordWalk &walk)
{
    if (first.size() < 3)
        return {};
    const int count = u16(first, 0);
    QString out;
    QByteArray part = first;
    bool wide = first[2] & 0x01;
    qsizetype pos = 3;
    while (true) {
        const int charSize = wide ? 2 : 1;
        const qsizetype take = std::min<qsizetype>((part.size() - pos) / charSize, count - out.size());
        out += wide ? QString::fromUtf16(reinterpret_cast<const char16_t *>(part.constData() + pos), take)
                    : QString::fromLatin1(part.constData() + pos, take);
        Record more;
        if (out.size() >= count || walk.peek() != 0x003C || !walk.next(more) || more.data.isEmpty())
            break;
        part = more.data;
        wide = part[0] & 0x01;
        pos = 1;
    }
    return out;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return u"#NULL!"_s;
    case 0x07: return u"#DIV/0!"_s;
    case 0x0F: return u"#VALUE!"_s;
    case 0x17: return u"#REF!"_s;
    case 0x1D: return u"#NAME?"_s;
    case 0x24: return u"#NUM!"_s;
    case 0x2A: return u"#N/A"_s;
    default: return u"#ERROR!"_s;
    }
}

double rkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

} // namespace

Cells ReadCells(const QByteArray &file, const QString &sheet, quint32 rows, quint32 columns)
{
    CompoundFile compound(file);
    const std::optional<QByteArray> stream = compound.stream(u"Workbook"_s);
    if (!stream)
        return {compound.stream(u"Book"_s).has_value(), {}};

    // The workbook's globals: date system, number formats, cell styles and
    // where each sheet begins; they end at the first EOF record.
    bool date1904 = false;
    QHash<int, QString> codes;
    QList<int> xfFormats;
    qint64 sheetAt = -1;
    RecordWalk globals(*stream, 0);
    Record r;
    if (!globals.next(r) || r.type != 0x0809)
        return {};
    while (globals.next(r) && r.type != 0x000A) {
        if (r.type == 0x0022 && r.data.size() >= 2) {
            date1904 = u16(r.data, 0) == 1;
        } else if (r.type == 0x041E && r.data.size() >= 2) {
            if (const std::optional<QString> code = unicodeString(r.data, 2, 2))
                codes.insert(u16(r.data, 0), *code);
        } else if (r.type == 0x00E0 && r.data.size() >= 4) {
            xfFormats.append(u16(r.data, 2));
        } else if (r.type == 0x0085 && r.data.size() >= 8) {
            if (unicodeString(r.data, 6, 1) == sheet && sheetAt < 0)
                sheetAt = u32(r.data, 0);
        }
    }
    if (globals.damaged() || sheetAt < 0 || sheetAt >= stream->size())
        return {};

    Cells out{true, {}};
    // Cells outside the sheet's dimensions are not read (nor kept).
    auto set = [&](const QByteArray &d, const QString &text) {
        if (u16(d, 0) < rows && u16(d, 2) < columns)
            out.cells.insert(Key(u16(d, 0), u16(d, 2)), text);
    };
    auto number = [&](quint16 row, quint16 column, quint16 xf, double value) {
        if (row >= rows || column >= columns)
            return;
        const int format = xf < xfFormats.size() ? xfFormats.at(xf) : 0;
        out.cells.insert(Key(row, column), WorkbookReader::shownNumber(value, format, codes.value(format), date1904));
    };
    RecordWalk walk(*stream, qsizetype(sheetAt));
    while (walk.next(r) && r.type != 0x000A) {
        const QByteArray &d = r.data;
        switch (r.type) {
        case 0x0203: // NUMBER
            if (d.size() >= 14)
                number(u16(d, 0), u16(d, 2), u16(d, 4), f64(d, 6));
            break;
        case 0x027E: // RK
            if (d.size() >= 10)
                number(u16(d, 0), u16(d, 2), u16(d, 4), rkValue(u32(d, 6)));
            break;
        case 0x00BD: // MULRK
            for (qsizetype at = 4, column = u16(d, 2); d.size() >= 6 && at + 6 <= d.size() - 2; at += 6, ++column)
                number(u16(d, 0), quint16(column), u16(d, at), rkValue(u32(d, at + 2)));
            break;
        case 0x0205: // BOOLERR
            if (d.size() >= 8)
                set(d, d[7] ? errorText(quint8(d[6])) : d[6] ? u"TRUE"_s : u"FALSE"_s);
            break;
        case 0x0006: // FORMULA, with the value it had when saved
            if (d.size() < 14)
                break;
            if (u16(d, 12) != 0xFFFF) {
                number(u16(d, 0), u16(d, 2), u16(d, 4), f64(d, 6));
                break;
            }
            switch (quint8(d[6])) {
            case 0: { // text, in the STRING record after any shared or array formula
                QString text;
                while (walk.peek() == 0x04BC || walk.peek() == 0x0221) {
                    Record skipped;
                    walk.next(skipped);
                }
                Record string;
                if (walk.peek() == 0x0207 && walk.next(string))
                    text = formulaString(string.data, walk);
                set(d, text);
                break;
            }
            case 1:
                set(d, d[8] ? u"TRUE"_s : u"FALSE"_s);
                break;
            case 2:
                set(d, errorText(quint8(d[8])));
                break;
            default:
                set(d, QString());
            }
            break;
        default:
            break;
        }
    }
    if (walk.damaged())
        return {};
    return out;
}

} // namespace XlsRecords
