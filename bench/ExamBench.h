#pragma once

#include <QString>

// Times the mock exam's two heavy steps on a 100-question subject-one paper,
// each against the floor of its own SQL on a held keyed connection:
//
//   exam start   "确 定" until question 1 of a fresh paper is on screen
//                (catalogue row, paper view, first question)
//   submission   100 answered cells scored, one tb_score row stored and the
//                result sheet shown (the insert alone as the floor)
//
// Builds its bank under workDir (an empty folder the caller keeps until the
// call returns), points MOHE_DATA_DIR there while it runs, and prints lines in
// the benchmark's report format. Needs the application object and dialog test
// mode set up by the caller.
void RunExamBench(const QString &workDir);
