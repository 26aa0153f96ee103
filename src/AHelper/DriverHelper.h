#pragma once

#include "SqliteHelper.h"

#include <QString>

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

} // namespace DriverHelper
