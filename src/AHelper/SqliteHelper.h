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

// What a write did: stored, or why not. Nothing is told here; the window
// that asked decides what to tell.
struct WriteResult
{
    // Empty when stored. In Chinese where the cause is the file ("磁盘空间已满",
    // "题库文件是只读的" …); otherwise the engine's message for the statement.
    QString reason;
    // The file could not be written at all (read-only, disk full, locked,
    // damaged): the same failure would come back at every answer.
    bool fileFailure = false;
    // The file written to, for the message.
    QString filePath;

    bool ok() const { return reason.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

// Runs a statement. A write always goes to the file now at the path, even
// when a rebuild put a new one there while the write waited for the file's
// lock.
WriteResult ExecSQL(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});
// Runs statements (text, parameters) as one transaction: all or nothing.
WriteResult ExecTogether(const QList<QPair<QString, QVariantList>> &statements, const QString &dbPath = kDataFile);
WriteResult InsertSQL(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});
WriteResult UpdateSQL(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});
WriteResult DeleteSQL(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});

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
