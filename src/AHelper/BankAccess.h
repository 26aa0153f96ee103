#pragma once

#include "Sqlite/SqliteDatabase.h"

#include <QHash>
#include <QString>

// The questions and the catalogue of the bank file, read the same way by every
// window. Every table or view name goes through SqliteHelper::CheckedName, so
// a statement is never built around anything but a plain name; failures throw
// SqliteError as any query does.
namespace BankAccess {

// Every column of question id in table, with its chapter's row of chapterView
// (the chapter title is column Title). No row when there is no such question.
SqliteTable QuestionWithChapter(const QString &table, const QString &chapterView, const QString &id);

// Every column of question id in table alone.
SqliteTable Question(const QString &table, const QString &id);

// What the bank holds of a question from earlier practice.
enum class Stored { Nothing = 0, Done = 1, Wrong = 2 };
// The stored progress of every question of table by id: Wrong when it is on
// the wrong list, else Done when it was answered right once; questions with
// neither are left out.
QHash<int, Stored> StoredProgress(const QString &table);

struct Title
{
    QString text;  // "科目一·小车"
    QString total; // its question count, as the catalogue has it
};
// The catalogue's title of bank carId; throws when the catalogue has no such bank.
Title BankTitle(int carId);

} // namespace BankAccess
