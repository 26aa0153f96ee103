#include "DriverHelper.h"

#include "DialogHelper.h"
#include "SqliteHelper.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace DriverHelper {

namespace {

bool update(const QString &table, const QString &setLine, const QString &whereLine = {}, int id = 0)
{
    // The table name is pasted into the statement, so only a plain name passes.
    if (!SqliteHelper::IsPlainIdentifier(table)) {
        DialogHelper::ShowMessage(u"“%1”不是题库中的数据表，答题记录没有保存。"_s.arg(table));
        return false;
    }
    QStringList sql{u" update "_s + table, setLine};
    if (whereLine.isEmpty())
        return SqliteHelper::UpdateSQL(sql.join(u'\n'));
    sql << whereLine + u'?';
    return SqliteHelper::UpdateSQL(sql.join(u'\n'), kDataFile, {id});
}

} // namespace

bool IncWrongTimes(int id, const QString &table)
{
    return update(table, u" set WrongTimes = WrongTimes + 1 "_s, u" where id = "_s, id);
}

bool ResetWrongTimes(const QString &table)
{
    return update(table, u" set WrongTimes = 0 "_s);
}

bool SetIsWrong(int id, const QString &table)
{
    return update(table, u" set isWrong = 1 "_s, u" where id = "_s, id);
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

} // namespace DriverHelper
