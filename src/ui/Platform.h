#pragma once

#include <QByteArray>
#include <QString>

// The few things that differ between operating systems.
namespace Platform {

// False when no display can be reached; reason then says so in one line.
bool HasDisplay(QString &reason);

// When the session ends the program (log-out, shut-down, a closed terminal,
// Ctrl+C: SIGTERM, SIGHUP, SIGINT), closes every window as the user would,
// so their close handlers run, then ends the event loop. Message boxes that
// open from then on are dismissed at once. Call once, after the application
// object exists. Does nothing where there are no such signals.
void CloseWindowsOnTerminationSignals();

} // namespace Platform

class QPixmap;
class QSize;
class QUrl;

namespace Platform {

// A picture drawn from an SVG file (or resource) at the given size.
QPixmap SvgPixmap(const QString &path, const QSize &size);

// Puts a launcher for the program on the user's desktop ("墨禾驾考 V2017"),
// replacing one of the same name. Returns the launcher's full path; empty
// when it could not be written, with the reason in why.
QString WriteDesktopShortcut(QString *why = nullptr);

// The desktop entry that starts `program` in `folder`, every path quoted and
// escaped so that any folder name works; empty, with the reason in why, for
// a path that cannot be written into one (a line break).
QString DesktopEntryText(const QString &program, const QString &folder, QString *why = nullptr);

// The launcher's file for this platform, where WriteDesktopShortcut writes it.
QString DesktopShortcutPath();

// Opens a web address in the user's browser; false when there is none to open it.
bool OpenUrl(const QUrl &url);

} // namespace Platform
