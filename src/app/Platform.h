#pragma once

#include <QString>

// The few things that differ between operating systems.
namespace Platform {

// False when no display can be reached; reason then says so in one line.
bool HasDisplay(QString &reason);

} // namespace Platform

class QPixmap;
class QSize;

namespace Platform {

// A picture drawn from an SVG file (or resource) at the given size.
QPixmap SvgPixmap(const QString &path, const QSize &size);

// Puts a launcher for the program on the user's desktop ("墨禾驾考 V2017"),
// replacing one of the same name. Failures are not reported.
bool CreateDesktopShortcut();

// The launcher's file for this platform, where CreateDesktopShortcut writes it.
QString DesktopShortcutPath();

} // namespace Platform
