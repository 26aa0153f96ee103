/*
 * Stores the learner's stars and notes in tb_favorite, one row per table name and question id.
 * Reads check first that the table exists, so a bank that never stored a mark reads as empty
 * instead of failing. Writes go through upsert, which creates the table when it is missing and
 * drops a row once it holds neither a star nor a note.
 */
#include "LearnerNotes.h"

#include "GlobalHelper.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace LearnerNotes {

namespace {

const QString kCreate = QStringLiteral(
    "create table if not exists tb_favorite (TableName text not null, QuestionID integer not null, Question text, "
    "Starred integer not null default 0, Note text not null default '', primary key (TableName, QuestionID))");

bool tableExists()
{
    return SqliteHelper::GetTable(u"select count(*) as n from sqlite_master where type = 'table' and name = 'tb_favorite'"_s)
               .FieldAsInteger(u"n"_s)
           > 0;
}

// The four statements run in this order: create the table, make sure a row exists, set the one
// column and refresh the question text, then delete the row if it is now empty. Example:
// unstarring a question with no note sets Starred = 0 with Note '', so the last statement removes
// the row.
SqliteHelper::WriteResult upsert(const QString &table, int id, const QString &question, const QString &column,
                                 const QVariant &value)
{
    // A name that is not a plain identifier gives a result carrying only the reason, and nothing
    // is written.
    if (!SqliteHelper::IsPlainIdentifier(table)) {
        SqliteHelper::WriteResult refused;
        refused.reason = u"“%1”不是题库中的数据表，没有保存。"_s.arg(table);
        return refused;
    }
    // column is one of the two below, never text from outside.
    return SqliteHelper::ExecTogether(
        {{kCreate, {}},
         {u"insert or ignore into tb_favorite (TableName, QuestionID, Question) values (?, ?, ?)"_s, {table, id, question}},
         {u"update tb_favorite set %1 = ?, Question = ? where TableName = ? and QuestionID = ?"_s.arg(column),
          {value, question, table, id}},
         // A row with neither a star nor a note keeps nothing.
         {u"delete from tb_favorite where TableName = ? and QuestionID = ? and Starred = 0 and Note = ''"_s, {table, id}}});
}

} // namespace

Entry Of(const QString &table, int id)
{
    if (!tableExists())
        return {};
    const SqliteTable row = SqliteHelper::GetTable(
        u"select Starred, Note from tb_favorite where TableName = ? and QuestionID = ?"_s, kDataFile, {table, id});
    if (row.RowCount() == 0)
        return {};
    return {row.FieldAsInteger(u"Starred"_s) != 0, row.FieldAsString(u"Note"_s)};
}

QHash<Key, Entry> All()
{
    QHash<Key, Entry> entries;
    if (!tableExists())
        return entries;
    SqliteTable rows = SqliteHelper::GetTable(u"select TableName, QuestionID, Starred, Note from tb_favorite"_s);
    for (; !rows.Eof(); rows.Next())
        entries.insert({rows.FieldAsString(u"TableName"_s), rows.FieldAsInteger(u"QuestionID"_s)},
                       {rows.FieldAsInteger(u"Starred"_s) != 0, rows.FieldAsString(u"Note"_s)});
    return entries;
}

SqliteHelper::WriteResult SetStarred(const QString &table, int id, const QString &question, bool starred)
{
    return upsert(table, id, question, u"Starred"_s, starred ? 1 : 0);
}

SqliteHelper::WriteResult SetNote(const QString &table, int id, const QString &question, const QString &note)
{
    // A blank or whitespace-only note is stored as '', so an unstarred row is then deleted; any
    // other note is kept untrimmed.
    return upsert(table, id, question, u"Note"_s, note.trimmed().isEmpty() ? QString(u""_s) : note);
}

QString StarredListSql(const QString &testTable)
{
    // The view name goes through SqliteHelper::CheckedName before it is pasted in. Only rows with
    // Starred = 1 match, so a row kept for its note alone is left out.
    return QStringList{u" select id, TableName "_s, u" from "_s + SqliteHelper::CheckedName(testTable) + u" t "_s,
                       u" where exists (select 1 from tb_favorite f "_s,
                       u"   where f.TableName = t.TableName and f.QuestionID = t.id and f.Starred = 1) "_s,
                       u" order by ChapterID asc, id asc "_s}
        .join(u'\n');
}

SqliteHelper::WriteResult Ensure()
{
    return SqliteHelper::ExecSQL(kCreate);
}

} // namespace LearnerNotes
