#pragma once

#include <QString>

// Times the score-records window on 10,000 stored exam results added to the
// bank in dataDir (removed again at the end): the listing filtered and filled
// into the grid, and the CSV and HTML exports. Prints medians beside their
// floors (the query alone, writing the same bytes once).
void RunScoreBench(const QString &dataDir);
