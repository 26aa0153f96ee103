/*
 * Keeps one keyed connection per file path for the run and copies every query result into an
 * in-memory SqliteTable of text. Open reuses the held connection unless the file at its path was
 * replaced. In that case it moves the old connection to a retired list, which Generation and
 * Retired index, and opens the new file through KeyedOpen. Query, Exec, ExecTogether and
 * CheckWritable all go through run, which prepares the statements of one text in turn and throws
 * SqliteError with the engine's codes.
 */
#include "SqliteDatabase.h"
#include "KeyedOpen.h"

#include <QDir>
#include <QHash>
#include <QLocale>

#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

SqliteError::SqliteError(const QString &message, int code, int systemError)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code), m_systemError(systemError)
{
}

SqliteTable::SqliteTable(QStringList columns, QList<QStringList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

void SqliteTable::Next()
{
    if (m_pos < m_rows.size())
        ++m_pos;
}

void SqliteTable::Prev()
{
    if (m_pos > 0)
        --m_pos;
}

QString SqliteTable::FieldAsString(const QString &column) const
{
    if (Eof())
        throw SqliteError(u"Table is at End of File"_s);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return m_rows.at(m_pos).at(i);
    }
    throw SqliteError(u"Field not found in dataset: "_s + column);
}

int SqliteTable::FieldAsInteger(const QString &column) const
{
    // toInt gives 0 for text that is not a whole number, which includes the empty text of a NULL
    // and a real such as "1.5".
    return FieldAsString(column).toInt();
}

