#pragma once

#include <QString>

// Times the study report on a 10,000-question bank with 1,000 stored exam
// results, built in workDir: the window constructed, shown and filled, against
// its own statements run on a held connection.
void RunReportBench(const QString &workDir);
