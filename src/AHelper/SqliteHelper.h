#pragma once

#include "GlobalHelper.h"
#include "Sqlite/SqliteDatabase.h"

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

// Runs a statement. A failure is shown in a message box and gives false.
bool ExecSQL(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});
bool InsertSQL(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});
bool UpdateSQL(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});
bool DeleteSQL(const QString &sql, const QString &dbPath = kDataFile, const QVariantList &params = {});

// True for a plain SQL identifier (letters, digits, _; not starting with a
// digit). Table and view names pasted into statements must pass this.
bool IsPlainIdentifier(const QString &name);

} // namespace SqliteHelper
