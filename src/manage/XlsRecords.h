#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The cells of an .xls sheet that FreeXL leaves out or shows otherwise, read
// from the file's BIFF8 records: formula results (the value the spreadsheet
// program stored with the formula), booleans, error values, and numbers in
// their number format (dates, times, percentages).
namespace XlsRecords {

// Row and column of a cell as one key.
constexpr quint64 Key(quint32 row, quint32 column)
{
    return (quint64(row) << 16) | column;
}

struct Cells
{
    // False when the file is damaged; a workbook of an older format (BIFF5 and
    // before) is no failure, it just gives no cells.
    bool ok = false;
    QHash<quint64, QString> cells;
};

// The cells of sheet `sheet` of the .xls file `file` within its first `rows`
// rows and `columns` columns.
Cells ReadCells(const QByteArray &file, const QString &sheet, quint32 rows, quint32 columns);

} // namespace XlsRecords
