#include "SqliteHelper.h"

#include "DialogHelper.h"
#include "mohe_config.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace SqliteHelper {

namespace {

SqliteDatabase &open(const QString &dbPath)
{
    return SqliteDatabase::Open(GetDBPath(dbPath), QByteArrayLiteral(MOHE_BANK_KEY));
}

} // namespace

QString GetDBPath(const QString &relativePath)
{
    return GlobalHelper::ResolvePath(relativePath);
}

SqliteTable GetTable(const QString &sql, const QString &dbPath, const QVariantList &params)
{
    return open(dbPath).Query(sql, params);
}

bool ExecSQL(const QString &sql, const QString &dbPath, const QVariantList &params)
{
    try {
        open(dbPath).Exec(sql, params);
        return true;
    } catch (const SqliteError &error) {
        DialogHelper::ShowMessage(error.message());
        return false;
    }
}

bool InsertSQL(const QString &sql, const QString &dbPath, const QVariantList &params)
{
    return ExecSQL(sql, dbPath, params);
}

bool UpdateSQL(const QString &sql, const QString &dbPath, const QVariantList &params)
{
    return ExecSQL(sql, dbPath, params);
}

bool DeleteSQL(const QString &sql, const QString &dbPath, const QVariantList &params)
{
    return ExecSQL(sql, dbPath, params);
}

bool IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression identifier(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return identifier.match(name).hasMatch();
}

} // namespace SqliteHelper
