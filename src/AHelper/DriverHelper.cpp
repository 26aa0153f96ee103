#include "DriverHelper.h"

#include "DialogHelper.h"
#include "SqliteHelper.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace DriverHelper {

namespace {

// The table name is pasted into the statement, so only a plain name passes.
bool checkTable(const QString &table)
{
    if (SqliteHelper::IsPlainIdentifier(table))
        return true;
    DialogHelper::ShowMessage(u"“%1”不是题库中的数据表，答题记录没有保存。"_s.arg(table));
    return false;
}

QString statement(const QString &table, const QString &setLine, const QString &whereLine)
{
    QStringList sql{u" update "_s + table, setLine};
    if (!whereLine.isEmpty())
        sql << whereLine + u'?';
    return sql.join(u'\n');
}

bool update(const QString &table, const QString &setLine, const QString &whereLine = {}, int id = 0)
{
    if (!checkTable(table))
        return false;
    if (whereLine.isEmpty())
        return SqliteHelper::UpdateSQL(statement(table, setLine, whereLine));
    return SqliteHelper::UpdateSQL(statement(table, setLine, whereLine), kDataFile, {id});
}

// The two updates of a wrong answer, run alone or together.
const QString kIncWrongTimes = QStringLiteral(" set WrongTimes = WrongTimes + 1 ");
const QString kSetIsWrong = QStringLiteral(" set isWrong = 1 ");
const QString kWhereId = QStringLiteral(" where id = ");

} // namespace

bool IncWrongTimes(int id, const QString &table)
{
    return update(table, kIncWrongTimes, kWhereId, id);
}

bool ResetWrongTimes(const QString &table)
{
    return update(table, u" set WrongTimes = 0 "_s);
}

bool SetIsWrong(int id, const QString &table)
{
    return update(table, kSetIsWrong, kWhereId, id);
}

bool ClearIsWrong(int id, const QString &table)
{
    return update(table, u" set isWrong = 0 "_s, u" where id = "_s, id);
}

bool ClearAllIsWrong(const QString &table)
{
    return update(table, u" set isWrong = 0 "_s);
}

bool ClearAllIsDid(const QString &table)
{
    return update(table, u" set isDid = 0 "_s);
}

bool SetIsDid(int id, const QString &table)
{
    return update(table, u" set   isDid = 1 "_s, u" where id    = "_s, id);
}

bool StoreWrongAnswer(int id, const QString &table)
{
    if (!checkTable(table))
        return false;
    return SqliteHelper::ExecTogether({{statement(table, kSetIsWrong, kWhereId), {id}},
                                       {statement(table, kIncWrongTimes, kWhereId), {id}}});
}

} // namespace DriverHelper
