#pragma once

#include <QString>

// Times the maintainer's bulk work:
//
//   workbook import   1,000 rows of an .xlsx copied into the staging table by the
//                     import window, against the floor of 1,000 durable single-row
//                     inserts of the same values on a held keyed connection
//   page cutting      a generated question-list page of 1 MB and of 10 MB cut
//                     into the grid; the 10 MB time is compared with the 1 MB one
//
// Builds its bank under workDir (an empty folder the caller keeps until the call
// returns), points MOHE_DATA_DIR there while it runs, and prints lines in the
// benchmark's report format. Needs the application object and dialog test mode
// set up by the caller.
void RunManageBench(const QString &workDir);
