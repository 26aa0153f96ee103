#pragma once

#include <QString>

// Times the question search on a 10,000-question subject-one bank against the
// floor of its own SQL on a held keyed connection:
//
//   search, all rows   a keyword in every question, all option columns
//                      searched, until the list and its count are shown
//   search, few rows   a keyword in one question in a hundred
//
// Builds its bank under workDir (an empty folder the caller keeps until the
// call returns), points MOHE_DATA_DIR there while it runs, and prints lines in
// the benchmark's report format. Needs the application object and dialog test
// mode set up by the caller.
void RunSearchBench(const QString &workDir);
