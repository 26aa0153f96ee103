/*
 * Program-level wrappers over SqliteDatabase. Each call resolves a relative path and opens that
 * file with the built-in bank key. Write failures come back as a WriteResult instead of an
 * exception. Writes repeat on a freshly opened connection when the file was replaced while they
 * waited for its lock. WriteFailureCause sorts an error into a file-level cause or a mistake of
 * the statement. BankGeneration and IdsSince let callers move question ids kept from before a
 * rebuild onto the new file.
 */
#include "SqliteHelper.h"

#include "mohe_config.h"

#include <QDir>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace SqliteHelper {

namespace {

SqliteDatabase &open(const QString &dbPath)
{
    // Reopens only when the path is not held or the held file has moved; otherwise it returns the
    // kept connection.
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

namespace {

// Runs statements as one transaction on the file now at dbPath; throws
// SqliteError on failure.
void execOnCurrentFile(const QList<QPair<QString, QVariantList>> &statements, const QString &dbPath)
{
    // A file replaced while the write waited for its lock is opened anew
    // and the write repeated there; a file replaced again and again is
    // taken to be busy.
    for (int attempt = 0; !open(dbPath).ExecTogether(statements); ++attempt) {
        // There are three tries in all. The third time ExecTogether finds the file replaced,
        // attempt is 2 and the write gives up as busy.
        if (attempt == 2)
            throw SqliteError(u"题库文件在写入时被反复替换"_s, SQLITE_BUSY);
    }
}

} // namespace

WriteResult ExecSQL(const QString &sql, const QString &dbPath, const QVariantList &params)
{
    return ExecTogether({{sql, params}}, dbPath);
}

WriteResult ExecTogether(const QList<QPair<QString, QVariantList>> &statements, const QString &dbPath)
{
    try {
        execOnCurrentFile(statements, dbPath);
        return {};
    } catch (const SqliteError &error) {
        // Errors thrown by Open carry neither an engine code nor an errno. They give an empty
        // cause, so reason holds their own message and fileFailure is false.
        const QString cause = WriteFailureCause(error);
        WriteResult result;
        result.fileFailure = !cause.isEmpty();
        result.reason = result.fileFailure ? cause : error.message();
        result.filePath = GetDBPath(dbPath);
        return result;
    }
}

QString WhyNotWritable(const QString &dbPath)
{
    try {
        open(dbPath).CheckWritable();
        return {};
    } catch (const SqliteError &error) {
        const QString cause = WriteFailureCause(error);
        return cause.isEmpty() ? error.message() : cause;
    }
}

QString WriteFailureCause(const SqliteError &error)
{
    const int errorNumber = error.systemError();
    // The operating system's error number is checked before the engine's code, so an I/O error
    // with ENOSPC, for instance, is reported as a full disk.
    if (errorNumber == ENOSPC || errorNumber == EFBIG || errorNumber == EDQUOT)
        return u"磁盘空间已满"_s;
    if (errorNumber == EROFS)
        return u"题库所在的磁盘是只读的"_s;
    switch (error.code()) {
    case SQLITE_FULL:
        return u"磁盘空间已满"_s;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return u"题库文件是只读的"_s;
    case SQLITE_CANTOPEN:
        return u"题库所在的文件夹是只读的，无法写入临时文件"_s;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return u"题库文件正被另一个程序使用"_s;
    case SQLITE_IOERR:
        return errorNumber ? u"读写磁盘出错（%1）"_s.arg(QString::fromLocal8Bit(std::strerror(errorNumber)))
                           : u"读写磁盘出错"_s;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return u"题库文件已损坏"_s;
    default:
        return {};
    }
}

int BankGeneration(const QString &dbPath)
{
    // Called for its side effect: Open retires a replaced file, so the count includes a
    // replacement not yet noticed.
    open(dbPath);
    return SqliteDatabase::Generation(GetDBPath(dbPath));
}

QHash<QString, QString> IdsSince(int since, const QString &table, const QString &dbPath)
{
    QHash<QString, QString> ids;
    SqliteDatabase *old = SqliteDatabase::Retired(GetDBPath(dbPath), since);
    // When since equals the current generation there is no retired connection, and the map stays
    // empty.
    if (!old || !IsPlainIdentifier(table))
        return ids;
    const QString sql = u"select id, Question from "_s + table;
    QHash<QString, QString> newIdByText;
    SqliteTable now = open(dbPath).Query(sql);
    for (; !now.Eof(); now.Next())
        newIdByText.insert(now.FieldAsString(u"Question"_s), now.FieldAsString(u"id"_s));
    SqliteTable before = old->Query(sql);
    for (; !before.Eof(); before.Next()) {
        const auto found = newIdByText.constFind(before.FieldAsString(u"Question"_s));
        if (found != newIdByText.constEnd())
            ids.insert(before.FieldAsString(u"id"_s), *found);
    }
    return ids;
}

WriteResult InsertSQL(const QString &sql, const QString &dbPath, const QVariantList &params)
{
    return ExecSQL(sql, dbPath, params);
}

WriteResult UpdateSQL(const QString &sql, const QString &dbPath, const QVariantList &params)
{
    return ExecSQL(sql, dbPath, params);
}

WriteResult DeleteSQL(const QString &sql, const QString &dbPath, const QVariantList &params)
{
    return ExecSQL(sql, dbPath, params);
}

bool IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression identifier(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return identifier.match(name).hasMatch();
}

QString CheckedName(const QString &name)
{
    if (!IsPlainIdentifier(name))
        throw SqliteError(u"“%1”不是题库中的数据表或视图。"_s.arg(name));
    return name;
}

} // namespace SqliteHelper
