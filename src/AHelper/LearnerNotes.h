#pragma once

#include "SqliteHelper.h"

#include <QHash>
#include <QString>

#include <utility>

// The learner's own marks on questions: a star (收藏) and a personal note,
// kept in the bank file's tb_favorite by table and question id, with the
// question's text so a rebuild can find the question again.
namespace LearnerNotes {

struct Entry
{
    bool starred = false;
    QString note;
};

// What the learner keeps on question id of table; nothing for a bank that
// never had any. Throws SqliteError as a query does.
Entry Of(const QString &table, int id);
// Every star and note of the bank by table and question id, in one read.
using Key = std::pair<QString, int>;
QHash<Key, Entry> All();

SqliteHelper::WriteResult SetStarred(const QString &table, int id, const QString &question, bool starred);
// An empty note removes the note.
SqliteHelper::WriteResult SetNote(const QString &table, int id, const QString &question, const QString &note);

// The statement listing the starred questions of a bank's question view
// (id, TableName), in chapter order.
QString StarredListSql(const QString &testTable);
// Makes tb_favorite in a bank built before it existed; returns why not.
SqliteHelper::WriteResult Ensure();

} // namespace LearnerNotes
