#pragma once

#include <QByteArray>

#include <functional>

// Work that may crash inside a library, kept away from the program.
namespace ProcessHelper {

// Runs work in a child process where the system has them, so that a library
// crashing inside work cannot end the program, and gives back work's bytes.
// False when work did not finish (the child crashed). Elsewhere work runs here.
bool RunIsolated(const std::function<QByteArray()> &work, QByteArray &result);

} // namespace ProcessHelper
