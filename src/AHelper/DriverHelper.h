#pragma once

#include "SqliteHelper.h"

#include <QString>
#include <QStringList>

// The progress updates shared by practice, exam and the selectors. Each runs
// on the physical table that holds the question and returns what happened;
// nothing is told here, the window that asked decides what to tell.
namespace DriverHelper {

using SqliteHelper::WriteResult;

WriteResult IncWrongTimes(int id, const QString &table);
WriteResult ResetWrongTimes(const QString &table);
WriteResult SetIsWrong(int id, const QString &table);
WriteResult ClearIsWrong(int id, const QString &table);
WriteResult ClearAllIsWrong(const QString &table);
WriteResult ClearAllIsDid(const QString &table);
WriteResult SetIsDid(int id, const QString &table);

// A wrong answer: SetIsWrong and IncWrongTimes in one transaction, so a crash
// between the two cannot keep one without the other.
WriteResult StoreWrongAnswer(int id, const QString &table);

// A judged answer on its question's row, in one transaction: a right one is
// done (and, with clearWrong, off the wrong list), a wrong one as
// StoreWrongAnswer.
WriteResult StoreAnswer(int id, const QString &table, bool right, bool clearWrong);

// The progress columns a learner can clear for a whole bank.
enum class Progress {
    Wrong,      // isWrong: the wrong list
    WrongTimes, // WrongTimes: how often each question was answered wrong
    Done,       // isDid: done (answered right)
};

// How many questions of tables a clearing of column would change. Throws
// SqliteError as a query does.
int CountToClear(Progress column, const QStringList &tables);

struct Cleared
{
    WriteResult write;
    // Names the values kept for an undo; 0 when nothing was cleared.
    qint64 batch = 0;
};
// Clears column in every table in one transaction, keeping each value it
// changes (table, question, value) under a new batch number in
// tb_progress_undo, so an undo puts back exactly what was there.
Cleared ClearKeepingUndo(Progress column, const QStringList &tables);
// Puts back the values of batch (only its column, only its questions; an
// answer given since to another column stays) and forgets the batch, in one
// transaction.
WriteResult UndoClear(qint64 batch);

} // namespace DriverHelper
