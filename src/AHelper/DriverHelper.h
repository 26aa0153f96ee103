#pragma once

#include <QString>

// The progress updates shared by practice, exam and the selectors. Each runs one
// update on the physical table that holds the question; a failure is shown in
// a message box and gives false (callers may ignore it).
namespace DriverHelper {

bool IncWrongTimes(int id, const QString &table);
bool ResetWrongTimes(const QString &table);
bool SetIsWrong(int id, const QString &table);
bool ClearIsWrong(int id, const QString &table);
bool ClearAllIsWrong(const QString &table);
bool ClearAllIsDid(const QString &table);
bool SetIsDid(int id, const QString &table);

// A wrong answer: SetIsWrong and IncWrongTimes in one transaction, so a crash
// between the two cannot keep one without the other.
bool StoreWrongAnswer(int id, const QString &table);

} // namespace DriverHelper
