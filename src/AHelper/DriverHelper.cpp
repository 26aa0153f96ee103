#include "DriverHelper.h"

#include <QDateTime>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace DriverHelper {

namespace {

using Statements = QList<QPair<QString, QVariantList>>;

QString statement(const QString &table, const QString &setLine, const QString &whereLine)
{
    QStringList sql{u" update "_s + table, setLine};
    if (!whereLine.isEmpty())
        sql << whereLine + u'?';
    return sql.join(u'\n');
}

// The table name is pasted into the statements, so only a plain name passes.
WriteResult run(const QString &table, const Statements &statements)
{
    if (!SqliteHelper::IsPlainIdentifier(table)) {
        WriteResult refused;
        refused.reason = u"“%1”不是题库中的数据表，答题记录没有保存。"_s.arg(table);
        return refused;
    }
    return SqliteHelper::ExecTogether(statements);
}

WriteResult update(const QString &table, const QString &setLine, const QString &whereLine = {}, int id = 0)
{
    if (whereLine.isEmpty())
        return run(table, {{statement(table, setLine, whereLine), {}}});
    return run(table, {{statement(table, setLine, whereLine), {id}}});
}

const QString kIncWrongTimes = QStringLiteral(" set WrongTimes = WrongTimes + 1 ");
const QString kSetIsWrong = QStringLiteral(" set isWrong = 1 ");
const QString kClearIsWrong = QStringLiteral(" set isWrong = 0 ");
const QString kSetIsDid = QStringLiteral(" set   isDid = 1 ");
const QString kWhereId = QStringLiteral(" where id = ");

} // namespace

WriteResult IncWrongTimes(int id, const QString &table)
{
    return update(table, kIncWrongTimes, kWhereId, id);
}

WriteResult ResetWrongTimes(const QString &table)
{
    return update(table, u" set WrongTimes = 0 "_s);
}

WriteResult SetIsWrong(int id, const QString &table)
{
    return update(table, kSetIsWrong, kWhereId, id);
}

WriteResult ClearIsWrong(int id, const QString &table)
{
    return update(table, kClearIsWrong, kWhereId, id);
}

WriteResult ClearAllIsWrong(const QString &table)
{
    return update(table, kClearIsWrong);
}

WriteResult ClearAllIsDid(const QString &table)
{
    return update(table, u" set isDid = 0 "_s);
}

WriteResult SetIsDid(int id, const QString &table)
{
    return update(table, kSetIsDid, kWhereId, id);
}

WriteResult StoreWrongAnswer(int id, const QString &table)
{
    return run(table, {{statement(table, kSetIsWrong, kWhereId), {id}}, {statement(table, kIncWrongTimes, kWhereId), {id}}});
}

WriteResult StoreAnswer(int id, const QString &table, bool right, bool clearWrong)
{
    if (!right)
        return StoreWrongAnswer(id, table);
    Statements statements{{statement(table, kSetIsDid, kWhereId), {id}}};
    if (clearWrong)
        statements.append({statement(table, kClearIsWrong, kWhereId), {id}});
    return run(table, statements);
}

namespace {

QString columnOf(Progress column)
{
    switch (column) {
    case Progress::Wrong:
        return u"isWrong"_s;
    case Progress::WrongTimes:
        return u"WrongTimes"_s;
    case Progress::Done:
        break;
    }
    return u"isDid"_s;
}

// Banks built before undo existed get the table on first use.
const QString kCreateUndo = QStringLiteral(
    "create table if not exists tb_progress_undo (Batch integer, TableName text, id integer, Kind text, Value)");

} // namespace

int CountToClear(Progress column, const QStringList &tables)
{
    const QString name = columnOf(column);
    int count = 0;
    for (const QString &table : tables) {
        const QString sql = u"select count(*) as n from %1 where %2 is not 0"_s.arg(SqliteHelper::CheckedName(table), name);
        count += SqliteHelper::GetTable(sql).FieldAsInteger(u"n"_s);
    }
    return count;
}

Cleared ClearKeepingUndo(Progress column, const QStringList &tables)
{
    const QString name = columnOf(column);
    const qint64 batch = QDateTime::currentMSecsSinceEpoch();
    Statements statements{{kCreateUndo, {}}};
    for (const QString &table : tables) {
        if (!SqliteHelper::IsPlainIdentifier(table))
            return {run(table, {}), 0};
        // "is not 0" also takes a NULL, which the undo puts back as NULL.
        statements.append({u"insert into tb_progress_undo (Batch, TableName, id, Kind, Value) "
                           "select ?, ?, id, ?, %1 from %2 where %1 is not 0"_s.arg(name, table),
                           {batch, table, name}});
        statements.append({u"update %1 set %2 = 0 where %2 is not 0"_s.arg(table, name), {}});
    }
    const WriteResult write = SqliteHelper::ExecTogether(statements);
    return {write, write.ok() ? batch : 0};
}

WriteResult UndoClear(qint64 batch)
{
    Statements statements;
    try {
        SqliteTable kept = SqliteHelper::GetTable(
            u"select distinct TableName, Kind from tb_progress_undo where Batch = ?"_s, kDataFile, {batch});
        for (; !kept.Eof(); kept.Next()) {
            const QString table = kept.FieldAsString(u"TableName"_s);
            const QString name = kept.FieldAsString(u"Kind"_s);
            if (!SqliteHelper::IsPlainIdentifier(table)
                || !QStringList{u"isWrong"_s, u"WrongTimes"_s, u"isDid"_s}.contains(name))
                return run(table + u'.' + name, {});
            const QVariantList where{batch, table, name};
            statements.append({u"update %1 set %2 = (select u.Value from tb_progress_undo u where u.Batch = ? "
                               "and u.TableName = ? and u.Kind = ? and u.id = %1.id) "
                               "where id in (select id from tb_progress_undo where Batch = ? and TableName = ? and Kind = ?)"_s
                                   .arg(table, name),
                               where + where});
        }
    } catch (const SqliteError &error) {
        WriteResult failed;
        failed.reason = error.message();
        return failed;
    }
    statements.append({u"delete from tb_progress_undo where Batch = ?"_s, {batch}});
    return SqliteHelper::ExecTogether(statements);
}

} // namespace DriverHelper
