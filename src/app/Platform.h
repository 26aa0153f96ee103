#pragma once

#include <QString>

// The few things that differ between operating systems.
namespace Platform {

// False when no display can be reached; reason then says so in one line.
bool HasDisplay(QString &reason);

} // namespace Platform
