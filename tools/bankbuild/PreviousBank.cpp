#include "PreviousBank.h"

#include <QDateTime>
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
    const QByteArray sql = "PRAGMA table_info(\"" + table.toUtf8() + "\")";
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return columns;
    // Columns of table_info: cid, name, type, notnull, dflt_value, pk.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        columns << Column{QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1))),
                          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2))),
                          sqlite3_column_int(stmt, 3) != 0, sqlite3_column_type(stmt, 4) != SQLITE_NULL};
    }
    sqlite3_finalize(stmt);
    return columns;
}

bool hasColumn(const QList<Column> &columns, const QString &name)
{
    return std::any_of(columns.cbegin(), columns.cend(),
                       [&](const Column &c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QByteArray quoted(const QString &name)
{
    return '"' + name.toUtf8() + '"';
}

} // namespace

PreviousBank::PreviousBank(const QString &path, const QByteArray &key) : m_path(path)
{
    if (!QFileInfo::exists(path))
        return;
    m_state = State::Unreadable;
    // Opened for writing only so that a journal left by an interrupted answer
    // is rolled back, as the program itself would do on its next start.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK) {
        close();
        return;
    }
    // The first read of the schema tells a wrong key, a corrupt or a foreign
    // file; an empty file reads as a database without tables.
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0)
        m_state = State::Readable;
    sqlite3_finalize(stmt);
    if (m_state != State::Readable)
        close();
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

QHash<QString, AnswerMarks> PreviousBank::marksOf(const QString &tableName) const
{
    QHash<QString, AnswerMarks> marks;
    if (!m_db)
        return marks;
    const QList<Column> columns = columnsOf(m_db, tableName);
    if (!hasColumn(columns, u"Question"_s))
        return marks;
    auto markColumn = [&](const QString &name) { return hasColumn(columns, name) ? name.toUtf8() : QByteArray("0"); };
    const QByteArray sql = "SELECT Question, " + markColumn(u"isDid"_s) + ", " + markColumn(u"isWrong"_s) + ", "
                           + markColumn(u"WrongTimes"_s) + " FROM " + quoted(tableName);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return marks;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // column_int reads NULL as 0.
        const AnswerMarks m{sqlite3_column_int(stmt, 1), sqlite3_column_int(stmt, 2), sqlite3_column_int(stmt, 3)};
        if (m.isDid == 0 && m.isWrong == 0 && m.wrongTimes == 0)
            continue;
        const QString question = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                                                   sqlite3_column_bytes(stmt, 0));
        if (!marks.contains(question))
            marks.insert(question, m);
    }
    sqlite3_finalize(stmt);
    return marks;
}

bool PreviousBank::copyScores(sqlite3 *target, int &copied, QString &error) const
{
    copied = 0;
    if (!m_db)
        return true;
    const QList<Column> oldColumns = columnsOf(m_db, u"tb_score"_s);
    const QList<Column> newColumns = columnsOf(target, u"tb_score"_s);
    // Column names come from the new schema; values only through binds.
    QByteArray selected, inserted, values;
    for (const Column &c : newColumns) {
        // What a required column gets when the old layout has no value for it.
        const QByteArray blank = c.type.contains(u"INT"_s, Qt::CaseInsensitive) ? "0" : "''";
        const QByteArray separator = inserted.isEmpty() ? "" : ", ";
        if (hasColumn(oldColumns, c.name)) {
            selected += (selected.isEmpty() ? "" : ", ") + quoted(c.name);
            inserted += separator + quoted(c.name);
            values += separator;
            values += c.notNull ? QByteArray("coalesce(?, " + blank + ')') : QByteArray("?");
        } else if (c.notNull && !c.hasDefault) {
            inserted += separator + quoted(c.name);
            values += separator + blank;
        }
    }
    if (selected.isEmpty())
        return true;

    sqlite3_stmt *select = nullptr;
    sqlite3_stmt *insert = nullptr;
    const QByteArray selectSql = "SELECT " + selected + " FROM tb_score ORDER BY rowid";
    const QByteArray insertSql = "INSERT INTO tb_score (" + inserted + ") VALUES (" + values + ")";
    bool ok = sqlite3_prepare_v2(m_db, selectSql.constData(), -1, &select, nullptr) == SQLITE_OK;
    if (!ok)
        error = u"previous Data.dll: tb_score: %1"_s.arg(QString::fromUtf8(sqlite3_errmsg(m_db)));
    ok = ok && sqlite3_prepare_v2(target, insertSql.constData(), -1, &insert, nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(select) == SQLITE_ROW) {
        // SQLite binds are 1-based, columns 0-based.
        for (int i = 0; i < sqlite3_column_count(select); ++i)
            sqlite3_bind_value(insert, i + 1, sqlite3_column_value(select, i));
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        if (ok)
            ++copied;
    }
    if (!ok && error.isEmpty())
        error = u"tb_score: %1"_s.arg(QString::fromUtf8(sqlite3_errmsg(target)));
    sqlite3_finalize(select);
    sqlite3_finalize(insert);
    return ok;
}

QString PreviousBank::setAside(QString &error)
{
    close();
    const QString stem = m_path + u".unreadable-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + u'-' + QString::number(n);
    if (!QFile::rename(m_path, aside)) {
        error = u"%1: cannot move the unreadable previous bank aside"_s.arg(m_path);
        return {};
    }
    return aside;
}
