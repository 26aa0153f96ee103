#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// One sheet of a spreadsheet workbook (.xls through FreeXL, .xlsx streamed
// from its zip archive), first row as column names, every cell as text as the
// spreadsheet shows it. Reading is bounded (see Limits) and may run on a
// worker thread, stopped through a Control. Failures are told in Chinese by
// errorString().
class WorkbookReader final
{
public:
    // What a workbook may hold before it is refused as too large.
    struct Limits
    {
        // Unpacked size of the sheet part of an .xlsx; it is streamed, so this
        // bounds the time a read takes, not its memory.
        qint64 sheetPartBytes = 256LL << 20;
        // Unpacked size of each other part (shared strings, styles, workbook),
        // which are kept while the sheet is read.
        qint64 otherPartBytes = 32LL << 20;
        // Size of an .xls file (read whole by FreeXL).
        qint64 xlsFileBytes = 128LL << 20;
        // Cells kept: rows holding values × columns of the header row.
        qint64 cells = 500000;
        // Characters kept in all cells together.
        qint64 characters = 16LL << 20;
        // Longest single XML token (a tag, a cell's text).
        qint64 tokenBytes = 4LL << 20;
    };

    // Shared with the thread that waits for a read: progress in bytes of the
    // sheet, and a request to stop.
    struct Control
    {
        std::atomic<bool> stop{false};
        std::atomic<qint64> done{0};
        std::atomic<qint64> total{0};
    };

    WorkbookReader() = default;
    Q_DISABLE_COPY_MOVE(WorkbookReader)

    void setLimits(const Limits &limits) { m_limits = limits; }
    void setControl(Control *control) { m_control = control; }

    // Reads sheet `sheet` of the workbook at `path` and checks that every
    // name of `requiredColumns` heads a column. False on any failure.
    bool open(const QString &path, const QString &sheet, const QStringList &requiredColumns = {});

    QString errorString() const { return m_error; }
    // True when the last open() ended because the Control asked it to.
    bool wasStopped() const { return m_stopped; }
    QStringList columns() const { return m_columns; }
    // Records below the header row; rows with no value under the header row
    // are left out.
    int recordCount() const { return int(m_records.size()); }
    // The text of the cell in column `column` of record `record`; empty for a
    // blank cell or an unknown column.
    QString field(int record, const QString &column) const;

    // The text of a number as the General format shows it: whole numbers in
    // full ("12345678901234568"), others with up to 15 significant digits.
    static QString numberText(double value);
    // The text of number `value` shown in number format `formatId` of code
    // `formatCode` (empty for a built-in format): dates, times, percentages.
    static QString shownNumber(double value, int formatId, const QString &formatCode, bool date1904 = false);

private:
    bool fail(const QString &message);
    bool readXls(const QString &path, const QString &sheet);
    bool readXlsx(const QString &path, const QString &sheet);
    void takeRows(QList<QStringList> rows);

    Limits m_limits;
    Control *m_control = nullptr;
    QString m_error;
    bool m_stopped = false;
    QStringList m_columns;
    QList<QStringList> m_records;
};
