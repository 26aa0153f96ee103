#pragma once

#include <QString>

class QWidget;

// Pieces shared by the preference windows.
namespace PrefsWindow {

// A fixed-size body of the given client size for a preference window; the
// window's own layout holds only this body.
QWidget *FixedBody(QWidget *window, int width, int height);

// The caption after a change: the title, two spaces, "修改成功 " and the time
// in the long time format. When the settings file was not written (the user
// has been told why), the caption is the plain title again.
QString SavedCaption(const QString &title, bool written);

} // namespace PrefsWindow
