#include "PreviousBank.h"
#include "KeyedOpen.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

struct Column
{
    QString name;
    QString type;
    bool notNull = false;
    bool hasDefault = false;
};

// The declared columns of a table; none when the file lacks the table.
QList<Column> columnsOf(sqlite3 *db, const QString &table)
{
    QList<Column> columns;
    // The table name is double-quoted so that unusual names still parse; a table the file lacks
    // yields no rows, and a statement that fails to prepare also gives an empty list.
    const QByteArray sql = "PRAGMA table_info(\"" + table.toUtf8() + "\")";
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return columns;
    // Columns of table_info: cid, name, type, notnull, dflt_value, pk.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // A NULL name or type gives an empty string; an untyped column has an empty type.
        columns << Column{QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1))),
                          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2))),
                          sqlite3_column_int(stmt, 3) != 0, sqlite3_column_type(stmt, 4) != SQLITE_NULL};
    }
    sqlite3_finalize(stmt);
    return columns;
}

// Case-insensitive, as SQLite column names are.
bool hasColumn(const QList<Column> &columns, const QString &name)
{
    return std::any_of(columns.cbegin(), columns.cend(),
                       [&](const Column &c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QByteArray quoted(const QString &name)
{
    return '"' + name.toUtf8() + '"';
}

// Chinese, for whoever runs the build: the learner's file was left alone.
QString busyText(const QString &path, int busyTimeoutMs)
{
    return u"题库文件“%1”正被另一个程序使用（例如正在答题的墨禾驾考），等了 %2 秒仍未释放。"
           "没有生成新题库，原有的文件和其中的答题记录都原样保留；请稍后再试，或先关闭墨禾驾考。"_s
        .arg(QDir::toNativeSeparators(path))
        .arg(busyTimeoutMs / 1000.0);
}

QString failedText(const QString &path, const QString &detail)
{
    return u"无法读取原有的题库文件“%1”：%2。没有生成新题库，原有的文件原样保留。"_s.arg(
        QDir::toNativeSeparators(path), detail);
}

bool isLock(int rc)
{
    // Masking off the extended part of the code makes, for example, SQLITE_BUSY_SNAPSHOT (517, and
    // 517 & 0xff = 5) count as SQLITE_BUSY.
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

} // namespace

PreviousBank::PreviousBank(const QString &path, const QByteArray &key, int busyTimeoutMs)
    : m_path(path), m_busyTimeoutMs(busyTimeoutMs)
{
    // Opened for writing only so that a journal left by an interrupted answer
    // is rolled back, as the program itself would do on its next start.
    KeyedOpen opened(path, key, KeyedOpen::Access::ReadWrite, busyTimeoutMs);
    // An empty file reads as a database without tables; a lock held elsewhere
    // says nothing about the file.
    switch (opened.fault()) {
    case KeyedOpen::Fault::None:
        // A keyed open that succeeds on a file with no schema objects is treated like a wrong key.
        m_state = opened.objects() > 0 ? State::Readable : State::Unreadable;
        break;
    case KeyedOpen::Fault::Missing:
        m_state = State::Missing;
        break;
    case KeyedOpen::Fault::NotABank:
        m_state = State::Unreadable;
        break;
    case KeyedOpen::Fault::Busy:
        m_state = State::Busy;
        m_refusal = busyText(path, busyTimeoutMs);
        break;
    case KeyedOpen::Fault::NoCipher:
        m_state = State::Failed;
        m_refusal = failedText(path, u"数据库引擎不支持加密"_s);
        break;
    case KeyedOpen::Fault::CannotOpen:
    case KeyedOpen::Fault::ReadFailed:
        m_state = State::Failed;
        m_refusal = failedText(path, opened.detail());
        break;
    }
    // Only a Readable bank keeps its connection; in every other state m_db stays null, so lock(),
    // questionsOf() and copyRows() do nothing.
    if (m_state == State::Readable)
        m_db = opened.take();
}

PreviousBank::~PreviousBank()
{
    close();
}

void PreviousBank::close()
{
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

bool PreviousBank::lock(QString &error)
{
    // With no connection (Missing, Unreadable and the rest) there is nothing to hold, so the build
    // may go on.
    if (!m_db)
        return true;
    // BEGIN IMMEDIATE takes the reserved lock at once rather than at the first write, so no other
    // connection can commit an answer until this transaction ends.
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Nobody can write a read-only file; holding a read is enough.
    if ((rc & 0xff) == SQLITE_READONLY)
        rc = sqlite3_exec(m_db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = isLock(rc) ? busyText(m_path, m_busyTimeoutMs)
                           : failedText(m_path, QString::fromUtf8(sqlite3_errmsg(m_db)));
        // Clears a transaction that the read-only fallback may have left open when its SELECT
        // failed.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    // Another build may have replaced the file meanwhile; its marks are in the new one.
    int moved = 0;
    // HAS_MOVED reports that the path no longer names the file this connection opened, as after a
    // rename by another build.
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        error = u"题库文件“%1”在生成期间被另一次生成替换了。没有改动任何文件；请重新生成。"_s.arg(
            QDir::toNativeSeparators(m_path));
        unlock();
        return false;
    }
    return true;
}

void PreviousBank::unlock()
{
    // Rolls back only when a transaction is open; nothing was written in it, so the rollback just
    // releases the lock.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

QList<PreviousQuestion> PreviousBank::questionsOf(const QString &tableName) const
{
    QList<PreviousQuestion> rows;
    if (!m_db)
        return rows;
    const QList<Column> columns = columnsOf(m_db, tableName);
    // Without a Question column no row can be matched, so the table counts as absent.
    if (!hasColumn(columns, u"Question"_s))
        return rows;
    // A missing id becomes NULL, leaving id at -1, and a missing mark becomes 0, so the SELECT
    // always has five columns.
    auto column = [&](const QString &name, const char *absent) {
        return hasColumn(columns, name) ? quoted(name) : QByteArray(absent);
    };
    const QByteArray sql = "SELECT " + column(u"id"_s, "NULL") + ", Question, " + column(u"isDid"_s, "0") + ", "
                           + column(u"isWrong"_s, "0") + ", " + column(u"WrongTimes"_s, "0") + " FROM "
                           + quoted(tableName);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        PreviousQuestion row;
        // A non-integer id, NULL included, leaves id at -1.
        if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER)
            row.id = sqlite3_column_int(stmt, 0);
        // Taking the length from column_bytes, after column_text, keeps the whole text; a NULL
        // Question gives an empty string.
        row.question = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)),
                                         sqlite3_column_bytes(stmt, 1));
        // column_int reads NULL as 0.
        row.marks = {sqlite3_column_int(stmt, 2), sqlite3_column_int(stmt, 3), sqlite3_column_int(stmt, 4)};
        rows << row;
    }
    sqlite3_finalize(stmt);
    return rows;
}

