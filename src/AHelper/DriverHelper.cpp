#include "DriverHelper.h"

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

} // namespace DriverHelper