namespace {

using Connections = QHash<QString, std::shared_ptr<SqliteDatabase>>;

Connections &connections()
{
    // The map is a function-local static built on first use. Its shared_ptrs keep each connection
    // open until CloseAll or the end of the program.
    static Connections held;
    return held;
}

// Connections of files replaced on disk, by path, oldest first.
QHash<QString, QList<std::shared_ptr<SqliteDatabase>>> &retired()
{
    static QHash<QString, QList<std::shared_ptr<SqliteDatabase>>> held;
    return held;
}

QString engineMessage(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// "<step>.\nError [<code>]: <description>.\n"<statement>": <engine message>"
QString statementError(const char *step, int code, const QString &sql, sqlite3 *db)
{
    return u"%1.\nError [%2]: %3.\n\"%4\": %5"_s.arg(QLatin1String(step))
        .arg(code)
        .arg(QString::fromUtf8(sqlite3_errstr(code)), sql, engineMessage(db));
}

void bind(sqlite3_stmt *stmt, const QVariantList &params)
{
    // SQLite binds are 1-based.
    for (int i = 0; i < params.size() && i < sqlite3_bind_parameter_count(stmt); ++i) {
        const QVariant &value = params.at(i);
        if (value.isNull()) {
            sqlite3_bind_null(stmt, i + 1);
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes the engine copy the bytes, because the local QByteArray ends
            // with this block.
            sqlite3_bind_blob(stmt, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                   || value.typeId() == QMetaType::Bool) {
            sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(stmt, i + 1, value.toDouble());
        } else {
            const QByteArray utf8 = value.toString().toUtf8();
            sqlite3_bind_text(stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
}

QString columnText(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        // Uses 15 significant digits in the current locale, so 0.5 can read as "0,5" under a
        // locale with a decimal comma.
        return QLocale().toString(sqlite3_column_double(stmt, column), 'g', 15);
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    }
}

} // namespace

SqliteDatabase &SqliteDatabase::Open(const QString &path, const QByteArray &key)
{
    Connections &held = connections();
    if (auto it = held.constFind(path); it != held.constEnd()) {
        if (!(*it)->HasMoved())
            return **it;
        // The replaced file's connection stays open, appended as the newest retired one, so
        // Generation for this path rises by one.
        retired()[path] << *it;
        held.remove(path);
    }

    // No creating: a missing or moved bank must not be replaced by an empty file.
    KeyedOpen opened(path, key, KeyedOpen::Access::ReadWrite, 2000);
    const QString shown = QDir::toNativeSeparators(path);
    switch (opened.fault()) {
    case KeyedOpen::Fault::None:
        break;
    case KeyedOpen::Fault::Missing:
        throw SqliteError(u"找不到题库数据库文件“%1”。\n请重新安装墨禾驾考，或把 Data 文件夹放回程序所在的文件夹。"_s
                              .arg(shown));
    case KeyedOpen::Fault::CannotOpen:
        throw SqliteError(u"无法打开题库数据库文件“%1”：%2"_s.arg(shown, opened.detail()));
    case KeyedOpen::Fault::NoCipher:
        throw SqliteError(u"题库数据库文件“%1”无法解密：数据库引擎不支持加密。"_s.arg(shown));
    case KeyedOpen::Fault::Busy:
    case KeyedOpen::Fault::NotABank:
    // A lock, a wrong key, a corrupt file and other read failures all get this one message, with
    // the engine's detail appended.
    case KeyedOpen::Fault::ReadFailed:
        throw SqliteError(u"无法读取题库数据库文件“%1”：文件已损坏、不是墨禾驾考的题库，或密钥不符。文件没有被改动。\n（%2）"_s
                              .arg(shown, opened.detail()));
    }
    // A file that opens but has no schema objects is refused instead of being kept as a bank.
    if (opened.objects() == 0)
        throw SqliteError(u"题库数据库文件“%1”是空的，不是墨禾驾考的题库。文件没有被改动。"_s.arg(shown));
    auto connection = std::shared_ptr<SqliteDatabase>(new SqliteDatabase(opened.take(), path));
    held.insert(path, connection);
    return *connection;
}

void SqliteDatabase::CloseAll()
{
    // Dropping the last shared_ptrs closes each handle. References returned earlier by Open must
    // not be used after this.
    connections().clear();
    retired().clear();
}

int SqliteDatabase::Generation(const QString &path)
{
    // The count is 0 until the file is first replaced, and 2 after two replacements.
    return int(retired().value(path).size());
}

SqliteDatabase *SqliteDatabase::Retired(const QString &path, int generation)
{
    const auto old = retired().value(path);
    // Generation g is the g-th retired connection. After two replacements, 0 is the original file,
    // 1 the second, and 2 (the current one) gives null.
    return generation >= 0 && generation < old.size() ? old.at(generation).get() : nullptr;
}

bool SqliteDatabase::HasMoved() const
{
    int moved = 0;
    return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close(m_db);
}

template<typename PreparedFn, typename RowFn>
void SqliteDatabase::run(const QString &sql, const QVariantList &params, PreparedFn &&onPrepared, RowFn &&onRow)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = utf8.constData();
    bool first = true;
    // Each prepare consumes one statement and moves tail to the next, so in "A; B" statement A
    // runs fully before B is prepared.
    while (tail && *tail) {
        sqlite3_stmt *raw = nullptr;
        int rc = sqlite3_prepare_v2(m_db, tail, -1, &raw, &tail);
        if (rc != SQLITE_OK)
            throw SqliteError(statementError("Could not prepare SQL statement", rc, sql, m_db), rc & 0xff,
                              sqlite3_system_errno(m_db));
        if (!raw) // only white space or a comment was left
            break;
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(raw, sqlite3_finalize);
        if (first)
            bind(raw, params);
        first = false;
        onPrepared(raw);
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
            onRow(raw);
        if (rc != SQLITE_DONE)
            throw SqliteError(statementError("Error executing SQL statement", rc, sql, m_db), rc & 0xff,
                              sqlite3_system_errno(m_db));
    }
}

SqliteTable SqliteDatabase::Query(const QString &sql, const QVariantList &params)
{
    QStringList columns;
    QList<QStringList> rows;
    // Columns come from the statement itself, so an empty result still knows them.
    const auto readColumns = [&](sqlite3_stmt *stmt) {
        // Each statement resets the names, so the last statement's columns are the ones reported,
        // while rows from every statement accumulate.
        columns.clear();
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            columns << QString::fromUtf8(sqlite3_column_name(stmt, i));
    };
    run(sql, params, readColumns, [&](sqlite3_stmt *stmt) {
        QStringList row;
        row.reserve(columns.size());
        for (int i = 0; i < int(columns.size()); ++i)
            row << columnText(stmt, i);
        rows << row;
    });
    return SqliteTable(columns, rows);
}

void SqliteDatabase::Exec(const QString &sql, const QVariantList &params)
{
    run(sql, params, [](sqlite3_stmt *) {}, [](sqlite3_stmt *) {});
}

bool SqliteDatabase::ExecTogether(const QList<QPair<QString, QVariantList>> &statements)
{
    // A rebuild holds the lock while it reads the marks and puts the new file
    // in place; a write that waited for it must not go to the old file.
    Exec(u"BEGIN IMMEDIATE"_s);
    // BEGIN IMMEDIATE has taken the write lock, waiting under the busy timeout if needed. HasMoved
    // then tells whether a rebuild replaced the file meanwhile.
    if (HasMoved()) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    try {
        for (const auto &[sql, params] : statements)
            Exec(sql, params);
        Exec(u"COMMIT"_s);
    } catch (const SqliteError &) {
        // The rollback's own result is ignored, so the original SqliteError reaches the caller.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return true;
}

void SqliteDatabase::CheckWritable()
{
    // A change to the schema page needs the journal, as every answer does; it
    // is rolled back at once, so the file is never changed.
    Exec(u"BEGIN IMMEDIATE"_s);
    try {
        // A failure here (read-only file, full disk, lock) is rethrown after the rollback. Success
        // is rolled back as well.
        Exec(u"CREATE TABLE mohe_write_check (x)"_s);
    } catch (const SqliteError &) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int SqliteDatabase::Changes() const
{
    // Counts only the most recent INSERT, UPDATE or DELETE on this connection; a later COMMIT does
    // not reset it.
    return sqlite3_changes(m_db);
}
