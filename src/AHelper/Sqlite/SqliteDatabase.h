#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

struct sqlite3;

// A database failure. The message is the text shown to the user; code is the
// engine's primary result code (0 when the failure is not the engine's) and
// systemError the error number of a failed file operation.
class SqliteError : public std::runtime_error
{
public:
    explicit SqliteError(const QString &message, int code = 0, int systemError = 0);
    QString message() const { return m_message; }
    int code() const { return m_code; }
    int systemError() const { return m_systemError; }

private:
    QString m_message;
    int m_code = 0;
    int m_systemError = 0;
};

// The complete result of a query, fetched into memory. Every value is text:
// integers in decimal, reals in the locale's format, NULL as empty text.
class SqliteTable
{
public:
    SqliteTable() = default;
    SqliteTable(QStringList columns, QList<QStringList> rows);

    int RowCount() const { return int(m_rows.size()); }
    bool Eof() const { return m_pos >= m_rows.size(); }
    bool Bof() const { return m_pos <= 0; }
    void Next();
    void Prev();
    void MoveFirst() { m_pos = 0; }
    int Row() const { return m_pos; }
    QStringList ColumnNames() const { return m_columns; }

    // The value of a column of the current row; the name is matched without
    // regard to case, and of two same-named columns the first is read.
    // Throws "Table is at End of File" past the last row and
    // "Field not found in dataset: <name>" for an unknown column.
    QString FieldAsString(const QString &column) const;
    int FieldAsInteger(const QString &column) const;

private:
    QStringList m_columns;
    QList<QStringList> m_rows;
    qsizetype m_pos = 0;
};

// One keyed connection per database file, opened on first use and kept for the
// run: SQLCipher derives the key on every open, which is far too slow to repeat
// for each statement. Each statement still commits on its own.
//
// When the file is replaced on disk while its connection is held (the bank was
// rebuilt), the next Open notices it, retires the old connection (kept open
// for reading, to match old rows to new ones) and opens the new file. A write
// that was waiting for the file's lock while it was replaced notices it too
// (ExecTogether), so no change ever goes to the replaced file.
class SqliteDatabase final
{
public:
    // The connection for a file, opened with the key when not yet open.
    // Throws SqliteError (in Chinese, naming the file) when the file is missing,
    // cannot be opened, or is not a database this key opens. Never writes to it.
    static SqliteDatabase &Open(const QString &path, const QByteArray &key);
    // Closes every held connection, retired ones too.
    static void CloseAll();
    // How often the file at path was replaced and reopened in this run.
    static int Generation(const QString &path);
    // The connection that was current in an earlier generation of path; null
    // when that generation is the current one or unknown.
    static SqliteDatabase *Retired(const QString &path, int generation);

    // Runs a query and fetches all rows. Values bind to ? in order.
    SqliteTable Query(const QString &sql, const QVariantList &params = {});
    // Runs one statement (or several without parameters).
    void Exec(const QString &sql, const QVariantList &params = {});
    // Runs statements (text, parameters) as one transaction: all or nothing.
    // False, with nothing written, when the file was replaced on disk by the
    // time its write lock was had: the change belongs in the new file (Open
    // again and repeat).
    bool ExecTogether(const QList<QPair<QString, QVariantList>> &statements);
    // Rows changed by the last statement.
    int Changes() const;
    // Why a write cannot happen now, as an engine error; none when a test
    // write (rolled back) succeeds.
    void CheckWritable();
    // Whether the file this connection has open is no longer at its path.
    bool HasMoved() const;

    ~SqliteDatabase();
    Q_DISABLE_COPY_MOVE(SqliteDatabase)

private:
    SqliteDatabase(sqlite3 *db, QString path) : m_db(db), m_path(std::move(path)) {}
    template<typename PreparedFn, typename RowFn>
    void run(const QString &sql, const QVariantList &params, PreparedFn &&onPrepared, RowFn &&onRow);

    sqlite3 *m_db = nullptr;
    QString m_path;
};
