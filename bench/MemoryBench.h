#pragma once

#include <QString>

// The program's peak memory: the main window on a copy of the full bank, then
// every window of the menus opened once (and a mock exam started), read from
// the process's own peak resident size. Run in a process of its own, so that
// nothing else measured before counts.
//
// Returns false when the bank folder cannot be copied or the figure cannot be
// read on this system.
bool RunMemoryBench(const QString &bankDataDir);
