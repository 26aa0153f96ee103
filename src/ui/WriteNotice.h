#pragma once

#include "SqliteHelper.h"

// How a window tells that something it asked to store was not stored.
namespace WriteNotice {

// Nothing for a stored write. A file that cannot be written at all is told
// once per run, since the same failure would come back at every answer; any
// other failure (a statement the bank refused) is told each time.
void Tell(const SqliteHelper::WriteResult &result);

} // namespace WriteNotice
