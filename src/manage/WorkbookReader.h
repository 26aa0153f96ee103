#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One sheet of a spreadsheet workbook (.xls through FreeXL, .xlsx read from
// its zip archive), first row as column names, every cell as text. Failures
// are told in Chinese by errorString().
class WorkbookReader final
{
public:
    WorkbookReader() = default;
    Q_DISABLE_COPY_MOVE(WorkbookReader)

    // Reads sheet `sheet` of the workbook at `path` and checks that every
    // name of `requiredColumns` heads a column. False on any failure.
    bool open(const QString &path, const QString &sheet, const QStringList &requiredColumns = {});

    QString errorString() const { return m_error; }
    QStringList columns() const { return m_columns; }
    // Records below the header row; rows with no value under the header row
    // are left out.
    int recordCount() const { return int(m_records.size()); }
    // The text of the cell in column `column` of record `record`; empty for a
    // blank cell or an unknown column.
    QString field(int record, const QString &column) const;

    // The text of a numeric cell: whole numbers without a fraction ("12").
    static QString numberText(double value);

private:
    bool fail(const QString &message);
    bool readXls(const QString &path, const QString &sheet);
    bool readXlsx(const QString &path, const QString &sheet);
    void takeRows(QList<QStringList> rows);

    QString m_error;
    QStringList m_columns;
    QList<QStringList> m_records;
};
