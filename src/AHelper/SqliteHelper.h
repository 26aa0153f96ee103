#pragma once

#include "GlobalHelper.h"
#include "Sqlite/SqliteDatabase.h"

#include <QHash>
#include <QVariantList>

// All database work of the program. Statements are text; values enter through
// bound parameters (? in the text, params in order).
namespace SqliteHelper {

// The program folder's path for a relative one ("Data\Data.dll" → data folder).
QString GetDBPath(const QString &relativePath);

// Runs a query and returns its whole result. Failures are not caught here:
// they throw SqliteError to the caller and, unless handled, to the
// application's error box.
SqliteTable GetTable(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});

// Runs a statement. A failure is shown in a message box and gives false. A
// failure to write the file at all (read-only, disk full, locked, damaged) is
// told once per run in Chinese instead, since it would repeat at every answer.
// A write always goes to the file now at the path, even when a rebuild put a
// new one there while the write waited for the file's lock.
bool ExecSQL(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});
// Runs statements (text, parameters) as one transaction: all or nothing.
// Failures as ExecSQL.
bool ExecTogether(const QList<QPair<QString, QVariantList>> &statements, const QString &dbPath = kDataFile);
// As ExecTogether, but tells nothing: returns why it failed (in Chinese where
// the cause is the file: "磁盘空间已满", "题库文件是只读的" …), empty on
// success. For callers that must keep something when a write fails.
QString TryExecTogether(const QList<QPair<QString, QVariantList>> &statements, const QString &dbPath = kDataFile);
bool InsertSQL(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});
bool UpdateSQL(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});
bool DeleteSQL(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});

// Why the file cannot be written now, in Chinese (e.g. "磁盘空间已满"); empty
// when a test write succeeds. The file is not changed.
QString WhyNotWritable(const QString &dbPath = kDataFile);

// The cause of a failure to write the file, in Chinese; empty when the
// failure is of the statement itself (a mistake in it, a missing table).
QString WriteFailureCause(const SqliteError &error);

// How often the bank file was replaced on disk (rebuilt) and reopened in this
// run. Checks the file first, so a replacement is noticed here.
int BankGeneration(const QString &dbPath = kDataFile);
// Question ids of a table in generation `since` matched to the ids of the
// same questions (same table, same question text) now; a question no longer
// there maps to nothing.
QHash<QString, QString> IdsSince(int since, const QString &table, const QString &dbPath = kDataFile);

// True for a plain SQL identifier (letters, digits, _; not starting with a
// digit). Table and view names pasted into statements must pass this.
bool IsPlainIdentifier(const QString &name);
// name itself when it is a plain identifier; otherwise throws SqliteError, so a
// statement is never built around it.
QString CheckedName(const QString &name);

} // namespace SqliteHelper
