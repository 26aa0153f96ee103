#include "BankAccess.h"

#include "GlobalHelper.h"
#include "SqliteHelper.h"

using namespace Qt::StringLiterals;

namespace BankAccess {

SqliteTable QuestionWithChapter(const QString &table, const QString &chapterView, const QString &id)
{
    const QStringList sql{u" select * "_s,
                          u" from "_s + SqliteHelper::CheckedName(table) + u" a,"_s
                              + SqliteHelper::CheckedName(chapterView) + u" b "_s,
                          u" where a.ChapterID = b.ID "_s, u" and a.id = ?"_s};
    return SqliteHelper::GetTable(sql.join(u'\n'), kDataFile, {id});
}

SqliteTable Question(const QString &table, const QString &id)
{
    const QStringList sql{u" select * "_s, u" from "_s + SqliteHelper::CheckedName(table), u" where id = ?"_s};
    return SqliteHelper::GetTable(sql.join(u"\r\n"_s) + u"\r\n"_s, kDataFile, {id});
}

QHash<int, Stored> StoredProgress(const QString &table)
{
    QHash<int, Stored> progress;
    SqliteTable rows = SqliteHelper::GetTable(u"select id, isWrong, isDid from "_s + SqliteHelper::CheckedName(table)
                                              + u" where isWrong = 1 or isDid = 1"_s);
    for (; !rows.Eof(); rows.Next())
        progress.insert(rows.FieldAsInteger(u"id"_s),
                        rows.FieldAsInteger(u"isWrong"_s) == 1 ? Stored::Wrong : Stored::Done);
    return progress;
}

Title BankTitle(int carId)
{
    const QStringList sql{u" select * "_s, u" from  vb_StatCar "_s, u" where id = ?"_s};
    const SqliteTable table = SqliteHelper::GetTable(sql.join(u"\r\n"_s) + u"\r\n"_s, kDataFile, {carId});
    return {table.FieldAsString(u"Title"_s), table.FieldAsString(u"Total"_s)};
}

} // namespace BankAccess