bool PreviousBank::copyRows(sqlite3 *target, const QString &table, int &copied, QString &error) const
{
    copied = 0;
    if (!m_db)
        return true;
    const QList<Column> oldColumns = columnsOf(m_db, table);
    const QList<Column> newColumns = columnsOf(target, table);
    // Column names come from the new schema; values only through binds.
    QByteArray selected, inserted, values;
    // Only columns shared with the old table are read. A required new column without a default
    // gets a literal so that its NOT NULL holds, and any other new column is left to its default.
    for (const Column &c : newColumns) {
        // What a required column gets when the old layout has no value for it.
        const QByteArray blank = c.type.contains(u"INT"_s, Qt::CaseInsensitive) ? "0" : "''";
        const QByteArray separator = inserted.isEmpty() ? "" : ", ";
        if (hasColumn(oldColumns, c.name)) {
            selected += (selected.isEmpty() ? "" : ", ") + quoted(c.name);
            inserted += separator + quoted(c.name);
            values += separator;
            // coalesce turns an old NULL into the blank for a NOT NULL column.
            values += c.notNull ? QByteArray("coalesce(?, " + blank + ')') : QByteArray("?");
        } else if (c.notNull && !c.hasDefault) {
            inserted += separator + quoted(c.name);
            values += separator + blank;
        }
    }
    // With no column in common, as when the old file lacks the table, nothing is copied and the
    // call succeeds.
    if (selected.isEmpty())
        return true;

    sqlite3_stmt *select = nullptr;
    sqlite3_stmt *insert = nullptr;
    const QByteArray selectSql = "SELECT " + selected + " FROM " + quoted(table) + " ORDER BY rowid";
    const QByteArray insertSql = "INSERT INTO " + quoted(table) + " (" + inserted + ") VALUES (" + values + ")";
    bool ok = sqlite3_prepare_v2(m_db, selectSql.constData(), -1, &select, nullptr) == SQLITE_OK;
    if (!ok)
        error = u"previous Data.dll: %1: %2"_s.arg(table, QString::fromUtf8(sqlite3_errmsg(m_db)));
    ok = ok && sqlite3_prepare_v2(target, insertSql.constData(), -1, &insert, nullptr) == SQLITE_OK;
    // Placeholders appear only for shared columns, in the same order as selected, so select column
    // i binds to placeholder i+1 even when literals sit between them.
    while (ok && sqlite3_step(select) == SQLITE_ROW) {
        // SQLite binds are 1-based, columns 0-based.
        for (int i = 0; i < sqlite3_column_count(select); ++i)
            sqlite3_bind_value(insert, i + 1, sqlite3_column_value(select, i));
        // The first failed insert ends the loop; copied counts only the rows inserted before it.
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        if (ok)
            ++copied;
    }
    // An error already set when the select failed to prepare is kept.
    if (!ok && error.isEmpty())
        error = u"%1: %2"_s.arg(table, QString::fromUtf8(sqlite3_errmsg(target)));
    sqlite3_finalize(select);
    sqlite3_finalize(insert);
    return ok;
}

QString PreviousBank::setAside(QString &error)
{
    // The connection is closed first so that the rename never acts on an open file.
    close();
    const QString stem = m_path + u".unreadable-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    QString aside = stem;
    // isSymLink also catches a dangling link, which exists() reports as absent; names are tried as
    // stem, then stem-2, stem-3 and so on.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + u'-' + QString::number(n);
    if (!QFile::rename(m_path, aside)) {
        error = u"%1: cannot move the unreadable previous bank aside"_s.arg(m_path);
        return {};
    }
    return aside;
}
